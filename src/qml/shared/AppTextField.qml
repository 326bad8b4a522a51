import QtQuick
import QtQuick.Controls
import RoruvIdor

// The one-line text field of every screen (FieldFrame's box), with an optional leading icon and a
// label that moves above the text once the field has focus or content; a search field (`floatingLabel`
// off) is lower and its label goes once something is typed. `trailing` holds an optional control at its
// end.
//
// The label is the field's accessible name and also its description (see LoginTextField: a field that
// hides its text passes only its description). The placeholder is the label too, drawn transparent.
TextField {
    id: field

    property string label
    property string icon
    property bool floatingLabel: true
    property alias trailing: trailingSlot.data
    readonly property bool labelFloats: floatingLabel && LoginPageLogic.labelFloats(activeFocus, text)

    implicitHeight: floatingLabel ? 58 : 48
    leftPadding: icon.length > 0 ? 48 : RoruvIdorTheme.spacingL
    rightPadding: trailingSlot.children.length > 0 ? 48 : RoruvIdorTheme.spacingL
    topPadding: floatingLabel ? 24 : 0
    bottomPadding: floatingLabel ? RoruvIdorTheme.spacingS : 0
    font.pixelSize: 15
    font.weight: Font.Normal
    color: RoruvIdorTheme.text
    selectionColor: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
    selectedTextColor: RoruvIdorTheme.text
    placeholderText: label
    placeholderTextColor: "transparent"
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: label
    Accessible.description: label

    background: FieldFrame {
        focused: field.activeFocus

        AppIcon {
            x: RoruvIdorTheme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            visible: field.icon.length > 0
            name: field.icon
            size: 20
            color: field.activeFocus ? RoruvIdorTheme.primary : RoruvIdorTheme.appMuted
        }

        FieldLabel {
            x: field.leftPadding
            restingY: (parent.height - height) / 2
            width: parent.width - field.leftPadding - field.rightPadding
            visible: field.floatingLabel || (field.text.length === 0 && field.preeditText.length === 0)
            floats: field.labelFloats
            focused: field.activeFocus
            text: field.label
        }
    }

    // Above the text, so that its control gets the presses.
    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
