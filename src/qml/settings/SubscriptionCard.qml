import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The subscribed plan, its storage, and the plans on offer.
Rectangle {
    id: card

    // The plan's tag and its storage line, in the current language.
    property string planTag
    property string planLine
    // A BillingPlanListModel.
    property var plans

    signal upgradeRequested(string code)

    readonly property bool narrow: SettingsLayout.isSubscriptionNarrow(width)

    objectName: "subscription-card"
    implicitHeight: column.implicitHeight + 36
    radius: 14
    color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 18
        spacing: 0

        GridLayout {
            Layout.fillWidth: true
            columns: card.narrow ? 1 : 2
            rowSpacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                AppIcon {
                    name: "workspace_premium"
                    size: 22
                    color: RoruvIdorTheme.caution
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Subscription")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    color: RoruvIdorTheme.text
                }
            }
            MiniPill {
                objectName: "subscription-plan-tag"
                label: card.planTag
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: RoruvIdorTheme.spacingM
            text: card.planLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 10

            Repeater {
                model: card.plans

                delegate: PlanChip {
                    required code
                    required name
                    required priceText
                    required storageText
                    required current

                    objectName: "plan-chip-" + code
                    width: SettingsLayout.planChipWidthFor(card.width, card.narrow)
                    onUpgradeRequested: code => card.upgradeRequested(code)
                }
            }
        }
    }
}
