import QtQuick
import QtQuick.Controls
import RoruvIdor

// Password or provider sign-in, as two tabs of equal width; the highlight slides to the selected one.
Rectangle {
    id: tabs

    property bool providerMode: false
    readonly property int selectedTab: LoginPageLogic.selectedModeTab(providerMode)

    signal modeChosen(bool providerMode)

    // Inline components do not see the ids around them: the tabs set `selected` and handle clicks.
    component Tab: AbstractButton {
        id: tab

        property string iconName
        property bool selected: false

        Accessible.role: Accessible.PageTab
        Accessible.name: text

        background: null
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 6

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: tab.iconName
                    size: 18
                    color: tab.selected ? RoruvIdorTheme.primary : RoruvIdorTheme.appMuted
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: tab.text
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: tab.selected ? RoruvIdorTheme.text : RoruvIdorTheme.appMuted
                }
            }
        }
    }

    implicitHeight: 48
    radius: RoruvIdorTheme.chipRadius
    color: RoruvIdorTheme.chipBackground
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    Rectangle {
        y: 4
        x: 4 + tabs.selectedTab * (tabs.width - 8) / 2
        width: (tabs.width - 8) / 2
        height: tabs.height - 8
        radius: RoruvIdorTheme.chipRadius - 3
        color: RoruvIdorTheme.selectionTint
        border.width: 1
        border.color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)

        Behavior on x {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
    }

    Row {
        x: 4
        y: 4

        Tab {
            objectName: "login-mode-password"
            width: (tabs.width - 8) / 2
            height: tabs.height - 8
            selected: tabs.selectedTab === 0
            iconName: "vpn_key"
            text: qsTr("Password")
            onClicked: tabs.modeChosen(LoginPageLogic.providerModeForTab(0))
        }
        Tab {
            objectName: "login-mode-provider"
            width: (tabs.width - 8) / 2
            height: tabs.height - 8
            selected: tabs.selectedTab === 1
            iconName: "verified_user"
            text: qsTr("Provider")
            onClicked: tabs.modeChosen(LoginPageLogic.providerModeForTab(1))
        }
    }
}
