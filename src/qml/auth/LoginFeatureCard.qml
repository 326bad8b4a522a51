import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One promise of the brand panel: a round icon badge in the card's colour, a title and a description.
Rectangle {
    id: card

    property string icon
    property color accent
    property string title
    property string description

    implicitHeight: row.implicitHeight + 36
    radius: RoruvIdorTheme.cardRadius
    color: RoruvIdorTheme.appSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 18
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: 22
            color: RoruvIdorTheme.softAccent(card.accent)

            AppIcon {
                anchors.centerIn: parent
                name: card.icon
                size: 24
                color: card.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.weight: Font.Normal
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: card.description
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
        }
    }
}
