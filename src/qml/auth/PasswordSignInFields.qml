import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The password mode: the name (register mode only), the address, the password with its eye button,
// the main button and the switch between signing in and registering. The fields are not checked here:
// the backend's refusal comes back as the page's error.
ColumnLayout {
    id: fields

    property bool registerMode: false
    property bool passwordShown: false
    property bool loading: false
    property alias name: nameField.text
    property alias email: emailField.text
    property alias password: passwordField.text

    signal signInRequested
    signal registerModeRequested(bool registerMode)
    signal passwordShownRequested(bool shown)

    spacing: 14

    LoginTextField {
        id: nameField
        objectName: "login-name-field"
        Layout.fillWidth: true
        visible: fields.registerMode
        label: qsTr("Name")
        icon: "person"
    }

    LoginTextField {
        id: emailField
        objectName: "login-email-field"
        Layout.fillWidth: true
        label: qsTr("Email address")
        icon: "alternate_email"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    }

    LoginTextField {
        id: passwordField
        objectName: "login-password-field"
        Layout.fillWidth: true
        label: qsTr("Password")
        icon: "lock"
        echoMode: LoginPageLogic.passwordEchoMode(fields.passwordShown)
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        trailing: AppToolButton {
            objectName: "login-password-visibility"
            width: 40
            height: 40
            padding: 0
            focusPolicy: Qt.NoFocus
            // Checkable, so that screen readers hear it as a check box that is on or off: the control's
            // own role and state are what this Qt passes on, whatever Accessible.role says.
            checkable: true
            checked: fields.passwordShown
            Accessible.role: Accessible.CheckBox
            Accessible.checked: fields.passwordShown
            Accessible.name: qsTr("Show password")
            onClicked: fields.passwordShownRequested(!fields.passwordShown)
            contentItem: AppIcon {
                name: LoginPageLogic.passwordToggleIcon(fields.passwordShown)
                size: 20
                color: RoruvIdorTheme.appMuted
            }
        }
    }

    AppButton {
        id: mainButton
        objectName: "login-submit-button"
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: 50
        topInset: 0
        bottomInset: 0
        enabled: LoginPageLogic.mainButtonEnabled(fields.loading)
        text: fields.registerMode ? qsTr("Create account") : qsTr("Sign in")
        Accessible.name: text
        onClicked: fields.signInRequested()

        background: Rectangle {
            radius: RoruvIdorTheme.buttonRadius
            color: mainButton.enabled ? RoruvIdorTheme.primary : RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
            opacity: mainButton.down ? 0.85 : 1
        }
        contentItem: Item {
            implicitHeight: 24

            BusyIndicator {
                objectName: "login-submit-progress"
                anchors.centerIn: parent
                width: 24
                height: 24
                padding: 0
                running: fields.loading
                visible: fields.loading
            }
            Text {
                anchors.centerIn: parent
                width: parent.width
                visible: !fields.loading
                text: mainButton.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.Medium
                color: RoruvIdorTheme.onPrimary
            }
        }
    }

    AppButton {
        id: registerToggle
        objectName: "login-register-toggle"
        Layout.alignment: Qt.AlignRight
        flat: true
        text: fields.registerMode ? qsTr("Already have an account? Sign in") : qsTr("Create an email account")
        Accessible.name: text
        onClicked: fields.registerModeRequested(!fields.registerMode)

        contentItem: Text {
            text: registerToggle.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Normal
            color: RoruvIdorTheme.primary
        }
    }
}
