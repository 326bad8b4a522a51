import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Up to five scam reports; in the review queue a pending report can be confirmed or dismissed.
ColumnLayout {
    id: panel

    // A ReportEvidenceListModel.
    property var model
    property string emptyText

    signal reviewRequested(string id, string status)

    spacing: 0

    EmptySettingsRow {
        Layout.fillWidth: true
        visible: reports.count === 0
        text: panel.emptyText
    }
    Repeater {
        id: reports
        model: panel.model

        delegate: SettingsRow {
            id: row

            required property string itemId
            required title
            required subtitle
            required property string senderDomain
            required property string evidenceTooltip
            required property string status
            required property color statusColor
            required property bool reviewable

            Layout.fillWidth: true
            objectName: "report-row-" + itemId
            icon: "gpp_maybe"

            MiniPill {
                label: row.senderDomain
                Accessible.name: row.senderDomain
                Accessible.description: row.evidenceTooltip
                HoverHandler {
                    id: pillHover
                }
                // The reporter's evidence is another user's text: shown as plain text, never as markup
                // (an <img> in it would make this app fetch any address).
                ToolTip {
                    objectName: "report-evidence-tooltip"
                    visible: pillHover.hovered
                    text: row.evidenceTooltip
                    contentItem: Text {
                        text: row.evidenceTooltip
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: RoruvIdorTheme.bodySmallSize
                        color: RoruvIdorTheme.text
                    }
                }
            }
            Rectangle {
                width: 10
                height: 10
                radius: 5
                color: row.statusColor
                Accessible.role: Accessible.Indicator
                Accessible.name: row.status
            }
            IconAction {
                objectName: "report-confirm-" + row.itemId
                visible: row.reviewable
                iconName: "check_circle"
                iconColor: RoruvIdorTheme.safe
                tip: qsTr("Confirm report")
                onClicked: panel.reviewRequested(row.itemId, "CONFIRMED")
            }
            IconAction {
                objectName: "report-dismiss-" + row.itemId
                visible: row.reviewable
                iconName: "cancel"
                iconColor: RoruvIdorTheme.neutral
                tip: qsTr("Dismiss report")
                onClicked: panel.reviewRequested(row.itemId, "DISMISSED")
            }
        }
    }
}
