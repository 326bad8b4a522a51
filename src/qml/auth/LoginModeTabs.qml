import QtQuick
import QtQuick.Controls
import RoruvIdor

// Password or provider sign-in, as two tabs of equal width; the highlight slides to the selected one.
SegmentedControl {
    property bool providerMode: false

    signal modeChosen(bool providerMode)

    segments: [
        { text: qsTr("Password"), icon: "vpn_key", objectName: "login-mode-password" },
        { text: qsTr("Provider"), icon: "verified_user", objectName: "login-mode-provider" }
    ]
    currentIndex: LoginPageLogic.selectedModeTab(providerMode)
    equalWidths: true
    implicitHeight: 48
    segmentRole: Accessible.PageTab
    textSize: RoruvIdorTheme.bodyMediumSize
    highlightColor: RoruvIdorTheme.selectionTint
    highlightBorderColor: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
    onActivated: index => modeChosen(LoginPageLogic.providerModeForTab(index))
}
