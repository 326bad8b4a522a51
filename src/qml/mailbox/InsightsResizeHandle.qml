import QtQuick
import RoruvIdor

// The strip between the detail and the insights column: dragging it left widens the open column; while
// the column is collapsed it ignores drags.
Item {
    id: handle

    property bool open: true

    signal dragged(real deltaX)

    objectName: "insights-resize-handle"
    implicitWidth: 10
    Accessible.role: Accessible.Separator
    Accessible.name: qsTr("Resize security insights")

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 1
        height: parent.height
        color: RoruvIdorTheme.appDivider
    }

    MouseArea {
        id: area
        property real lastX: 0
        anchors.fill: parent
        enabled: handle.open
        cursorShape: handle.open ? Qt.SizeHorCursor : Qt.ArrowCursor
        onPressed: mouse => lastX = mapToItem(null, mouse.x, 0).x
        onPositionChanged: mouse => {
            const x = mapToItem(null, mouse.x, 0).x
            handle.dragged(x - lastX)
            lastX = x
        }
    }
}
