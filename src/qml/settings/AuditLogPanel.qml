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
    implicitHeight: column.implicitHeight + 32
    radius: 20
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
        anchors.margins: 16
        spacing: 12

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
            columnSpacing: 12
            rowSpacing: 10

            TextField {
                id: actionField
                objectName: "audit-action-field"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: panel.actionFilter
                placeholderText: qsTr("Action")
                Accessible.name: placeholderText
                onAccepted: panel.apply()
            }
            TextField {
                id: emailField
                objectName: "audit-user-email-field"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: panel.userEmailFilter
                placeholderText: qsTr("User email")
                Accessible.name: placeholderText
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onAccepted: panel.apply()
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                AppButton {
                    objectName: "audit-apply-filter"
                    text: qsTr("Apply filter")
                    Accessible.name: text
                    onClicked: panel.apply()
                }
                AppButton {
                    objectName: "audit-clear-filter"
                    flat: true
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
