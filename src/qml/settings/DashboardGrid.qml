import QtQuick
import RoruvIdor

// The six administration counters: three in a row from 640 wide, one per row below.
Flow {
    id: grid

    // An AdminDashboard record.
    property var dashboard

    objectName: "admin-dashboard-grid"
    spacing: 12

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
            required property var modelData

            objectName: "admin-metric-" + modelData.key
            width: SettingsLayout.counterWidth(grid.width)
            icon: modelData.icon
            label: modelData.label
            value: grid.dashboard ? grid.dashboard[modelData.key] : 0
        }
    }
}
