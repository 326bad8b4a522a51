import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The analysis in short: scam score, risk level and the first explanation lines. In the compact form
// the lines fold to two and a toggle shows the third.
Rectangle {
    id: summary

    property bool compact: false
    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message
    readonly property string messageId: message ? message.id : ""
    readonly property color tone: ReadingRules.toneColor(ReadingRules.scamScoreTone(message ? message.scamScore : 0))
    property bool expanded: !compact

    // A new message or a change of form starts again: folded in the compact form.
    onMessageIdChanged: expanded = !compact
    onCompactChanged: expanded = !compact

    objectName: "ai-safety-summary"
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.055)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.24)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 0

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                text: qsTr("AI Safety Summary")
                font.weight: Font.Light
                font.pixelSize: RoruvIdorTheme.titleSmallSize
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            RiskLevelPill {
                visible: summary.compact
                riskLevel: summary.message ? summary.message.riskLevel : ""
                tone: summary.tone
                accessibleText: summary.document.riskAccessibleText
            }
        }

        GridLayout {
            Layout.topMargin: 14
            Layout.fillWidth: true
            columns: summary.compact ? 1 : 3
            columnSpacing: 0
            rowSpacing: 14

            SafetyScore {
                document: summary.document
                Layout.preferredWidth: summary.compact ? -1 : 118
                Layout.alignment: Qt.AlignTop
                tone: summary.tone
            }

            Rectangle {
                visible: !summary.compact
                Layout.alignment: Qt.AlignTop
                Layout.rightMargin: 18
                implicitWidth: 1
                implicitHeight: 76
                color: RoruvIdorTheme.appDivider
            }

            SafetyReasons {
                document: summary.document
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                lineLimit: ReadingRules.safetyReasonLimit(summary.compact, summary.expanded)
                showHeading: ReadingRules.safetyReasonsHeadingShown(summary.compact, summary.expanded)

                Behavior on implicitHeight {
                    enabled: summary.compact
                    NumberAnimation {
                        duration: 180
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }

        AppButton {
            objectName: "ai-analysis-toggle"
            Layout.topMargin: 8
            visible: ReadingRules.safetyToggleShown(summary.compact, summary.message ? summary.message.analysis.length : 0)
            flat: true
            padding: 0
            leftPadding: 0
            text: summary.expanded ? qsTr("Hide details") : qsTr("Show details")
            Accessible.name: text
            contentItem: Row {
                spacing: 4

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: summary.expanded ? "expand_less" : "expand_more"
                    size: 19
                    color: RoruvIdorTheme.primary
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: summary.expanded ? qsTr("Hide details") : qsTr("Show details")
                    color: RoruvIdorTheme.primary
                    font.pixelSize: RoruvIdorTheme.bodyMediumSize
                }
            }
            onClicked: summary.expanded = !summary.expanded
        }
    }
}
