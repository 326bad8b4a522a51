import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Asks for a company, its domain, place and registration date, and whether it is verified. A blank or
// unreadable date saves the company without one; the controller checks the other texts.
AppDialog {
    id: dialog

    signal saveRequested(string city, string companyName, string country, string domain, var registrationDate,
                         bool verified)

    objectName: "verified-company-dialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, parent ? parent.width - 32 : 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: qsTr("Add verified company")
    onAccepted: saveRequested(cityField.text, companyField.text, countryField.text, domainField.text,
                              SettingsPanelLogic.parseDate(dateField.text), verifiedSwitch.checked)

    component Field: TextField {
        Layout.fillWidth: true
        Accessible.name: placeholderText
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 12

            Field {
                id: companyField
                objectName: "company-name-field"
                placeholderText: qsTr("Company name")
                focus: true
            }
            Field {
                id: domainField
                objectName: "company-domain-field"
                placeholderText: qsTr("Domain")
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            }
            Field {
                id: countryField
                objectName: "company-country-field"
                placeholderText: qsTr("Country")
            }
            Field {
                id: cityField
                objectName: "company-city-field"
                placeholderText: qsTr("City")
            }
            Text {
                Layout.bottomMargin: -8
                text: qsTr("Registration date")
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
            Field {
                id: dateField
                objectName: "company-registration-date-field"
                placeholderText: "1977-01-03"
                Accessible.name: qsTr("Registration date")
                inputMethodHints: Qt.ImhDate
            }
            AppSwitchDelegate {
                id: verifiedSwitch
                objectName: "company-verified-switch"
                Layout.fillWidth: true
                Layout.topMargin: 8
                leftPadding: 0
                rightPadding: 0
                checked: true
                text: qsTr("Verified")
                Accessible.name: text
            }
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
            objectName: "verified-company-save"
            text: qsTr("Save")
            highlighted: true
            onClicked: dialog.accept()
        }
    }
}
