import QtQuick
import RoruvIdor

// The brand mark, a shield holding an envelope, in a square of `size` by `size`.
Item {
    id: mark

    property real size: 52

    implicitWidth: size
    implicitHeight: size

    BrandMarkArt {
        anchors.fill: parent
        Accessible.role: Accessible.Graphic
        Accessible.name: "RoruvIdor"
    }
}
