import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The composer. It sends nothing itself: "Send" and "Save draft" close it and hand the trimmed draft to
// the controller through ComposerBackend; a draft that fails comes back here whole.
AppDialog {
    id: dialog

    property real windowWidth: 1000
    readonly property bool stacked: ComposerBackend.stacksActions(windowWidth)
    readonly property bool canSend: ComposerBackend.canSend(toField.text, bodyField.text)
    readonly property bool canSave: ComposerBackend.canSaveDraft(subjectField.text, bodyField.text)
                                    || ComposerBackend.attachmentCount > 0

    function openFresh() {
        openWith("", "", "")
    }

    // A new draft that starts with these texts (a mailto: address); nothing of an earlier dialog stays.
    function openWith(to, subject, body) {
        ComposerBackend.open()
        toField.text = to
        subjectField.text = subject
        bodyField.text = body
        open()
    }

    function reopen(to, subject, body) {
        toField.text = to
        subjectField.text = subject
        bodyField.text = body
        open()
    }

    objectName: "compose-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: qsTr("Compose message")
    width: ComposerBackend.dialogWidth(windowWidth) + leftPadding + rightPadding
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onRejected: ComposerBackend.cancel()

    Connections {
        target: ComposerBackend
        function onReopenRequested(to, subject, body, wasSend) {
            dialog.reopen(to, subject, body)
        }
    }

    contentItem: Flickable {
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            width: ComposerBackend.dialogWidth(dialog.windowWidth)
            spacing: RoruvIdorTheme.spacingS

            AppTextField {
                id: toField
                objectName: "compose-to"
                Layout.fillWidth: true
                icon: "person_outline"
                label: qsTr("To")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            }
            Text {
                visible: !ComposerBackend.hasRecipient(toField.text)
                text: qsTr("Enter a recipient to send.")
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
            Flow {
                Layout.fillWidth: true
                spacing: RoruvIdorTheme.spacingXs
                Repeater {
                    model: ComposerBackend.suggestions(toField.text)
                    AppButton {
                        required property string modelData
                        objectName: "compose-suggestion-" + modelData
                        flat: true
                        iconName: "history"
                        text: modelData
                        Accessible.name: modelData
                        onClicked: {
                            toField.text = modelData
                            toField.cursorPosition = toField.text.length
                        }
                    }
                }
            }
            AppTextField {
                id: subjectField
                objectName: "compose-subject"
                Layout.fillWidth: true
                icon: "subject"
                label: qsTr("Subject")
            }

            Text {
                visible: ComposerBackend.storageFiles.length > 0
                text: qsTr("Secure attachment links")
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                color: RoruvIdorTheme.text
            }
            Repeater {
                model: ComposerBackend.storageFiles
                RowLayout {
                    id: linkRow
                    required property var modelData
                    Layout.fillWidth: true
                    AppIcon {
                        name: "link"
                        size: 18
                        color: RoruvIdorTheme.appMuted
                    }
                    BodyText {
                        Layout.fillWidth: true
                        text: linkRow.modelData.fileName + " · " + linkRow.modelData.sizeText
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    AppButton {
                        flat: true
                        iconName: "link"
                        text: qsTr("Insert link")
                        Accessible.name: text + " " + linkRow.modelData.fileName
                        onClicked: {
                            bodyField.text = ComposerBackend.bodyWithSecureLink(bodyField.text, linkRow.modelData.fileId)
                            bodyField.cursorPosition = bodyField.text.length
                        }
                    }
                }
            }

            ScrollView {
                Layout.fillWidth: true
                // 5 to 8 lines; a longer text scrolls.
                Layout.preferredHeight: Math.min(Math.max(bodyField.implicitHeight, bodyField.heightFor(5)),
                                                 bodyField.heightFor(8))
                AppTextArea {
                    id: bodyField
                    objectName: "compose-body"
                    label: qsTr("Message body")
                }
            }
            Text {
                visible: !ComposerBackend.hasBody(bodyField.text)
                text: qsTr("Write a message before sending.")
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
            Text {
                visible: !dialog.canSave
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("Add a subject, message, or attachment before saving.")
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: RoruvIdorTheme.spacingS
                AppButton {
                    objectName: "compose-add-attachment"
                    Layout.fillWidth: true
                    outlined: true
                    enabled: !ComposerBackend.picking
                    iconName: ComposerBackend.picking ? "" : "attach_file"
                    text: qsTr("Attachments")
                    Accessible.name: text
                    onClicked: ComposerBackend.pickAttachment()
                    BusyIndicator {
                        visible: ComposerBackend.picking
                        running: visible
                        width: 16
                        height: 16
                        padding: 0
                        anchors.left: parent.left
                        anchors.leftMargin: RoruvIdorTheme.spacingM
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                AppButton {
                    objectName: "compose-risk-analyze"
                    Layout.fillWidth: true
                    outlined: true
                    enabled: !ComposerBackend.analyzing
                    iconName: ComposerBackend.analyzing ? "" : "search"
                    text: qsTr("Analyze risk")
                    Accessible.name: text
                    onClicked: ComposerBackend.analyzeRisk(toField.text, subjectField.text, bodyField.text)
                    BusyIndicator {
                        visible: ComposerBackend.analyzing
                        running: visible
                        width: 16
                        height: 16
                        padding: 0
                        anchors.left: parent.left
                        anchors.leftMargin: RoruvIdorTheme.spacingM
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            Text {
                objectName: "compose-attachment-too-large"
                visible: ComposerBackend.oversizedFileName.length > 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: qsTr("%1 does not fit in one message with the other attachments (32 MB at most, Base64 included). Send it with \"Large attachment\" as a secure link.").arg(ComposerBackend.oversizedFileName)
                color: RoruvIdorTheme.danger
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            Text {
                objectName: "compose-message-too-large"
                visible: ComposerBackend.tooLargeToSend
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: qsTr("The attachments are too large for one message (32 MB at most, Base64 included). Send large files with \"Large attachment\" as a secure link.")
                color: RoruvIdorTheme.danger
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            Repeater {
                model: ComposerBackend.attachments
                RowLayout {
                    required property int index
                    id: attachmentRow
                    required property var modelData
                    Layout.fillWidth: true
                    AppIcon {
                        name: "description"
                        size: 18
                        color: RoruvIdorTheme.appMuted
                    }
                    BodyText {
                        Layout.fillWidth: true
                        text: attachmentRow.modelData.fileName
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    Text {
                        text: attachmentRow.modelData.sizeText
                        textFormat: Text.PlainText
                        color: RoruvIdorTheme.appMuted
                    }
                    AppToolButton {
                        Accessible.name: qsTr("Delete") + " " + attachmentRow.modelData.fileName
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Delete")
                        onClicked: ComposerBackend.removeAttachment(attachmentRow.index)
                        contentItem: AppIcon {
                            name: "close"
                            size: 18
                            color: RoruvIdorTheme.appMuted
                        }
                    }
                }
            }

            Text {
                visible: ComposerBackend.analysisFailed
                text: qsTr("Unable to analyze this draft")
                textFormat: Text.PlainText
                color: RoruvIdorTheme.danger
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            Rectangle {
                objectName: "compose-risk-preview"
                visible: ComposerBackend.hasPreview
                Layout.fillWidth: true
                implicitHeight: preview.implicitHeight + 2 * RoruvIdorTheme.spacingM
                radius: RoruvIdorTheme.cardRadius
                color: RoruvIdorTheme.softAccent(ComposerBackend.previewColor)
                ColumnLayout {
                    id: preview
                    anchors.fill: parent
                    anchors.margins: RoruvIdorTheme.spacingM
                    spacing: RoruvIdorTheme.spacingXs
                    RowLayout {
                        AppIcon {
                            name: "shield"
                            size: 18
                            color: ComposerBackend.previewColor
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Compose risk preview")
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            color: RoruvIdorTheme.text
                        }
                        Text {
                            text: ComposerBackend.previewRiskLevel + " " + ComposerBackend.previewScamScore
                            textFormat: Text.PlainText
                            color: ComposerBackend.previewColor
                        }
                    }
                    Text {
                        text: qsTr("Spam score") + ": " + ComposerBackend.previewSpamScore + " · "
                              + qsTr("Trust score") + ": " + ComposerBackend.previewTrustScore
                        textFormat: Text.PlainText
                        font.pixelSize: RoruvIdorTheme.bodySmallSize
                        color: RoruvIdorTheme.appMuted
                    }
                    Repeater {
                        model: ComposerBackend.previewLines
                        RowLayout {
                            id: reasonRow
                            required property string modelData
                            Layout.fillWidth: true
                            Text {
                                Layout.alignment: Qt.AlignTop
                                text: "•"
                                color: ComposerBackend.previewColor
                            }
                            BodyText {
                                Layout.fillWidth: true
                                text: reasonRow.modelData
                                font.pixelSize: RoruvIdorTheme.bodySmallSize
                            }
                        }
                    }
                }
            }
        }
    }

    footer: GridLayout {
        objectName: dialog.stacked ? "compose-mobile-actions" : "compose-actions"
        columns: dialog.stacked ? 2 : 4
        columnSpacing: RoruvIdorTheme.spacingS
        rowSpacing: RoruvIdorTheme.spacingXs

        Item {
            visible: !dialog.stacked
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "compose-cancel"
            Layout.columnSpan: dialog.stacked ? 2 : 1
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: RoruvIdorTheme.spacingM
            flat: true
            text: qsTr("Cancel")
            Accessible.name: text
            onClicked: dialog.reject()
        }
        AppButton {
            objectName: "compose-save-draft-action"
            Layout.fillWidth: dialog.stacked
            Layout.leftMargin: dialog.stacked ? RoruvIdorTheme.spacingM : 0
            Layout.bottomMargin: RoruvIdorTheme.spacingM
            enabled: dialog.canSave
            tonal: true
            iconName: "save"
            text: qsTr("Save draft")
            Accessible.name: text
            onClicked: {
                const draft = [toField.text, subjectField.text, bodyField.text]
                // What the backend would refuse for its size stays here, with a line saying so.
                if (!ComposerBackend.fitsOneMessage(draft[0], draft[1], draft[2]))
                    return
                dialog.close()
                ComposerBackend.saveDraft(draft[0], draft[1], draft[2])
            }
        }
        AppButton {
            objectName: "compose-send-action"
            Layout.fillWidth: dialog.stacked
            Layout.rightMargin: RoruvIdorTheme.spacingM
            Layout.bottomMargin: RoruvIdorTheme.spacingM
            enabled: dialog.canSend
            highlighted: true
            iconName: "send"
            text: qsTr("Send")
            Accessible.name: text
            onClicked: {
                const draft = [toField.text, subjectField.text, bodyField.text]
                if (!ComposerBackend.fitsOneMessage(draft[0], draft[1], draft[2]))
                    return
                dialog.close()
                ComposerBackend.sendMail(draft[0], draft[1], draft[2])
            }
        }
    }
}
