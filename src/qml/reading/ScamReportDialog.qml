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
        spacing: RoruvIdorTheme.spacingM

        // 2 to 3 lines of reason, 3 to 5 of evidence; longer texts scroll.
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(Math.max(reasonField.implicitHeight, reasonField.heightFor(2)),
                                             reasonField.heightFor(3))

            AppTextArea {
                id: reasonField
                objectName: "scam-report-reason-field"
                label: qsTr("Reason")
                hint: qsTr("Suspicious sender, urgency language, or risky links")
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(Math.max(evidenceField.implicitHeight, evidenceField.heightFor(3)),
                                             evidenceField.heightFor(5))

            AppTextArea {
                id: evidenceField
                objectName: "scam-report-evidence-field"
                label: qsTr("Evidence")
                hint: qsTr("Paste headers, links, or notes that help reviewers.")
            }
        }
    }
}
