import QtQuick
import RoruvIdor

// The box of every text field: filled with the input fill, outlined in the divider colour, and in the
// primary colour 1.5 wide while the field has the focus.
Rectangle {
    required property bool focused

    radius: RoruvIdorTheme.chipRadius
    color: RoruvIdorTheme.inputFill
    border.width: focused ? RoruvIdorTheme.focusedBorderWidth : 1
    border.color: focused ? RoruvIdorTheme.primary : RoruvIdorTheme.appDivider
}
