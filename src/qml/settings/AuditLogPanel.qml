import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The audit log with its filter. The fields keep what the user typed; a new filter in the state replaces
// a field only when it differs from what the field holds.
Rectangle {
    id: panel

    // An AuditLogListModel.
    property var model
    property string actionFilter
    property string userEmailFilter

    signal filterRequested(string action, string userEmail)
    signal clearRequested

    readonly property bool filtersInRow: SettingsLayout.auditFiltersInRow(width)

    objectName: "audit-log-panel"
    implicitHeight: column.implicitHeight + 2 * RoruvIdorTheme.spacingL
    radius: RoruvIdorTheme.cardRadius
    color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    onActionFilterChanged: {
        if (actionField.text !== actionFilter)
            actionField.text = actionFilter
    }
    onUserEmailFilterChanged: {
        if (emailField.text !== userEmailFilter)
            emailField.text = userEmailFilter
    }

    function apply() {
        panel.filterRequested(actionField.text, emailField.text)
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingL
        spacing: RoruvIdorTheme.spacingM

        Text {
            Layout.fillWidth: true
            text: qsTr("Filter audit records by action or email")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.text
        }
        GridLayout {
            Layout.fillWidth: true
            columns: panel.filtersInRow ? 3 : 1
            columnSpacing: RoruvIdorTheme.spacingM
            rowSpacing: 10

            AppTextField {
                id: actionField
                objectName: "audit-action-field"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: panel.actionFilter
                icon: "bolt"
                label: qsTr("Action")
                onAccepted: panel.apply()
            }
            AppTextField {
                id: emailField
                objectName: "audit-user-email-field"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: panel.userEmailFilter
                icon: "alternate_email"
                label: qsTr("User email")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onAccepted: panel.apply()
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: RoruvIdorTheme.spacingS

                AppButton {
                    objectName: "audit-apply-filter"
                    tonal: true
                    iconName: "search"
                    text: qsTr("Apply filter")
                    Accessible.name: text
                    onClicked: panel.apply()
                }
                AppButton {
                    objectName: "audit-clear-filter"
                    flat: true
                    iconName: "close"
                    text: qsTr("Clear filter")
                    Accessible.name: text
                    onClicked: {
                        actionField.text = ""
                        emailField.text = ""
                        panel.clearRequested()
                    }
                }
            }
        }
        EmptySettingsRow {
            Layout.fillWidth: true
            visible: events.count === 0
            text: qsTr("No matching audit events.")
        }
        Repeater {
            id: events
            model: panel.model

            delegate: SettingsRow {
                id: row

                required property string action
                required subtitle
                required property string details

                Layout.fillWidth: true
                icon: "fact_check"
                title: action

                Text {
                    Layout.preferredWidth: Math.min(180, implicitWidth)
                    Layout.maximumWidth: 180
                    text: row.details
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: RoruvIdorTheme.bodySmallSize
                    color: RoruvIdorTheme.appMuted
                }
            }
        }
    }
}
