import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Report a scam: a reason (pre-filled; an emptied field reports the default reason) and evidence. After a
// failure it opens again with what was typed.
DetailDialog {
    id: dialog

    property var kept: null

    signal confirmed(string reason, string evidence)

    function reopen(reason, evidence) {
        kept = {reason: reason, evidence: evidence}
        openAgain()
    }

    objectName: "scam-report-dialog"
    confirmObjectName: "submit-scam-report"
    confirmIcon: "report"
    title: qsTr("Report Scam")
    confirmLabel: qsTr("Report Scam")
    onAboutToShow: {
        reasonField.text = kept ? kept.reason : qsTr("Suspicious sender, urgency language, or risky links")
        evidenceField.text = kept ? kept.evidence : ""
        kept = null
    }
    onAccepted: {
        const reason = reasonField.text.trim()
        confirmed(reason.length > 0 ? reason : qsTr("Suspicious sender, urgency language, or risky links"),
                  evidenceField.text.trim())
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        Label {
            text: qsTr("Reason")
            color: RoruvIdorTheme.appMuted
        }

        TextArea {
            id: reasonField
            objectName: "scam-report-reason-field"
            Layout.fillWidth: true
            Layout.maximumHeight: 3 * 24 + 16
            placeholderText: qsTr("Suspicious sender, urgency language, or risky links")
            wrapMode: TextArea.Wrap
            textFormat: TextEdit.PlainText
            Accessible.name: qsTr("Reason")
        }

        Label {
            text: qsTr("Evidence")
            color: RoruvIdorTheme.appMuted
        }

        TextArea {
            id: evidenceField
            objectName: "scam-report-evidence-field"
            Layout.fillWidth: true
            Layout.minimumHeight: 3 * 22 + 16
            placeholderText: qsTr("Paste headers, links, or notes that help reviewers.")
            wrapMode: TextArea.Wrap
            textFormat: TextEdit.PlainText
            Accessible.name: qsTr("Evidence")
        }
    }
}
