import QtQuick
import QtQuick.Controls
import RoruvIdor

// The two language segments. The selected one (English for "en", Chinese for anything else) sits on
// the surface colour with a check mark; pressing a segment reports its language code.
SegmentedControl {
    // The language code of the locale shown as selected.
    property string languageCode: "en"

    signal languageChosen(string code)

    // Chinese reads the same in both languages.
    segments: [
        { text: qsTr("English"), objectName: "language-segment-en" },
        { text: "中文", objectName: "language-segment-zh" }
    ]
    currentIndex: LoginPageLogic.selectedLanguageSegment(languageCode)
    checkMarks: true
    onActivated: index => languageChosen(LoginPageLogic.languageCodeForSegment(index))
}
