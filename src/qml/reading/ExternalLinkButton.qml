import QtQuick
import QtQuick.Controls
import RoruvIdor

// A web address of the body. Pressing it asks first (when the preference says so) and shows where the
// link really goes; only then does the system browser open it.
AppButton {
    id: button

    property string url
    property bool confirmExternalLinks: true
    // The widest the button may be; a long address is cut with an ellipsis.
    property real maximumWidth: 600

    flat: true
    leftPadding: 4
    rightPadding: 4
    text: url
    // A cut address is shown whole on hover and keyboard focus; screen readers always get it whole.
    Accessible.name: url
    ToolTip.visible: (hovered || visualFocus) && address.truncated
    ToolTip.text: url
    ToolTip.delay: 300
    contentItem: Row {
        spacing: 6

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "open_in_new"
            size: 18
            color: RoruvIdorTheme.primary
        }

        Text {
            id: address
            objectName: button.objectName + "-address"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.maximumWidth - button.leftPadding - button.rightPadding - 24)
            text: button.url
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.primary
        }
    }

    onClicked: {
        if (!confirmExternalLinks) {
            ReaderBackend.openLink(url)
            return
        }
        // Loaded by its address when first asked for: a body with links would otherwise load every
        // dialog type with the message.
        const component = Qt.createComponent(Qt.resolvedUrl("LinkConfirmDialog.qml"))
        const dialog = component.createObject(Overlay.overlay, {url: button.url}) as LinkConfirmDialog
        dialog.answered.connect(open => {
            if (open)
                ReaderBackend.openLink(dialog.url)
            dialog.destroy()
        })
        dialog.open()
    }
}
