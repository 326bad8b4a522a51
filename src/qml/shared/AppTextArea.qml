import QtQuick
import QtQuick.Controls
import RoruvIdor

// The multi-line text field of every screen: AppTextField's box and moving label, the text wrapping
// below the label. Put it in a ScrollView to bound its height.
TextArea {
    id: field

    property string label
    // What to write, shown under the raised label while the field is empty.
    property string hint
    readonly property bool labelFloats: LoginPageLogic.labelFloats(activeFocus, text)

    // The height that shows `lines` lines of text with the label above them.
    function heightFor(lines: int): real {
        return topPadding + bottomPadding + lines * metrics.lineSpacing
    }

    leftPadding: RoruvIdorTheme.spacingL
    rightPadding: RoruvIdorTheme.spacingL
    topPadding: 26
    bottomPadding: RoruvIdorTheme.spacingS + 2
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    font.pixelSize: 15
    font.weight: Font.Normal
    color: RoruvIdorTheme.text
    selectionColor: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
    selectedTextColor: RoruvIdorTheme.text
    placeholderText: label
    placeholderTextColor: "transparent"
    Accessible.name: label
    Accessible.description: label

    background: FieldFrame {
        focused: field.activeFocus

        FieldLabel {
            x: field.leftPadding
            restingY: field.topPadding
            width: parent.width - field.leftPadding - field.rightPadding
            floats: field.labelFloats
            focused: field.activeFocus
            text: field.label
        }

        Text {
            x: field.leftPadding
            y: field.topPadding
            width: parent.width - field.leftPadding - field.rightPadding
            visible: field.labelFloats && field.text.length === 0 && field.preeditText.length === 0
            text: field.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: field.font
            color: RoruvIdorTheme.appMuted
            Accessible.ignored: true
        }
    }

    FontMetrics {
        id: metrics
        font: field.font
    }
}
