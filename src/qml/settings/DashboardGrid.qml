import QtQuick
import RoruvIdor

// The six administration counters: three in a row from 640 wide, one per row below.
Flow {
    id: grid

    // An AdminDashboard record.
    property var dashboard

    objectName: "admin-dashboard-grid"
    spacing: RoruvIdorTheme.spacingM

    Repeater {
        model: [{
                "icon": "group",
                "label": qsTr("Users"),
                "key": "users"
            }, {
                "icon": "alternate_email",
                "label": qsTr("Mail accounts"),
                "key": "mailAccounts"
            }, {
                "icon": "mail",
                "label": qsTr("Emails"),
                "key": "emails"
            }, {
                "icon": "report",
                "label": qsTr("Scam reports"),
                "key": "scamReports"
            }, {
                "icon": "cloud_upload",
                "label": qsTr("Storage files"),
                "key": "storageFiles"
            }, {
                "icon": "fact_check",
                "label": qsTr("Audit events"),
                "key": "auditEvents"
            }]

        delegate: AdminMetricCard {
            id: counter

            required property var modelData

            objectName: "admin-metric-" + counter.modelData.key
            width: SettingsLayout.counterWidth(grid.width)
            icon: counter.modelData.icon
            label: counter.modelData.label
            value: grid.dashboard ? grid.dashboard[counter.modelData.key] : 0
        }
    }
}
