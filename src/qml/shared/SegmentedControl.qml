import QtQuick
import QtQuick.Controls
import RoruvIdor

// Segments in a rounded track; the highlight slides under the selected one. `segments` lists
// {text, icon, objectName} (icon optional); pressing a segment reports its index, the owner decides
// what is selected. With `equalWidths` the segments share the width, else each takes its text's width.
Rectangle {
    id: control

    property var segments: []
    property int currentIndex: 0
    property bool equalWidths: false
    // Show a check mark in front of the selected segment's text.
    property bool checkMarks: false
    // The segments' accessible role: page tabs or radio buttons.
    property int segmentRole: Accessible.RadioButton
    property color highlightColor: RoruvIdorTheme.appSurface
    property color highlightBorderColor: RoruvIdorTheme.appDivider
    property real textSize: RoruvIdorTheme.bodySmallSize + 1
    readonly property Item selectedItem: repeater.count > currentIndex && currentIndex >= 0
                                         ? repeater.itemAt(currentIndex) : null

    signal activated(int index)

    implicitWidth: row.implicitWidth + 2 * RoruvIdorTheme.spacingXs
    implicitHeight: 40
    radius: RoruvIdorTheme.chipRadius
    color: RoruvIdorTheme.chipBackground
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    Rectangle {
        visible: control.selectedItem !== null
        y: RoruvIdorTheme.spacingXs
        height: control.height - 2 * RoruvIdorTheme.spacingXs
        x: row.x + (control.selectedItem ? control.selectedItem.x : 0)
        width: control.selectedItem ? control.selectedItem.width : 0
        radius: RoruvIdorTheme.chipRadius - 3
        color: control.highlightColor
        border.width: 1
        border.color: control.highlightBorderColor

        Behavior on x {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
        Behavior on width {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
    }

    Row {
        id: row
        x: RoruvIdorTheme.spacingXs
        y: RoruvIdorTheme.spacingXs
        height: control.height - 2 * RoruvIdorTheme.spacingXs

        Repeater {
            id: repeater
            model: control.segments

            delegate: AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: index === control.currentIndex

                objectName: modelData.objectName || ""
                height: row.height
                width: control.equalWidths ? (control.width - 2 * RoruvIdorTheme.spacingXs) / repeater.count
                                           : implicitWidth
                implicitWidth: content.implicitWidth + 24
                text: modelData.text
                // Checkable, so that screen readers hear which segment is on: with a screen reader running,
                // this Qt passes on a control's own role and checked state, whatever Accessible says.
                checkable: true
                checked: selected
                Accessible.role: control.segmentRole
                Accessible.checked: selected
                Accessible.name: text
                onClicked: {
                    // A press on the selected segment turned it off; the owner decides what is selected.
                    checked = Qt.binding(() => segment.selected)
                    control.activated(index)
                }

                background: null
                contentItem: Item {
                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: control.checkMarks ? 4 : 6

                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: control.checkMarks ? segment.selected : !!segment.modelData.icon
                            name: control.checkMarks ? "check" : (segment.modelData.icon || "")
                            size: control.checkMarks ? 16 : 18
                            color: segment.selected || control.checkMarks ? RoruvIdorTheme.primary
                                                                          : RoruvIdorTheme.appMuted
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.text
                            textFormat: Text.PlainText
                            font.pixelSize: control.textSize
                            color: segment.selected ? RoruvIdorTheme.text : RoruvIdorTheme.appMuted
                        }
                    }
                }
            }
        }
    }
}
