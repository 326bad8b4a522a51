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
    width: Math.min(420, parent ? parent.width - 2 * RoruvIdorTheme.spacingL : 420)
    title: qsTr("Add trusted domain")
    onAccepted: saveRequested(domainField.text, companyField.text)

    ColumnLayout {
        anchors.fill: parent
        spacing: RoruvIdorTheme.spacingM

        AppTextField {
            id: domainField
            objectName: "trusted-domain-field"
            Layout.fillWidth: true
            icon: "domain"
            label: qsTr("Domain")
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            focus: true
        }
        AppTextField {
            id: companyField
            objectName: "trusted-company-field"
            Layout.fillWidth: true
            icon: "business"
            label: qsTr("Company name")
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
