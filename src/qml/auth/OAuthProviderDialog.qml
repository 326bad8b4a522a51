import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Picks a provider to connect a further mailbox: one button per provider, each closing the dialog
// with its provider; Cancel closes it with nothing. The answer arrives as providerChosen(provider or
// null).
AppDialog {
    id: dialog

    property var providers: []
    // What the dialog closes with; each opening starts with nothing.
    property var chosen: null

    signal providerChosen(var provider)

    objectName: "oauth-provider-dialog"
    focus: true
    width: Math.min(420, parent ? parent.width - 32 : 420)
    modal: true
    anchors.centerIn: parent
    padding: 24
    onAboutToShow: chosen = null
    // Cancel, Escape and a press outside all close it with nothing.
    onClosed: providerChosen(chosen)

    // A dark veil in both themes; the style's own veil washes the dark theme out.
    Overlay.modal: Rectangle {
        color: RoruvIdorTheme.scrim
    }


    header: Text {
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
        text: qsTr("Add account")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 22
        font.weight: Font.Normal
        color: RoruvIdorTheme.text
    }

    // The platform's Cancel, translated by Qt's own texts; the box shows the dialog's rounded surface.
    footer: DialogButtonBox {
        standardButtons: Dialog.Cancel
        background: null
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Text {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: qsTr("Choose a mailbox provider, then sign in and authorize on the official page.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            // The theme gives line heights as multiples of the text size.
            lineHeightMode: Text.FixedHeight
            lineHeight: RoruvIdorTheme.bodyMediumSize * RoruvIdorTheme.bodyMediumLineHeight
            color: RoruvIdorTheme.appMuted
        }

        Repeater {
            model: dialog.providers

            OAuthProviderButton {
                required property var modelData
                objectName: "oauth-provider-dialog-button-" + (modelData ? modelData.id : "")
                Layout.fillWidth: true
                provider: modelData
                pressAction: function (provider) {
                    dialog.chosen = provider
                    dialog.close()
                }
            }
        }
    }
}
