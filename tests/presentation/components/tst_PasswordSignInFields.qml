import QtQuick
import QtTest
import RoruvIdor

// The password form on its own: the main button and the register switch say what they do, in the
// language of the state, and follow a switch at once.
TestCase {
    id: testCase
    name: "PasswordSignInFields"
    width: 420
    height: 600
    visible: true
    when: windowShown

    Component {
        id: fieldsComponent
        PasswordSignInFields {
            width: 400
        }
    }

    function cleanup() {
        SessionBackend.setLocale("en")
    }

    function test_buttonTexts_data() {
        return [
            { tag: "sign in, English", registerMode: false, language: "en", main: "Sign in",
              toggle: "Create an email account" },
            { tag: "register, English", registerMode: true, language: "en", main: "Create account",
              toggle: "Already have an account? Sign in" },
            { tag: "sign in, Chinese", registerMode: false, language: "zh", main: "登录",
              toggle: "注册邮箱账号" },
            { tag: "register, Chinese", registerMode: true, language: "zh", main: "注册并登录",
              toggle: "已有账号？去登录" }
        ]
    }

    function test_buttonTexts(data) {
        const fields = createTemporaryObject(fieldsComponent, testCase, { registerMode: data.registerMode })
        verify(fields)
        SessionBackend.setLocale(data.language)
        tryCompare(SessionBackend, "languageCode", data.language)
        compare(findChild(fields, "login-submit-button").text, data.main)
        compare(findChild(fields, "login-register-toggle").text, data.toggle)
    }

    function test_textsFollowASwitchWithoutReloading() {
        const fields = createTemporaryObject(fieldsComponent, testCase, { registerMode: false })
        const button = findChild(fields, "login-submit-button")
        compare(button.text, "Sign in")
        SessionBackend.setLocale("zh")
        tryCompare(button, "text", "登录")
        SessionBackend.setLocale("en")
        tryCompare(button, "text", "Sign in")
    }
}
