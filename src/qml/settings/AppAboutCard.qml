import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// The client's version, the update check and the download of the newest release.
Rectangle {
    id: card

    property bool updateAvailable: false
    property string latestVersion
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
        anchors.margins: 16
        spacing: 12

        SettingsRow {
            Layout.fillWidth: true
            icon: "verified"
            title: qsTr("Current version")
            subtitle: SettingsPanelLogic.clientVersion

            MiniPill {
                objectName: "about-version-tag"
                label: {
                    AppTexts.language
                    return SettingsPanelLogic.updateTag(card.updateAvailable, card.latestVersion)
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 10

            Button {
                objectName: "about-check-updates"
                text: qsTr("Check for updates")
                Accessible.name: text
                Material.background: RoruvIdorTheme.selectionTint
                Material.foreground: RoruvIdorTheme.primary
                onClicked: card.checkRequested()
            }
            Button {
                objectName: "about-download"
                visible: card.downloadUrl.length > 0
                highlighted: true
                text: {
                    AppTexts.language
                    return SettingsPanelLogic.downloadButton(card.updateAvailable)
                }
                Accessible.name: text
                onClicked: card.downloadRequested(card.downloadUrl)
            }
        }
    }
}
