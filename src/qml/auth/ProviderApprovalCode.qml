import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// While a provider sign-in or account connection waits for approval: the short code of this request,
// which the provider's page shows too, the warning to approve only a request started here, and a button
// that stops waiting. An alert for screen readers, so it is read out when it appears.
Card {
    id: card

    // From the backend: plain text only.
    property string code
    property alias codeObjectName: codeText.objectName
    property alias cancelObjectName: cancelButton.objectName

    signal cancelRequested

    implicitHeight: column.implicitHeight + 2 * RoruvIdorTheme.spacingM
    border.color: RoruvIdorTheme.primary
    Accessible.role: Accessible.AlertMessage
    Accessible.name: code.length > 0 ? waiting.text + " " + codeText.Accessible.name + " " + hint.text
                                     : waiting.text + " " + hint.text

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingM
        spacing: RoruvIdorTheme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: RoruvIdorTheme.spacingS

            AppIcon {
                name: "verified_user"
                size: 20
                color: RoruvIdorTheme.primary
            }
            Text {
                id: waiting
                Layout.fillWidth: true
                text: qsTr("Waiting for your approval on the provider's page.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: RoruvIdorTheme.bodyMediumSize
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Text {
            visible: card.code.length > 0
            text: qsTr("Code of this request")
            textFormat: Text.PlainText
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.appMuted
            Accessible.ignored: true
        }
        BodyText {
            id: codeText
            Layout.fillWidth: true
            visible: card.code.length > 0
            text: card.code
            wrapMode: Text.NoWrap
            font.pixelSize: RoruvIdorTheme.titleLargeSize
            font.weight: Font.Bold
            font.letterSpacing: 2
            color: RoruvIdorTheme.primary
            Accessible.name: qsTr("Code of this request: %1").arg(card.code)
        }
        Text {
            id: hint
            Layout.fillWidth: true
            text: qsTr("Only approve a request you have just started yourself.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            font.weight: Font.Medium
            color: RoruvIdorTheme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AppButton {
            id: cancelButton
            Layout.alignment: Qt.AlignRight
            flat: true
            text: qsTr("Stop waiting")
            Accessible.name: text
            onClicked: card.cancelRequested()
        }
    }
}
