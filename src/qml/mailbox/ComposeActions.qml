import QtQuick
import QtQuick.Layouts
import RoruvIdor

// Cancel, "Save draft" and "Send" of one draft, in one row or, on a narrow window, cancel above the two
// others. The composer around them decides what each does.
GridLayout {
    id: actions

    required property DraftDocument draft
    property bool stacked: false

    signal cancelRequested
    signal saveRequested
    signal sendRequested

    objectName: stacked ? "compose-mobile-actions" : "compose-actions"
    columns: stacked ? 2 : 4
    columnSpacing: RoruvIdorTheme.spacingS
    rowSpacing: RoruvIdorTheme.spacingXs

    Item {
        visible: !actions.stacked
        Layout.fillWidth: true
    }
    AppButton {
        objectName: "compose-cancel"
        Layout.columnSpan: actions.stacked ? 2 : 1
        Layout.alignment: Qt.AlignRight
        Layout.rightMargin: RoruvIdorTheme.spacingM
        flat: true
        text: qsTr("Cancel")
        Accessible.name: text
        onClicked: actions.cancelRequested()
    }
    AppButton {
        objectName: "compose-save-draft-action"
        Layout.fillWidth: actions.stacked
        Layout.leftMargin: actions.stacked ? RoruvIdorTheme.spacingM : 0
        Layout.bottomMargin: RoruvIdorTheme.spacingM
        enabled: actions.draft.canSave && !actions.draft.finishing
        tonal: true
        iconName: "save"
        text: qsTr("Save draft")
        Accessible.name: text
        onClicked: actions.saveRequested()
    }
    AppButton {
        objectName: "compose-send-action"
        Layout.fillWidth: actions.stacked
        Layout.rightMargin: RoruvIdorTheme.spacingM
        Layout.bottomMargin: RoruvIdorTheme.spacingM
        enabled: actions.draft.canSend && !actions.draft.finishing
        highlighted: true
        iconName: "send"
        text: qsTr("Send")
        Accessible.name: text
        onClicked: actions.sendRequested()
    }
}
