import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// One provider as a full-width button: a round badge with the label's first character, the label, the
// hint and "Open official sign-in page", and at the end a progress circle while busy or an open-in-new
// icon (accent for a provider whose sign-in can be awaited, muted otherwise). Pressing it calls
// `pressAction` with the provider, enabled or not; without one, or while `loading`, it is disabled.
AbstractButton {
    id: button

    // An OAuthProviderOption, or an object with its keys.
    property var provider: null
    property bool busy: false
    property bool loading: false
    // function (provider); null disables the button.
    property var pressAction: null

    readonly property string providerLabel: provider ? provider.label : ""
    readonly property string providerHint: provider ? provider.emailHint : ""
    readonly property bool providerEnabled: provider ? provider.enabled : false

    enabled: LoginPageLogic.providerButtonEnabled(pressAction != null, loading)
    implicitWidth: 320
    implicitHeight: Math.max(RoruvIdorTheme.outlinedButtonMinHeight, row.implicitHeight + 24)
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: providerLabel
    Accessible.description: subtitle.text
    onClicked: {
        if (pressAction)
            pressAction.call(null, provider)
    }

    background: Rectangle {
        radius: RoruvIdorTheme.buttonRadius
        color: button.hovered || button.down ? RoruvIdorTheme.selectionTint : RoruvIdorTheme.appSurface
        border.width: 1
        border.color: button.activeFocus ? RoruvIdorTheme.primary : RoruvIdorTheme.appDivider
        opacity: button.enabled ? 1 : 0.6
    }

    contentItem: Item {
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 12

            Rectangle {
                objectName: "oauth-provider-badge"
                Layout.preferredWidth: 38
                Layout.preferredHeight: 38
                radius: 19
                color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)

                Text {
                    objectName: "oauth-provider-badge-text"
                    anchors.centerIn: parent
                    text: LoginPageLogic.providerBadge(button.providerLabel)
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: RoruvIdorTheme.primary
                    Accessible.ignored: true
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    text: button.providerLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.weight: Font.Normal
                    color: RoruvIdorTheme.text
                    // The button's name and description say these two lines.
                    Accessible.ignored: true
                }
                Text {
                    id: subtitle
                    objectName: "oauth-provider-subtitle"
                    Layout.fillWidth: true
                    text: button.providerHint.length > 0
                          ? button.providerHint + " · " + qsTr("Open official sign-in page")
                          : qsTr("Open official sign-in page")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: RoruvIdorTheme.appMuted
                    Accessible.ignored: true
                }
            }

            Item {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24

                BusyIndicator {
                    objectName: "oauth-provider-progress"
                    anchors.fill: parent
                    padding: 0
                    visible: button.busy
                    running: button.busy
                }
                AppIcon {
                    objectName: "oauth-provider-open-icon"
                    anchors.centerIn: parent
                    visible: !button.busy
                    name: "open_in_new"
                    size: 20
                    color: LoginPageLogic.providerIconColor(button.providerEnabled, RoruvIdorTheme.primary,
                                                            RoruvIdorTheme.appMuted)
                }
            }
        }
    }
}
