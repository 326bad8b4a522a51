import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The scam score as a large number with the risk level under it.
ColumnLayout {
    id: score

    property color tone
    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message

    spacing: 0

    Text {
        text: qsTr("Scam score")
        font.pixelSize: 12
        color: RoruvIdorTheme.appMuted
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        objectName: "ai-safety-score"
        Layout.topMargin: 3
        text: score.message ? String(score.message.scamScore) : ""
        font.pixelSize: 32
        font.weight: Font.Light
        color: score.tone
        Accessible.name: score.document.riskAccessibleText
    }

    Text {
        text: score.message ? score.message.riskLevel : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.Light
        color: score.tone
        // The score above says it in words.
        Accessible.ignored: true
    }
}
