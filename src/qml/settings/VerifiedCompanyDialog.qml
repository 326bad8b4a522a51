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
    width: Math.min(460, parent ? parent.width - 2 * RoruvIdorTheme.spacingL : 460)
    height: Math.min(implicitHeight, parent ? parent.height - 2 * RoruvIdorTheme.spacingL : implicitHeight)
    title: qsTr("Add verified company")
    onAccepted: saveRequested(cityField.text, companyField.text, countryField.text, domainField.text,
                              SettingsPanelLogic.parseDate(dateField.text), verifiedSwitch.checked)

    component Field: AppTextField {
        Layout.fillWidth: true
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: RoruvIdorTheme.spacingM

            Field {
                id: companyField
                objectName: "company-name-field"
                icon: "business"
                label: qsTr("Company name")
                focus: true
            }
            Field {
                id: domainField
                objectName: "company-domain-field"
                icon: "domain"
                label: qsTr("Domain")
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            }
            Field {
                id: countryField
                objectName: "company-country-field"
                icon: "public"
                label: qsTr("Country")
            }
            Field {
                id: cityField
                objectName: "company-city-field"
                icon: "location_city"
                label: qsTr("City")
            }
            Field {
                id: dateField
                objectName: "company-registration-date-field"
                icon: "event"
                label: qsTr("Registration date")
                inputMethodHints: Qt.ImhDate
            }
            // The form a date is read in.
            Text {
                Layout.topMargin: -RoruvIdorTheme.spacingS
                Layout.leftMargin: RoruvIdorTheme.spacingL
                text: "1977-01-03"
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
                Accessible.ignored: true
            }
            AppSwitchDelegate {
                id: verifiedSwitch
                objectName: "company-verified-switch"
                Layout.fillWidth: true
                Layout.topMargin: RoruvIdorTheme.spacingS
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
