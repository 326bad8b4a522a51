import QtQuick
import QtQuick.Layouts
import RoruvIdor

// Who the sender is, as far as the analysis can tell, with the sender's and domain's reputation once
// loaded.
Rectangle {
    id: panel

    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message
    readonly property int state: message ? ReadingRules.verificationState(message.brandWarning, message.verified,
                                                                         message.verificationLevel)
                                         : VerificationState.Unverified
    readonly property color tone: ReadingRules.toneColor(ReadingRules.verificationTone(state))
    readonly property string title: state === VerificationState.BrandWarning ? qsTr("Potential Brand Impersonation")
                                  : state === VerificationState.Gold ? qsTr("Gold verified sender")
                                  : state === VerificationState.Verified ? qsTr("Verified by RoruvIdor")
                                  : qsTr("Security mode")
    readonly property string explanation: state === VerificationState.BrandWarning
                                          ? qsTr("This message resembles a known brand but uses an untrusted or lookalike domain.")
                                          : state === VerificationState.Gold
                                            ? qsTr("This sender matches a verified company domain with high reputation and no community scam reports.")
                                            : state === VerificationState.Verified
                                              ? qsTr("Domain and sender reputation match a verified company profile.")
                                              : qsTr("RoruvIdor could not verify this sender. Confirm through a trusted channel before acting.")
    readonly property string iconName: state === VerificationState.BrandWarning ? "warning"
                                     : state === VerificationState.Gold ? "workspace_premium"
                                     : state === VerificationState.Verified ? "verified" : "search"

    objectName: "sender-verification-panel"
    implicitHeight: row.implicitHeight + 28
    radius: 14
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.065)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.22)
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Sender verification") + ": " + title

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 11

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Qt.rgba(panel.tone.r, panel.tone.g, panel.tone.b, 0.13)

            AppIcon {
                anchors.centerIn: parent
                name: panel.iconName
                size: 19
                color: panel.tone
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Text {
                text: qsTr("Sender verification")
                font.pixelSize: 11
                font.weight: Font.Light
                color: RoruvIdorTheme.appMuted
            }

            BodyText {
                objectName: "sender-verification-title"
                Layout.topMargin: 3
                Layout.fillWidth: true
                text: panel.title + " · " + ReadingRules.mailDomainFromEmail(panel.message ? panel.message.senderEmail : "")
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Light
                color: panel.tone
            }

            Text {
                Layout.topMargin: 4
                Layout.fillWidth: true
                text: panel.explanation
                wrapMode: Text.Wrap
                lineHeight: 1.28
                font.pixelSize: 12
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Flow {
                objectName: "reputation-insight-row"
                Layout.topMargin: 10
                Layout.fillWidth: true
                visible: panel.document.reputation !== undefined
                spacing: 8

                ReputationPill {
                    maximumWidth: parent.width
                    iconName: "person_search"
                    label: qsTr("Sender reputation")
                    trustScore: panel.document.reputation ? panel.document.reputation.sender.trustScore : 0
                    reportCount: panel.document.reputation ? panel.document.reputation.sender.reportCount : 0
                }

                ReputationPill {
                    maximumWidth: parent.width
                    iconName: panel.document.reputation && panel.document.reputation.domain.verified ? "verified" : "public"
                    label: qsTr("Domain reputation")
                    trustScore: panel.document.reputation ? panel.document.reputation.domain.trustScore : 0
                    reportCount: panel.document.reputation ? panel.document.reputation.domain.reportCount : 0
                }
            }
        }
    }
}
