import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Language, theme and the two security switches. Reports what the user chose; never writes state.
Rectangle {
    id: panel

    property string languageCode: "en"
    property int themePreference: Theme.System
    property bool blockRemoteImages: true
    property bool confirmExternalLinks: true

    signal languageChosen(string code)
    signal themeChosen(int preference)
    signal blockRemoteImagesToggled(bool value)
    signal confirmExternalLinksToggled(bool value)

    objectName: "preferences-panel-card"
    implicitHeight: column.implicitHeight + 32
    radius: 18
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    component Label: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.Medium
        color: RoruvIdorTheme.text
    }

    component SwitchRow: AppSwitchDelegate {
        id: switchRow

        property string subtitle

        Layout.fillWidth: true
        leftPadding: 0
        rightPadding: 0
        Accessible.name: text
        Accessible.description: subtitle
        contentItem: Column {
            rightPadding: switchRow.indicator.width + 8
            spacing: 2

            Text {
                width: parent.width - parent.rightPadding
                text: switchRow.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: RoruvIdorTheme.listTitleSize
                color: RoruvIdorTheme.text
            }
            Text {
                width: parent.width - parent.rightPadding
                text: switchRow.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: RoruvIdorTheme.listSubtitleSize
                color: RoruvIdorTheme.appMuted
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingL
        spacing: 0

        Label {
            text: qsTr("Language")
        }
        LanguageToggle {
            objectName: "preferences-language-toggle"
            Layout.topMargin: 10
            languageCode: panel.languageCode
            onLanguageChosen: code => panel.languageChosen(code)
        }
        Label {
            Layout.topMargin: 14
            text: qsTr("Theme")
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 10

            Repeater {
                model: [{
                        "preference": Theme.Light,
                        "name": "light",
                        "icon": "light_mode"
                    }, {
                        "preference": Theme.Dark,
                        "name": "dark",
                        "icon": "dark_mode"
                    }, {
                        "preference": Theme.System,
                        "name": "system",
                        "icon": "laptop"
                    }]

                delegate: AppButton {
                    id: chip

                    required property var modelData
                    readonly property bool selected: panel.themePreference === chip.modelData.preference

                    objectName: "theme-" + chip.modelData.name
                    checkable: false
                    flat: true
                    text: SettingsBackend.themeLabels[chip.modelData.preference] ?? ""
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: selected
                    Accessible.name: text
                    onClicked: panel.themeChosen(chip.modelData.preference)

                    background: Rectangle {
                        radius: RoruvIdorTheme.chipRadius
                        color: chip.selected ? RoruvIdorTheme.selectionTint : RoruvIdorTheme.chipBackground
                        border.width: 1
                        border.color: chip.selected ? RoruvIdorTheme.primary : RoruvIdorTheme.appDivider
                    }
                    contentItem: Row {
                        spacing: 6

                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: chip.selected ? "check" : chip.modelData.icon
                            size: 18
                            color: chip.selected ? RoruvIdorTheme.primary : RoruvIdorTheme.appMuted
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.text
                            textFormat: Text.PlainText
                            font.pixelSize: RoruvIdorTheme.bodyMediumSize
                            color: RoruvIdorTheme.text
                        }
                    }
                }
            }
        }
        Label {
            Layout.topMargin: 14
            text: qsTr("Security Preferences")
        }
        SwitchRow {
            objectName: "preferences-block-remote-images"
            Layout.topMargin: RoruvIdorTheme.spacingXs
            text: qsTr("Block remote images")
            subtitle: qsTr("Keep external tracking pixels from loading automatically.")
            checked: panel.blockRemoteImages
            onToggled: panel.blockRemoteImagesToggled(checked)
        }
        SwitchRow {
            objectName: "preferences-confirm-external-links"
            text: qsTr("Confirm external links")
            subtitle: qsTr("Ask before opening links outside RoruvIdor.")
            checked: panel.confirmExternalLinks
            onToggled: panel.confirmExternalLinksToggled(checked)
        }
    }
}
