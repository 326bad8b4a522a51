import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// One row of the mail list. Read aloud as one sentence; risk is heard as well as seen.
ItemDelegate {
    id: tile

    required property int index
    required property string messageId
    required property string sender
    required property string subject
    required property string preview
    required property string timeText
    required property bool read
    required property bool risky
    required property int verificationBadge
    required property bool hasAttachments
    required property string accessibleText

    signal opened(string messageId)
    signal contextMenuRequested(string messageId, bool wasRead, point position)
    signal windowRequested(string messageId)

    objectName: "mail-row-" + messageId
    width: ListView.view ? ListView.view.width : implicitWidth
    padding: RoruvIdorTheme.spacingM
    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleText
    onClicked: tile.opened(messageId)
    onDoubleClicked: tile.windowRequested(messageId)
    // The menu opens where the finger rests.
    onPressAndHold: tile.contextMenuRequested(messageId, read, Qt.point(pressX, pressY))

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => tile.contextMenuRequested(tile.messageId, tile.read, eventPoint.position)
    }

    background: Rectangle {
        color: tile.read ? "transparent" : RoruvIdorTheme.softAccent(RoruvIdorTheme.accent)
        Behavior on color {
            ColorAnimation {
                duration: 180
            }
        }

        // A thin line under every row.
        Rectangle {
            objectName: "mail-row-divider-" + tile.messageId
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: RoruvIdorTheme.appDivider
        }
    }

    contentItem: ColumnLayout {
        spacing: RoruvIdorTheme.spacingXs

        RowLayout {
            spacing: 0
            Item {
                objectName: "mail-unread-slot-" + tile.messageId
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
                Rectangle {
                    objectName: "mail-unread-" + tile.messageId
                    anchors.centerIn: parent
                    width: 8
                    height: 8
                    radius: 4
                    color: RoruvIdorTheme.accent
                    scale: tile.read ? 0 : 1
                    Behavior on scale {
                        NumberAnimation {
                            duration: 160
                        }
                    }
                }
            }
            BodyText {
                Layout.fillWidth: true
                text: tile.sender
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.weight: tile.read ? Font.Light : Font.DemiBold
            }
            Text {
                text: tile.timeText
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
        }
        RowLayout {
            spacing: RoruvIdorTheme.spacingS
            BodyText {
                Layout.fillWidth: true
                text: tile.subject
                maximumLineCount: 2
                elide: Text.ElideRight
                font.weight: tile.read ? Font.Light : Font.Medium
            }
            Rectangle {
                objectName: "message-risk-indicator"
                visible: tile.risky
                implicitWidth: 22
                implicitHeight: 22
                radius: 6
                color: RoruvIdorTheme.softAccent(RoruvIdorTheme.danger)
                ToolTip.visible: riskHover.hovered
                ToolTip.text: qsTr("Potential Brand Impersonation")
                HoverHandler {
                    id: riskHover
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: "warning"
                    size: 15
                    color: RoruvIdorTheme.danger
                }
            }
            Rectangle {
                objectName: "message-verified-indicator"
                visible: tile.verificationBadge !== MailListUi.None
                implicitWidth: 22
                implicitHeight: 22
                radius: 6
                readonly property color tone: tile.verificationBadge === MailListUi.Gold ? RoruvIdorTheme.caution
                                                                                        : RoruvIdorTheme.safe
                color: RoruvIdorTheme.softAccent(tone)
                ToolTip.visible: verifiedHover.hovered
                ToolTip.text: tile.verificationBadge === MailListUi.Gold ? qsTr("Gold verified sender")
                                                                          : qsTr("Verified by RoruvIdor")
                HoverHandler {
                    id: verifiedHover
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: tile.verificationBadge === MailListUi.Gold ? "workspace_premium" : "verified"
                    size: 15
                    color: parent.tone
                }
            }
        }
        RowLayout {
            spacing: RoruvIdorTheme.spacingS
            BodyText {
                Layout.fillWidth: true
                text: tile.preview
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: tile.risky ? Qt.rgba(RoruvIdorTheme.danger.r, RoruvIdorTheme.danger.g,
                                            RoruvIdorTheme.danger.b, 0.82)
                                  : RoruvIdorTheme.appMuted
            }
            AppIcon {
                objectName: "message-attachment-indicator"
                visible: tile.hasAttachments
                name: "attach_file"
                size: 16
                color: RoruvIdorTheme.appMuted
                ToolTip.visible: clipHover.hovered
                ToolTip.text: qsTr("Attachments")
                HoverHandler {
                    id: clipHover
                }
            }
        }
    }
}
