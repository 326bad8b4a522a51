import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Asks before a link leaves the app, and tells where it really goes: the host as it reads, its ASCII
// form for an internationalised name, and a warning when the name mixes scripts. Cancel holds the focus,
// so Enter does not open the link. answered(true) only for "Open link"; every other way out is false.
AppDialog {
    id: dialog

    property string url
    readonly property var host: ReadingRules.inspectLink(url)
    property bool confirmed: false

    signal answered(bool open)

    objectName: "external-link-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 32 : 460)
    modal: true
    padding: 24
    title: qsTr("Open external link?")
    onAboutToShow: {
        confirmed = false
        cancelButton.forceActiveFocus()
    }
    onClosed: answered(confirmed)

    Overlay.modal: Rectangle {
        color: RoruvIdorTheme.scrim
    }


    header: Text {
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
        text: dialog.title
        wrapMode: Text.Wrap
        font.pixelSize: 22
        color: RoruvIdorTheme.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 10

        BodyText {
            objectName: "external-link-text"
            Layout.fillWidth: true
            text: qsTr("This link opens outside RoruvIdor: ") + dialog.url
            wrapMode: Text.WrapAnywhere
        }

        BodyText {
            objectName: "external-link-host"
            Layout.fillWidth: true
            visible: dialog.host.displayHost.length > 0
            text: qsTr("Goes to: %1").arg(dialog.host.displayHost)
                  + (dialog.host.internationalized ? " (" + dialog.host.asciiHost + ")" : "")
            font.weight: Font.Normal
        }

        BodyText {
            objectName: "external-link-punycode-warning"
            Layout.fillWidth: true
            visible: dialog.host.internationalized
            text: qsTr("This address uses international characters. Such addresses can imitate other sites.")
            color: RoruvIdorTheme.caution
            font.pixelSize: RoruvIdorTheme.bodySmallSize
        }

        BodyText {
            objectName: "external-link-mixed-scripts-warning"
            Layout.fillWidth: true
            visible: dialog.host.mixedScripts
            text: qsTr("Its name mixes letters of different alphabets, a common trick of lookalike sites.")
            color: RoruvIdorTheme.danger
            font.pixelSize: RoruvIdorTheme.bodySmallSize
        }
    }

    footer: DialogButtonBox {
        background: null

        AppButton {
            id: cancelButton
            objectName: "external-link-cancel"
            text: qsTranslate("QPlatformTheme", "Cancel")
            flat: true
            onClicked: dialog.reject()
            Accessible.name: text
        }

        AppButton {
            objectName: "external-link-open"
            text: qsTr("Open link")
            highlighted: true
            onClicked: dialog.accept()
            Accessible.name: text
        }
    }

    onAccepted: confirmed = true
}
