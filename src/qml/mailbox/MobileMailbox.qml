import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The phone layout: header, content (settings, detail or list), loading bar and the bottom bar.
Rectangle {
    id: phone

    property bool showingDetail: false

    signal openDetail
    signal closeDetail
    signal composeRequested

    readonly property bool inSettings: MailboxBackend.folder === Folder.Settings
    readonly property var destinations: [
        { key: "mobile-nav-inbox", icon: "inbox", label: qsTr("Inbox") },
        { key: "mobile-nav-sent", icon: "send", label: qsTr("Sent") },
        { key: "mobile-nav-drafts", icon: "drafts", label: qsTr("Drafts") },
        { key: "mobile-nav-settings", icon: "settings", label: qsTr("Settings") }
    ]

    objectName: "mailbox-phone"
    color: RoruvIdorTheme.appSurface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        MobileTopBar {
            Layout.fillWidth: true
            detailMode: phone.showingDetail && !phone.inSettings
            onBackRequested: phone.closeDetail()
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: RoruvIdorTheme.appDivider
        }
        Loader {
            visible: !phone.inSettings
            active: !phone.inSettings
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: phone.showingDetail ? detailContent : listContent
        }
        // By its address, so that the settings' many types load only when they are first shown.
        Loader {
            visible: phone.inSettings
            active: phone.inSettings
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: Qt.resolvedUrl("../settings/SettingsPanel.qml")
        }
        ProgressBar {
            objectName: "mobile-loading-bar"
            visible: MailboxBackend.loading
            indeterminate: true
            Layout.fillWidth: true
            Layout.preferredHeight: 2
        }
        Rectangle {
            id: bottomBar
            objectName: "mobile-navigation-lock"
            Layout.fillWidth: true
            Layout.preferredHeight: 70
            color: RoruvIdorTheme.appSurface
            enabled: !MailboxBackend.loading
            opacity: MailboxBackend.loading ? 0.56 : 1
            Behavior on opacity {
                NumberAnimation {
                    duration: 160
                }
            }

            RowLayout {
                anchors.fill: parent
                spacing: 0
                Repeater {
                    model: phone.destinations
                    AppItemDelegate {
                        id: navItem
                        required property int index
                        required property var modelData
                        readonly property bool selected: MailboxBackend.phoneDestinationIndex(MailboxBackend.folder) === index
                        objectName: modelData.key
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.label
                        Accessible.checked: selected
                        onClicked: {
                            phone.closeDetail()
                            MailboxBackend.selectFolder(MailboxBackend.phoneDestinationFolder(index))
                        }
                        contentItem: ColumnLayout {
                            spacing: 2
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 56
                                implicitHeight: 28
                                radius: 14
                                color: navItem.selected ? RoruvIdorTheme.softAccent(RoruvIdorTheme.accent) : "transparent"
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: navItem.modelData.icon
                                    size: 20
                                    color: navItem.selected ? RoruvIdorTheme.accent : RoruvIdorTheme.appMuted
                                }
                            }
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                text: navItem.modelData.label
                                textFormat: Text.PlainText
                                font.pixelSize: RoruvIdorTheme.bodySmallSize
                                color: navItem.selected ? RoruvIdorTheme.accent : RoruvIdorTheme.text
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: detailContent
        MailDetail {
            compact: true
        }
    }
    Component {
        id: listContent
        MailList {
            onMessageOpened: phone.openDetail()
            onComposeRequested: phone.composeRequested()
        }
    }
}
