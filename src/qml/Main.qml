import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// RoruvIdorApp: the window, its theme and language from the state, and the screen of the current route.
ApplicationWindow {
    id: app

    readonly property bool authenticated: SessionBackend.authenticated

    title: "RoruvIdor"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    color: RoruvIdorTheme.appCanvas
    font: RoruvIdorTheme.font
    // qmllint disable type
    locale: Qt.locale(SessionBackend.languageCode)
    // qmllint enable type

    Material.theme: RoruvIdorTheme.isDark ? Material.Dark : Material.Light
    Material.primary: RoruvIdorTheme.primary
    Material.accent: RoruvIdorTheme.primary
    Material.background: RoruvIdorTheme.appCanvas
    Material.foreground: RoruvIdorTheme.text

    Binding {
        target: RoruvIdorTheme
        property: "preference"
        value: SessionBackend.themePreference
    }

    // The navigation rule: the router follows every change of the authenticated flag.
    onAuthenticatedChanged: AppRouter.followAuthenticated(authenticated)
    Component.onCompleted: AppRouter.followAuthenticated(authenticated)

    Loader {
        anchors.fill: parent
        sourceComponent: {
            switch (AppRouter.path) {
            case AppRouter.startupRoute:
                return startupScreen
            case AppRouter.loginRoute:
                return loginScreen
            case AppRouter.mailRoute:
                return mailScreen
            }
            return null
        }
    }

    Component {
        id: startupScreen
        StartupPage {}
    }
    Component {
        id: loginScreen
        LoginPage {}
    }
    Component {
        id: mailScreen
        MailboxPage {}
    }
}
