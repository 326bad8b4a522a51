import QtQuick
import QtQuick.Controls
import RoruvIdor

// A filled, outlined text field with a leading icon and a label that moves above the text once the
// field has focus or content. `trailing` holds an optional control at its end.
//
// The label is the field's accessible name and also its description. While a field hides its text, Qt
// drops Accessible.name on its way to the platform's bridge; the bridge then takes the name from
// `screenReaderName`, and the floating label as the field's label relation (labelled_field_accessibility.h).
// The placeholder is the label too, drawn transparent: the floating label is the one shown.
TextField {
    id: field

    property string label
    property string icon
    property alias trailing: trailingSlot.data
    readonly property bool labelFloats: LoginPageLogic.labelFloats(activeFocus, text)
    readonly property string screenReaderName: label
    readonly property Item screenReaderLabel: floatingLabel

    implicitHeight: 58
    leftPadding: 48
    rightPadding: trailingSlot.children.length > 0 ? 48 : 16
    topPadding: 24
    bottomPadding: 8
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

    background: Rectangle {
        radius: RoruvIdorTheme.chipRadius
        color: RoruvIdorTheme.inputFill
        border.width: field.activeFocus ? RoruvIdorTheme.focusedBorderWidth : 1
        border.color: field.activeFocus ? RoruvIdorTheme.primary : RoruvIdorTheme.appDivider

        AppIcon {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 20
            color: field.activeFocus ? RoruvIdorTheme.primary : RoruvIdorTheme.appMuted
        }

        Text {
            id: floatingLabel
            x: field.leftPadding
            y: field.labelFloats ? 8 : (parent.height - height) / 2
            width: parent.width - field.leftPadding - field.rightPadding
            text: field.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: field.labelFloats ? 11 : 15
            color: field.activeFocus ? RoruvIdorTheme.primary : RoruvIdorTheme.appMuted
            // The field's label relation points here; the field carries it as its name too. Inside the
            // field, it is no child of its own in the tree a screen reader walks.
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            Behavior on y {
                NumberAnimation { duration: 120 }
            }
            Behavior on font.pixelSize {
                NumberAnimation { duration: 120 }
            }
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
