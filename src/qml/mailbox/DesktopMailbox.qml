import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The desktop layout: a rounded card 16 in from the window with the sidebar, the list, the detail and,
// when wide, the resizable insights column. Its column width and open flag live as long as it does.
Rectangle {
    id: frame

    readonly property bool wide: MailboxLayout.isWide(width)
    property real insightsWidth: MailboxLayout.insightsInitialWidth
    property bool insightsOpen: true

    signal composeRequested
    signal windowRequested(string messageId)
    signal draftRequested(int kind, string messageId, string to, string subject, string body)

    objectName: "mailbox-desktop"
    color: RoruvIdorTheme.appCanvas

    Rectangle {
        id: card
        anchors.fill: parent
        anchors.margins: 16
        radius: RoruvIdorTheme.cardRadius
        color: RoruvIdorTheme.appSurface
        border.width: 1
        border.color: RoruvIdorTheme.appDivider
        clip: true

        RowLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0

            Sidebar {
                Layout.preferredWidth: MailboxLayout.sidebarWidth(frame.wide)
                Layout.fillHeight: true
                onComposeRequested: frame.composeRequested()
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
                Layout.preferredWidth: MailboxLayout.desktopListWidth(frame.wide)
                Layout.fillHeight: true
                onComposeRequested: frame.composeRequested()
                onWindowRequested: messageId => frame.windowRequested(messageId)
            }
            Rectangle {
                visible: MailboxBackend.folder !== Folder.Settings
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                color: RoruvIdorTheme.appDivider
            }
            MailDetail {
                visible: MailboxBackend.folder !== Folder.Settings
                compact: false
                composesInWindows: true
                onDraftRequested: (kind, messageId, to, subject, body) => frame.draftRequested(kind, messageId, to,
                                                                                              subject, body)
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            InsightsResizeHandle {
                visible: frame.wide && MailboxBackend.folder !== Folder.Settings
                open: frame.insightsOpen
                Layout.fillHeight: true
                onDragged: deltaX => frame.insightsWidth = MailboxLayout.insightsWidthAfterDrag(frame.insightsWidth, deltaX)
            }
            Item {
                id: insightsColumn
                objectName: "insights-column"
                visible: frame.wide && MailboxBackend.folder !== Folder.Settings
                Layout.preferredWidth: frame.insightsOpen ? frame.insightsWidth : MailboxLayout.insightsCollapsedWidth
                Layout.fillHeight: true
                clip: true

                Behavior on Layout.preferredWidth {
                    NumberAnimation {
                        duration: MailboxLayout.insightsAnimationMs
                        easing.type: Easing.OutCubic
                    }
                }

                SecurityInsightsPanel {
                    anchors.fill: parent
                    visible: frame.insightsOpen
                    onCollapseRequested: frame.insightsOpen = false
                }
                CollapsedInsightsRail {
                    anchors.fill: parent
                    visible: !frame.insightsOpen
                    onExpandRequested: frame.insightsOpen = true
                }
            }
        }
    }
}
