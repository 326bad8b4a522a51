import QtQuick
import RoruvIdor

// The controller's error feedback in a red box, in the language shown now.
FeedbackBanner {
    objectName: "login-error-box"
    textObjectName: "login-error-text"
    isError: true
}
