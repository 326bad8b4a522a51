import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The brand mark, the product name and the language toggle: on one row in the wide layout; in the
// compact one the toggle goes below the name row, aligned right.
ColumnLayout {
    id: header

    property bool compact: false
    property string languageCode: "en"

    signal languageChosen(string code)

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 14

        BrandMark {
            size: 52
        }
        Text {
            Layout.fillWidth: true
            text: "RoruvIdor"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 24
            font.weight: Font.Normal
            color: RoruvIdorTheme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        LanguageToggle {
            objectName: "login-language-toggle"
            visible: !header.compact
            languageCode: header.languageCode
            onLanguageChosen: code => header.languageChosen(code)
        }
    }

    LanguageToggle {
        objectName: "login-language-toggle-compact"
        Layout.alignment: Qt.AlignRight
        visible: header.compact
        languageCode: header.languageCode
        onLanguageChosen: code => header.languageChosen(code)
    }
}
