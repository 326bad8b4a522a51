import QtQuick
import QtTest
import RoruvIdor

TestCase {
    id: testCase
    name: "SharedPieces"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: bodyTextComponent
        BodyText {}
    }
    Component {
        id: bannerComponent
        FeedbackBanner {}
    }
    Component {
        id: segmentedComponent
        SegmentedControl {
            segments: [{ text: "One", objectName: "one" }, { text: "Two", objectName: "two" }]
        }
    }

    // Untrusted text stays text: markup is laid out as typed, and the format cannot be reached from
    // outside to switch rich text on.
    function test_bodyTextNeverRendersMarkup() {
        const markup = "<b>bold</b> <img src='https://example.org/tracker.png'>"
        const text = createTemporaryObject(bodyTextComponent, testCase, { text: markup, width: 300 })
        compare(text.textFormat, undefined)
        compare(text.text, markup)
        const inner = text.children[0]
        compare(inner.textFormat, Text.PlainText)
        // Rich text would draw only "bold"; plain text keeps every character on the line.
        verify(text.contentWidth > 150)
    }

    function test_feedbackBannerIsAnAlert_data() {
        return [
            { tag: "error", isError: true, tone: RoruvIdorTheme.error },
            { tag: "notice", isError: false, tone: RoruvIdorTheme.primary }
        ]
    }

    function test_feedbackBannerIsAnAlert(data) {
        const banner = createTemporaryObject(bannerComponent, testCase,
                                             { message: "Unable to sign in", isError: data.isError })
        compare(banner.Accessible.role, Accessible.AlertMessage)
        compare(banner.Accessible.name, "Unable to sign in")
        compare(banner.tone, data.tone)
    }

    function test_segmentedControlReportsTheSegmentPressed() {
        const control = createTemporaryObject(segmentedComponent, testCase, { width: 300 })
        const spy = createTemporaryObject(spyComponent, testCase, { target: control })
        const two = findChild(control, "two")
        verify(two)
        mouseClick(two)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1)
        // The owner decides: nothing is selected by the press alone.
        compare(control.currentIndex, 0)
        compare(findChild(control, "one").Accessible.checked, true)
        compare(two.Accessible.checked, false)
        // The press did not leave the pressed segment on either.
        compare(findChild(control, "one").checked, true)
        compare(two.checked, false)
        mouseClick(findChild(control, "one"))
        compare(findChild(control, "one").checked, true)
    }

    Component {
        id: spyComponent
        SignalSpy {
            signalName: "activated"
        }
    }

    Component {
        id: buttonComponent
        AppButton {}
    }
    Component {
        id: fieldComponent
        AppTextField {}
    }

    // Every kind of button, squeezed into a row narrower than its label, asks for the width of its whole
    // label and icon; an outlined one is at least the theme's outlined height and shows all of it.
    function test_buttonKindsAskForTheirWholeLabel_data() {
        return [
            { tag: "filled", kind: { highlighted: true } },
            { tag: "tonal", kind: { tonal: true } },
            { tag: "outlined", kind: { outlined: true } },
            { tag: "text", kind: { flat: true } }
        ]
    }

    function test_buttonKindsAskForTheirWholeLabel(data) {
        const properties = Object.assign({ text: "Save draft", iconName: "save", width: 30 }, data.kind)
        const button = createTemporaryObject(buttonComponent, testCase, properties)
        const content = button.contentItem
        verify(content.implicitWidth >= 18 + content.spacing + 60,
               "content asks for " + content.implicitWidth)
        verify(button.implicitWidth >= content.implicitWidth + button.leftPadding + button.rightPadding)
        if (data.kind.outlined) {
            verify(button.implicitHeight >= RoruvIdorTheme.outlinedButtonMinHeight)
            compare(button.background.height, button.height)
            compare(button.background.border.width, 1)
        }
    }

    // The field's label stays once text is typed, moves above it, and is the field's name; focus draws
    // the outline in the primary colour, 1.5 wide.
    function test_textFieldKeepsItsLabel() {
        const field = createTemporaryObject(fieldComponent, testCase, { label: "Domain", icon: "domain", width: 300 })
        compare(field.Accessible.name, "Domain")
        verify(!field.labelFloats)
        field.forceActiveFocus()
        verify(field.labelFloats)
        compare(field.background.border.width, RoruvIdorTheme.focusedBorderWidth)
        compare(field.background.border.color, RoruvIdorTheme.primary)
        field.text = "bank.example"
        field.focus = false
        verify(field.labelFloats)
        compare(field.background.border.width, 1)
        let shown = false
        for (let i = 0; i < field.background.children.length; ++i) {
            const child = field.background.children[i]
            if (child.text === "Domain" && child.visible)
                shown = true
        }
        verify(shown, "the label is no longer shown")
    }
}
