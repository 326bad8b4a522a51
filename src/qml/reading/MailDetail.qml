import QtQuick
import RoruvIdor

// The reading pane: the selected message with its safety information. Compact on tablets and phones,
// where the toolbar's actions move to the foot of the message.
Rectangle {
    property bool compact: false

    objectName: "mail-detail"
    color: RoruvIdorTheme.appSurface

    BodyText {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * RoruvIdorTheme.spacingXl, implicitWidth)
        text: ReaderBackend.hasMessage ? ReaderBackend.message.subject : qsTr("Select a message to read it.")
        horizontalAlignment: Text.AlignHCenter
        color: RoruvIdorTheme.appMuted
    }
}
