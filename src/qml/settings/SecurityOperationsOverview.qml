import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The administrators' operations board: backend runtime, key figures, risk distribution and storage
// posture. Bars carry their numbers beside them for screen readers.
Rectangle {
    id: board

    property var dashboard
    // Null when the backend did not report its status.
    property var operationsStatus
    // The rate limit's text, in the current language.
    property string rateLimitText
    // A RiskBucketListModel.
    property var riskBuckets
    property real reputationRecords: 0
    property int verifiedSenders: 0
    property int trustedDomains: 0
    // 0 when no quota is known.
    property real usedPercent: 0
    property int unreadCount: 0

    objectName: "security-operations-overview"
    implicitHeight: column.implicitHeight + 36
    radius: 22
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    component PostureRow: RowLayout {
        property string label
        property string value
        property color tone

        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value

        Text {
            Layout.fillWidth: true
            text: parent.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
        Text {
            text: parent.value
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.Light
            color: parent.tone
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 18
        spacing: RoruvIdorTheme.spacingL

        RowLayout {
            Layout.fillWidth: true
            spacing: RoruvIdorTheme.spacingM

            AppIcon {
                Layout.alignment: Qt.AlignTop
                name: "security"
                size: 28
                color: RoruvIdorTheme.primary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: RoruvIdorTheme.spacingXs

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Security Operations")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 20
                    color: RoruvIdorTheme.text
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Monitor reports, verified senders, trusted domains, and storage posture from one control center.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: RoruvIdorTheme.bodyMediumSize
                    color: RoruvIdorTheme.appMuted
                }
            }
            MiniPill {
                Layout.alignment: Qt.AlignTop
                label: qsTr("Operations healthy")
            }
        }

        // Runtime figures: three in a row from 720 wide.
        Flow {
            id: runtime
            objectName: "operations-runtime-panel"
            Layout.fillWidth: true
            visible: board.operationsStatus != null
            spacing: 10

            readonly property real figureWidth: SettingsLayout.runtimeFigureWidth(width)
            readonly property var status: board.operationsStatus

            OperationsKpiCard {
                objectName: "runtime-health"
                width: runtime.figureWidth
                icon: "monitor_heart"
                label: qsTr("Backend health")
                value: runtime.status ? runtime.status.status : ""
                tone: SettingsPanelLogic.healthColor(value)
            }
            OperationsKpiCard {
                objectName: "runtime-rate-limit"
                width: runtime.figureWidth
                icon: "speed"
                label: qsTr("Rate limit")
                value: board.rateLimitText
                tone: RoruvIdorTheme.primary
            }
            OperationsKpiCard {
                objectName: "runtime-uptime"
                width: runtime.figureWidth
                icon: "timer"
                label: qsTr("Uptime")
                value: runtime.status ? SettingsPanelLogic.uptime(runtime.status.uptimeSeconds) : ""
                tone: RoruvIdorTheme.caution
            }
            OperationsKpiCard {
                objectName: "runtime-memory"
                width: runtime.figureWidth
                icon: "memory"
                label: qsTr("Memory")
                value: runtime.status ? SettingsPanelLogic.memory(runtime.status.heapUsedBytes,
                                                                  runtime.status.nonHeapUsedBytes) : ""
                tone: RoruvIdorTheme.primary
            }
            OperationsKpiCard {
                objectName: "runtime-threads"
                width: runtime.figureWidth
                icon: "account_tree"
                label: qsTr("Threads")
                value: runtime.status ? String(runtime.status.liveThreads) : ""
                tone: RoruvIdorTheme.safe
            }
            OperationsKpiCard {
                objectName: "runtime-processors"
                width: runtime.figureWidth
                icon: "developer_board"
                label: qsTr("Processors")
                value: runtime.status ? String(runtime.status.processors) : ""
                tone: RoruvIdorTheme.text
            }
        }

        // Key figures: four in a row from 760 wide.
        Flow {
            id: figures
            Layout.fillWidth: true
            spacing: RoruvIdorTheme.spacingM

            readonly property real figureWidth: SettingsLayout.keyFigureWidth(width)

            OperationsKpiCard {
                objectName: "kpi-scam-reports"
                width: figures.figureWidth
                icon: "report"
                label: qsTr("Scam reports")
                value: board.dashboard ? String(board.dashboard.scamReports) : "0"
                tone: RoruvIdorTheme.danger
            }
            OperationsKpiCard {
                objectName: "kpi-verified-senders"
                width: figures.figureWidth
                icon: "verified"
                label: qsTr("Verified Senders")
                value: String(board.verifiedSenders)
                tone: RoruvIdorTheme.safe
            }
            OperationsKpiCard {
                objectName: "kpi-trusted-domains"
                width: figures.figureWidth
                icon: "domain_verification"
                label: qsTr("Trusted domains")
                value: String(board.trustedDomains)
                tone: RoruvIdorTheme.primary
            }
            OperationsKpiCard {
                objectName: "kpi-notifications"
                width: figures.figureWidth
                icon: "notifications"
                label: qsTr("Notifications")
                value: String(board.unreadCount)
                tone: RoruvIdorTheme.caution
            }
        }

        // Risk distribution and storage posture: halves from 760 wide, risk first.
        Flow {
            id: panels
            Layout.fillWidth: true
            spacing: RoruvIdorTheme.spacingM

            readonly property real panelWidth: SettingsLayout.operationsPanelWidth(width)

            OperationsSubPanel {
                objectName: "operations-risk-panel"
                width: panels.panelWidth
                icon: "stacked_bar_chart"
                title: qsTr("Risk Buckets")

                Repeater {
                    model: board.riskBuckets

                    delegate: RowLayout {
                        id: bar

                        required property string riskLevel
                        required property real count
                        required property real fraction
                        required property color levelColor
                        required property string accessibleText

                        Layout.fillWidth: true
                        spacing: 10
                        objectName: "risk-bar-" + riskLevel
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: accessibleText

                        Text {
                            Layout.preferredWidth: 74
                            text: bar.riskLevel
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: RoruvIdorTheme.bodySmallSize
                            color: bar.levelColor
                        }
                        Rectangle {
                            id: track
                            Layout.fillWidth: true
                            implicitHeight: 9
                            radius: 4.5
                            color: RoruvIdorTheme.softSurface
                            border.width: 1
                            border.color: RoruvIdorTheme.appDivider

                            Rectangle {
                                objectName: "risk-bar-fill"
                                width: track.width * bar.fraction
                                height: parent.height
                                radius: 4.5
                                color: bar.levelColor
                            }
                        }
                        Text {
                            Layout.preferredWidth: 42
                            horizontalAlignment: Text.AlignRight
                            text: bar.count.toFixed(0)
                            textFormat: Text.PlainText
                            font.pixelSize: RoruvIdorTheme.bodySmallSize
                            color: RoruvIdorTheme.text
                        }
                    }
                }
            }
            OperationsSubPanel {
                objectName: "operations-posture-panel"
                width: panels.panelWidth
                icon: "shield"
                title: qsTr("Storage Shield")

                PostureRow {
                    objectName: "posture-reputation"
                    label: qsTr("Reputation records")
                    value: board.reputationRecords.toFixed(0)
                    tone: RoruvIdorTheme.primary
                }
                PostureRow {
                    objectName: "posture-storage"
                    label: qsTr("Storage Shield")
                    value: SettingsPanelLogic.postureValue(board.usedPercent)
                    tone: SettingsPanelLogic.postureColor(board.usedPercent)
                }
            }
        }
    }
}
