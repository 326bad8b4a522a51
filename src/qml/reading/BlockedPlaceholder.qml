import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Where a picture would be: held back (with "Load image") or failed to load.
Rectangle {
    id: placeholder

    property string url
    property bool blocked: true
    property bool heldForRisk: false
    property bool canLoad: true

    signal loadRequested

    objectName: blocked ? "remote-image-blocked" : "remote-image-failed"
    implicitHeight: row.implicitHeight + 28
    radius: 14
    color: Qt.rgba(RoruvIdorTheme.caution.r, RoruvIdorTheme.caution.g, RoruvIdorTheme.caution.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(RoruvIdorTheme.caution.r, RoruvIdorTheme.caution.g, RoruvIdorTheme.caution.b, 0.22)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "hide_image"
            color: RoruvIdorTheme.caution
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: placeholder.blocked ? qsTr("Remote image blocked") : qsTr("Remote image unavailable")
                wrapMode: Text.Wrap
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            BodyText {
                Layout.fillWidth: true
                text: (placeholder.blocked ? qsTr("RoruvIdor stopped this image from loading automatically: ")
                                           : qsTr("RoruvIdor could not load this image safely: ")) + placeholder.url
                wrapMode: Text.WrapAnywhere
                font.pixelSize: 12
                color: RoruvIdorTheme.appMuted
            }

            BodyText {
                objectName: "remote-image-risk-note"
                Layout.fillWidth: true
                visible: placeholder.blocked && placeholder.heldForRisk
                text: qsTr("Pictures of risky messages stay blocked until you load them.")
                font.pixelSize: 12
                color: RoruvIdorTheme.appMuted
            }
        }

        AppButton {
            objectName: "remote-image-load"
            visible: placeholder.canLoad
            flat: true
            text: qsTr("Load image")
            Accessible.name: text
            onClicked: placeholder.loadRequested()
        }
    }
}
