import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The trust score and community report cards: side by side from 560 wide, stacked below.
GridLayout {
    id: cards

    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message
    readonly property int valueKind: ReadingRules.trustValueKind(message ? message.verificationLevel : "")

    columns: ReadingRules.trustCardsStacked(width) ? 1 : 2
    columnSpacing: 12
    rowSpacing: 10

    TrustSignalCard {
        objectName: "trust-score-card"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        iconName: "verified_user"
        label: qsTr("Trust score")
        value: cards.valueKind === TrustValue.Gold ? qsTr("Gold verified sender")
             : cards.valueKind === TrustValue.Blue ? qsTr("Verified by RoruvIdor")
             : (cards.message ? cards.message.trustScore : 0) + "/100"
        tone: ReadingRules.toneColor(ReadingRules.trustCardTone(cards.message ? cards.message.verified : false,
                                                                cards.message ? cards.message.verificationLevel : ""))
    }

    TrustSignalCard {
        objectName: "community-reports-card"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        iconName: "groups"
        label: qsTr("Community reports")
        value: qsTr("%1 reports").arg(cards.message ? cards.message.reportedCount : 0)
        tone: RoruvIdorTheme.accent
    }
}
