import QtQuick

// The brand mark, a shield holding an envelope, in a square of `size` by `size`.
Item {
    id: mark

    property real size: 52

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        source: Qt.resolvedUrl("../assets/brand/roruvidor-mark.svg")
        sourceSize.width: mark.size
        sourceSize.height: mark.size
        fillMode: Image.PreserveAspectFit
        smooth: true
        Accessible.name: "RoruvIdor"
    }
}
