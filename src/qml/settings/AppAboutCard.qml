import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// The client's version, the update check and the download of the newest release.
Rectangle {
    id: card

    // The version tag and the download button's text, in the current language.
    property string updateTag
    property string downloadButtonText
    // Empty when there is nothing to download.
    property string downloadUrl

    signal checkRequested
    signal downloadRequested(string url)

    objectName: "about-card"
    implicitHeight: column.implicitHeight + 32
    radius: 18
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingL
        spacing: RoruvIdorTheme.spacingM

        SettingsRow {
            Layout.fillWidth: true
            spaceBelow: 0
            icon: "verified"
            title: qsTr("Current version")
            subtitle: SettingsPanelLogic.clientVersion

            MiniPill {
                objectName: "about-version-tag"
                label: card.updateTag
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 10

            AppButton {
                objectName: "about-check-updates"
                tonal: true
                iconName: "system_update"
                text: qsTr("Check for updates")
                Accessible.name: text
                onClicked: card.checkRequested()
            }
            AppButton {
                objectName: "about-download"
                visible: card.downloadUrl.length > 0
                highlighted: true
                iconName: "download"
                text: card.downloadButtonText
                Accessible.name: text
                onClicked: card.downloadRequested(card.downloadUrl)
            }
        }
    }
}
