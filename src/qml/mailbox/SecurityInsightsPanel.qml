import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The open insights column: header, hero card, metric tiles and the reputation card.
Rectangle {
    id: panel

    readonly property var insights: MailboxBackend.insights

    signal collapseRequested

    objectName: "security-insights-panel"
    color: RoruvIdorTheme.appCanvas

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: Math.max(column.implicitHeight + 2 * RoruvIdorTheme.spacingL, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        ColumnLayout {
            id: column
            x: RoruvIdorTheme.spacingL
            y: RoruvIdorTheme.spacingL
            width: flick.width - 2 * RoruvIdorTheme.spacingL
            height: Math.max(implicitHeight, flick.height - 2 * RoruvIdorTheme.spacingL)
            spacing: RoruvIdorTheme.spacingM

            RowLayout {
                AppIcon {
                    name: "shield"
                    size: 22
                    color: RoruvIdorTheme.safe
                }
                Item {
                    Layout.fillWidth: true
                }
                AppIcon {
                    name: "drag_indicator"
                    size: 20
                    color: RoruvIdorTheme.appMuted
                    ToolTip.visible: dragHover.hovered
                    ToolTip.text: qsTr("Security insights")
                    HoverHandler {
                        id: dragHover
                    }
                }
                AppToolButton {
                    objectName: "insights-collapse"
                    Accessible.name: qsTr("Close")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Close")
                    onClicked: panel.collapseRequested()
                    contentItem: AppIcon {
                        name: "chevron_right"
                        size: 22
                        color: RoruvIdorTheme.text
                    }
                }
            }

            Rectangle {
                objectName: "insights-hero"
                Layout.fillWidth: true
                implicitHeight: hero.implicitHeight + 2 * RoruvIdorTheme.spacingL
                radius: RoruvIdorTheme.cardRadius
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: RoruvIdorTheme.softAccent(panel.insights.heroColor)
                    }
                    GradientStop {
                        position: 1
                        color: RoruvIdorTheme.appSurface
                    }
                }
                ColumnLayout {
                    id: hero
                    anchors.fill: parent
                    anchors.margins: RoruvIdorTheme.spacingL
                    spacing: RoruvIdorTheme.spacingS
                    RowLayout {
                        AppIcon {
                            name: "shield"
                            size: 24
                            color: panel.insights.heroColor
                        }
                        Rectangle {
                            implicitWidth: 11
                            implicitHeight: 11
                            radius: 5.5
                            color: panel.insights.heroColor
                            border.width: 3
                            border.color: RoruvIdorTheme.softAccent(panel.insights.heroColor)
                        }
                    }
                    Text {
                        text: qsTr("Security insights")
                        textFormat: Text.PlainText
                        font.pixelSize: RoruvIdorTheme.titleMediumSize
                        font.weight: Font.DemiBold
                        color: RoruvIdorTheme.text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("A live trust cockpit for the selected mailbox.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: RoruvIdorTheme.bodySmallSize
                        color: RoruvIdorTheme.appMuted
                    }
                }
            }

            InsightMetricTile {
                objectName: "insight-ai-risk"
                Layout.fillWidth: true
                iconName: "psychology"
                label: qsTr("AI Risk")
                value: panel.insights.scamScore
                caption: panel.insights.hasSelection ? panel.insights.riskLevel : qsTr("Monitoring")
                tone: panel.insights.aiRiskColor
            }
            InsightMetricTile {
                objectName: "insight-sender-verification"
                Layout.fillWidth: true
                iconName: "verified_user"
                label: qsTr("Sender verification")
                value: panel.insights.senderVerification === InsightsUi.Verified ? qsTr("Sender Verified")
                     : panel.insights.senderVerification === InsightsUi.BrandWarning ? qsTr("Potential Brand Impersonation")
                     : qsTr("Monitoring")
                caption: panel.insights.hasSelection ? panel.insights.senderEmail : qsTr("Secure mailbox")
                tone: panel.insights.senderVerificationColor
            }
            InsightMetricTile {
                Layout.fillWidth: true
                iconName: "attach_file"
                label: qsTr("Secure Attachments")
                value: panel.insights.attachmentCount
                caption: qsTr("Preview available")
                tone: RoruvIdorTheme.accent
            }
            InsightMetricTile {
                Layout.fillWidth: true
                iconName: "notifications"
                label: qsTr("Notifications")
                value: panel.insights.unreadNotificationCount
                caption: qsTr("Security Notifications")
                tone: RoruvIdorTheme.caution
            }
            InsightMetricTile {
                visible: panel.insights.hasStorageQuota
                Layout.fillWidth: true
                iconName: "cloud_done"
                label: qsTr("Storage Shield")
                value: panel.insights.storagePercentText
                caption: qsTr("Storage quota")
                tone: RoruvIdorTheme.safe
            }
            Item {
                Layout.fillHeight: true
            }
            Card {
                objectName: "insights-reputation"
                Layout.fillWidth: true
                implicitHeight: reputation.implicitHeight + 2 * RoruvIdorTheme.spacingM
                ColumnLayout {
                    id: reputation
                    anchors.fill: parent
                    anchors.margins: RoruvIdorTheme.spacingM
                    spacing: RoruvIdorTheme.spacingS
                    RowLayout {
                        AppIcon {
                            name: "query_stats"
                            size: 18
                            color: RoruvIdorTheme.accent
                        }
                        Text {
                            text: qsTr("Reputation records")
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            color: RoruvIdorTheme.text
                        }
                    }
                    ReputationBar {
                        Layout.fillWidth: true
                        label: qsTr("Sender reputation")
                        score: panel.insights.senderScore
                        reports: panel.insights.senderReports
                        fill: panel.insights.senderFill
                        tone: panel.insights.senderColor
                    }
                    ReputationBar {
                        Layout.fillWidth: true
                        label: qsTr("Domain reputation")
                        score: panel.insights.domainScore
                        reports: panel.insights.domainReports
                        fill: panel.insights.domainFill
                        tone: panel.insights.domainColor
                    }
                }
            }
        }
    }
}
