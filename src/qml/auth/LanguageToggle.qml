import QtQuick
import QtQuick.Controls
import RoruvIdor

// The two language segments. The selected one (English for "en", Chinese for anything else) sits on
// the surface colour with a check mark; pressing a segment reports its language code.
Rectangle {
    id: languageToggle

    // The language code of the locale shown as selected.
    property string languageCode: "en"
    readonly property int selectedSegment: LoginPageLogic.selectedLanguageSegment(languageCode)
    readonly property Item selectedItem: [english, chinese][selectedSegment]

    signal languageChosen(string code)

    // Inline components do not see the ids around them: the toggle sets `selected` and handles clicks.
    component Segment: AbstractButton {
        id: segment

        property bool selected: false

        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        implicitWidth: label.implicitWidth + (check.visible ? check.width + 4 : 0) + 24
        Accessible.role: Accessible.RadioButton
        Accessible.checked: selected
        Accessible.name: text

        background: null
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 4

                AppIcon {
                    id: check
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    size: 16
                    color: RoruvIdorTheme.primary
                    visible: segment.selected
                }
                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: segment.selected ? RoruvIdorTheme.text : RoruvIdorTheme.appMuted
                }
            }
        }
    }

    implicitWidth: segments.implicitWidth + 8
    implicitHeight: 40
    radius: RoruvIdorTheme.chipRadius
    color: RoruvIdorTheme.chipBackground
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    // The highlight slides under the selected segment.
    Rectangle {
        y: 4
        height: parent.height - 8
        x: segments.x + languageToggle.selectedItem.x
        width: languageToggle.selectedItem.width
        radius: RoruvIdorTheme.chipRadius - 3
        color: RoruvIdorTheme.appSurface
        border.width: 1
        border.color: RoruvIdorTheme.appDivider

        Behavior on x {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
        Behavior on width {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
    }

    Row {
        id: segments
        x: 4
        y: 4
        height: parent.height - 8

        Segment {
            id: english
            objectName: "language-segment-en"
            selected: languageToggle.selectedSegment === 0
            text: qsTr("English")
            onClicked: languageToggle.languageChosen(LoginPageLogic.languageCodeForSegment(0))
        }
        // The same text in both languages.
        Segment {
            id: chinese
            objectName: "language-segment-zh"
            selected: languageToggle.selectedSegment === 1
            text: "中文"
            onClicked: languageToggle.languageChosen(LoginPageLogic.languageCodeForSegment(1))
        }
    }
}
