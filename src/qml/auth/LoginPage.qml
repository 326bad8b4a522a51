import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The screen of "/login": password sign-in, registration and provider sign-in, the language toggle
// and the addresses that signed in here before. From 900 wide the brand panel stands to the left of
// the form. The page keeps only the state of its own controls; every action goes to the controller,
// and the language, the loading flag and the error come from its state.
Rectangle {
    id: page

    readonly property bool wide: LoginPageLogic.isWideLayout(width)
    readonly property bool loading: SessionBackend.loading
    readonly property string languageCode: SessionBackend.languageCode

    property var providers: []
    property bool providersArrived: false
    property var rememberedAccounts: []
    property string busyProviderId: ""
    property var selectedProvider: null
    property bool providerMode: false
    property bool registerMode: false
    property bool passwordShown: false

    function signInWithPassword() {
        SessionBackend.signIn(registerMode, passwordFields.name, passwordFields.email,
                              passwordFields.password).then(function () {
            if (SessionBackend.authenticated)
                AppRouter.go(AppRouter.mailRoute)
        })
    }

    // Starts the provider's sign-in: the controller opens its page in the browser and, for a provider
    // whose sign-in can be awaited, polls until it completes or fails.
    function signInWithProvider(provider) {
        busyProviderId = provider.id
        SessionBackend.signInWithProvider(provider.id).then(function () {
            page.busyProviderId = ""
            if (SessionBackend.authenticated)
                AppRouter.go(AppRouter.mailRoute)
        })
    }

    // The chooser shows the first provider until one is chosen; it is stored once the frame is drawn.
    function selectDefaultProvider() {
        if (LoginPageLogic.needsDefaultProvider(providers, selectedProvider))
            selectedProvider = providers[0]
    }

    objectName: "login-page"
    color: RoruvIdorTheme.appCanvas

    Component.onCompleted: {
        SessionBackend.loadOAuthProviders().then(function (list) {
            page.providers = list
            page.providersArrived = true
            Qt.callLater(page.selectDefaultProvider)
        })
        LoginPageBackend.rememberedAccounts().then(function (accounts) {
            page.rememberedAccounts = accounts
        })
    }

    LoginBrandPanel {
        id: brandPanel
        visible: page.wide
        width: LoginPageLogic.brandPanelWidth(page.width)
        height: page.height
    }

    Rectangle {
        id: formPane
        objectName: page.wide ? "login-form-pane-wide" : "login-form-pane-compact"
        x: brandPanel.width
        width: page.width - brandPanel.width
        height: page.height
        color: page.wide ? RoruvIdorTheme.appSurface : RoruvIdorTheme.appCanvas

        Rectangle {
            visible: page.wide
            width: 1
            height: parent.height
            color: RoruvIdorTheme.appDivider
        }

        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: width
            contentHeight: form.y + form.implicitHeight + LoginPageLogic.bottomPadding(page.wide)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: form
                objectName: "login-form"
                width: LoginPageLogic.formWidth(formPane.width, page.wide)
                x: (flick.width - width) / 2
                y: LoginPageLogic.formTop(flick.height, implicitHeight, page.wide)
                spacing: 18

                LoginHeader {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    compact: !page.wide
                    languageCode: page.languageCode
                    onLanguageChosen: code => SessionBackend.setLocale(code)
                }

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Sign in with app password or authorization code")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: LoginPageLogic.titlePixelSize(page.wide)
                    font.weight: Font.Normal
                    color: RoruvIdorTheme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                RememberedAccounts {
                    Layout.fillWidth: true
                    visible: LoginPageLogic.showsRememberedAccounts(page.rememberedAccounts)
                    accounts: page.rememberedAccounts
                }

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Sign in with email and password, or switch to provider sign-in for official authorization.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: RoruvIdorTheme.bodyMediumSize
                    // The theme gives line heights as multiples of the text size.
                    lineHeightMode: Text.FixedHeight
                    lineHeight: RoruvIdorTheme.bodyMediumSize * RoruvIdorTheme.bodyMediumLineHeight
                    color: RoruvIdorTheme.appMuted
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                LoginModeTabs {
                    Layout.fillWidth: true
                    providerMode: page.providerMode
                    onModeChosen: providerMode => page.providerMode = providerMode
                }

                PasswordSignInFields {
                    id: passwordFields
                    Layout.fillWidth: true
                    visible: !page.providerMode
                    registerMode: page.registerMode
                    passwordShown: page.passwordShown
                    loading: page.loading
                    onSignInRequested: page.signInWithPassword()
                    onRegisterModeRequested: registerMode => page.registerMode = registerMode
                    onPasswordShownRequested: shown => page.passwordShown = shown
                }

                ProviderSignInFields {
                    Layout.fillWidth: true
                    visible: page.providerMode
                    providers: page.providers
                    providersArrived: page.providersArrived
                    selectedProvider: page.selectedProvider
                    loading: page.loading
                    busyProviderId: page.busyProviderId
                    onProviderSelected: provider => page.selectedProvider = provider
                    onProviderSignInRequested: provider => page.signInWithProvider(provider)
                }

                ProviderApprovalCode {
                    objectName: "login-provider-approval"
                    codeObjectName: "login-provider-code"
                    cancelObjectName: "login-provider-cancel"
                    Layout.fillWidth: true
                    visible: SessionBackend.oauthPolling
                    code: SessionBackend.oauthUserCode
                    onCancelRequested: SessionBackend.cancelOAuthSignIn()
                }

                LoginErrorBox {
                    Layout.fillWidth: true
                    visible: SessionBackend.errorText.length > 0
                    message: SessionBackend.errorText
                }
            }
        }
    }
}
