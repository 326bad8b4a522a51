import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The provider mode: the chooser of providers and, below it, the button that starts the chosen
// provider's sign-in. A progress circle stands in for the chooser until the list has arrived.
ColumnLayout {
    id: fields

    property var providers: []
    property bool providersArrived: false
    property var selectedProvider: null
    property bool loading: false
    property string busyProviderId: ""
    readonly property var chosenProvider: LoginPageLogic.chosenProvider(providers, selectedProvider)

    signal providerSelected(var provider)
    signal providerSignInRequested(var provider)

    spacing: 14

    BusyIndicator {
        objectName: "login-providers-progress"
        Layout.alignment: Qt.AlignHCenter
        visible: LoginPageLogic.showsProviderProgress(fields.providersArrived)
        running: visible
    }

    Rectangle {
        id: chooserFrame
        Layout.fillWidth: true
        visible: !LoginPageLogic.showsProviderProgress(fields.providersArrived)
        implicitHeight: 58
        radius: RoruvIdorTheme.chipRadius
        color: RoruvIdorTheme.inputFill
        border.width: chooser.activeFocus ? RoruvIdorTheme.focusedBorderWidth : 1
        border.color: chooser.activeFocus ? RoruvIdorTheme.primary : RoruvIdorTheme.appDivider
        opacity: chooser.enabled ? 1 : 0.6

        AppIcon {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "mail"
            size: 20
            color: RoruvIdorTheme.appMuted
        }
        Text {
            x: 48
            y: 8
            text: qsTr("Choose provider")
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: RoruvIdorTheme.appMuted
            // The chooser carries it as its name.
            Accessible.ignored: true
        }

        ComboBox {
            id: chooser
            objectName: "login-provider-chooser"
            anchors.fill: parent
            leftPadding: 48
            topPadding: 22
            flat: true
            enabled: LoginPageLogic.providerChooserEnabled(fields.loading)
            model: LoginPageLogic.providerLabels(fields.providers)
            currentIndex: LoginPageLogic.chooserIndex(fields.providers, fields.selectedProvider)
            font.pixelSize: 15
            font.weight: Font.Normal
            background: null
            // The style's list casts its shadow through a shader effect and tints its entries through a
            // ripple, which the software renderer draws wrongly (see PopupSurface, StateLayer).
            popup.background: PopupSurface {
                radius: RoruvIdorTheme.chipRadius
            }
            delegate: AppMenuItem {
                required property int index
                required property string modelData
                width: ListView.view.width
                text: modelData
                highlighted: chooser.highlightedIndex === index
                hoverEnabled: chooser.hoverEnabled
            }
            Accessible.name: qsTr("Choose provider")
            // The chosen provider as text: the style's disabled text field would reach a screen reader as
            // a nameless edit box inside the chooser.
            contentItem: Text {
                leftPadding: 12
                topPadding: 6
                bottomPadding: 6
                text: chooser.displayText
                textFormat: Text.PlainText
                font: chooser.font
                color: chooser.enabled ? RoruvIdorTheme.text : RoruvIdorTheme.appMuted
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            onActivated: index => fields.providerSelected(fields.providers[index])
        }
    }

    OAuthProviderButton {
        objectName: "login-provider-button"
        Layout.fillWidth: true
        visible: fields.chosenProvider != null
        provider: fields.chosenProvider
        busy: LoginPageLogic.isProviderBusy(fields.loading, fields.busyProviderId, fields.chosenProvider)
        loading: fields.loading
        pressAction: function (provider) {
            fields.providerSignInRequested(provider)
        }
    }
}
