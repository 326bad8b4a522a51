import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The update offer; "Update now" opens the platform's download address in the browser.
AppDialog {
    id: dialog

    property string latestVersion

    function offer(version) {
        latestVersion = version
        open()
    }

    objectName: "update-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 400, 420)
    modal: true
    title: qsTr("Update available")

    BodyText {
        width: parent.width
        text: qsTr("You are on version %1. Version %2 is available.").arg(MailboxBackend.clientVersion).arg(dialog.latestVersion)
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "update-cancel"
            onClicked: dialog.reject()
            text: qsTr("Cancel")
            flat: true
        }
        AppButton {
            objectName: "update-now"
            onClicked: dialog.accept()
            highlighted: true
            iconName: "system_update"
            text: qsTr("Update now")
        }
    }
    onAccepted: MailboxBackend.openUpdateDownload()
}
