import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Asks for a domain and its company. The texts go on as typed: the controller checks them.
AppDialog {
    id: dialog

    signal saveRequested(string domain, string companyName)

    objectName: "trusted-domain-dialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent ? parent.width - 32 : 420)
    title: qsTr("Add trusted domain")
    onAccepted: saveRequested(domainField.text, companyField.text)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        TextField {
            id: domainField
            objectName: "trusted-domain-field"
            Layout.fillWidth: true
            placeholderText: qsTr("Domain")
            Accessible.name: placeholderText
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            focus: true
        }
        TextField {
            id: companyField
            objectName: "trusted-company-field"
            Layout.fillWidth: true
            placeholderText: qsTr("Company name")
            Accessible.name: placeholderText
        }
    }

    footer: DialogButtonBox {
        AppButton {
            // The toolkit's own label, in the language installed now.
            text: qsTranslate("QPlatformTheme", "Cancel")
            Accessible.name: text
            onClicked: dialog.reject()
        }
        AppButton {
            objectName: "trusted-domain-save"
            text: qsTr("Save")
            highlighted: true
            onClicked: dialog.accept()
        }
    }
}
