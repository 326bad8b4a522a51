import QtQuick
import QtQuick.Controls

// The floor of start-up on this machine: a Qt Quick Controls window with a list of 20 rows.
ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "Bare window"

    ListView {
        anchors.fill: parent
        model: 20
        delegate: ItemDelegate {
            required property int index
            width: ListView.view.width
            text: "Message " + (index + 1)
        }
    }
}
