import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The tablet layout: the rail, then the settings or the list with the compact detail.
Rectangle {
    id: tablet

    signal composeRequested
    signal windowRequested(string messageId)

    objectName: "mailbox-tablet"
    color: RoruvIdorTheme.appSurface

    RowLayout {
        anchors.fill: parent
        spacing: 0

        TabletRail {
            Layout.fillHeight: true
            onComposeRequested: tablet.composeRequested()
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: RoruvIdorTheme.appDivider
        }
        // Built the first time the settings are opened, then kept: most launches never open them. By its
        // address, so that its many types are not even loaded until then.
        Loader {
            readonly property bool shown: MailboxBackend.folder === Folder.Settings
            active: shown || status === Loader.Ready
            visible: shown
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: Qt.resolvedUrl("../settings/SettingsPanel.qml")
        }
        MailList {
            visible: MailboxBackend.folder !== Folder.Settings
            Layout.preferredWidth: MailboxLayout.tabletListWidth
            Layout.fillHeight: true
            onComposeRequested: tablet.composeRequested()
            onWindowRequested: messageId => tablet.windowRequested(messageId)
        }
        Rectangle {
            visible: MailboxBackend.folder !== Folder.Settings
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: RoruvIdorTheme.appDivider
        }
        MailDetail {
            visible: MailboxBackend.folder !== Folder.Settings
            compact: true
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
