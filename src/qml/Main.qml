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

    // Each screen is loaded by its address when its route is shown, so that starting on one screen does
    // not load the types of the others (the mailbox alone is most of the module).
    Loader {
        anchors.fill: parent
        source: {
            switch (AppRouter.path) {
            case AppRouter.startupRoute:
                return Qt.resolvedUrl("StartupPage.qml")
            case AppRouter.loginRoute:
                return Qt.resolvedUrl("auth/LoginPage.qml")
            case AppRouter.mailRoute:
                return Qt.resolvedUrl("mailbox/MailboxPage.qml")
            }
            return ""
        }
    }
}
