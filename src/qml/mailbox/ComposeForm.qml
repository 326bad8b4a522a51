import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The fields of one draft, for the in-window dialog and a composer window alike: recipient with its
// suggestions, subject, the secure links to insert, the body, the attachments and the risk preview. What
// is typed goes into the draft at once.
ColumnLayout {
    id: form

    required property DraftDocument draft
    // A window of its own gives the body the height it has to spare; the dialog keeps 5 to 8 lines.
    property real bodyMinimumHeight: 0
    // A reply goes to whom the backend knows, under the subject of its message: both are shown only.
    readonly property bool answering: draft.kind === DraftDocument.Reply || draft.kind === DraftDocument.ReplyAll

    spacing: RoruvIdorTheme.spacingS

    AppTextField {
        id: toField
        objectName: "compose-to"
        text: form.draft.to
        onTextChanged: form.draft.to = text
        readOnly: form.answering
        Layout.fillWidth: true
        icon: "person_outline"
        label: qsTr("To")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
    }
    Text {
        visible: !form.draft.hasRecipient && !form.answering
        text: qsTr("Enter a recipient to send.")
        textFormat: Text.PlainText
        font.pixelSize: RoruvIdorTheme.bodySmallSize
        color: RoruvIdorTheme.appMuted
    }
    Flow {
        visible: !form.answering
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
                    form.draft.to = modelData
                    toField.cursorPosition = toField.text.length
                }
            }
        }
    }
    AppTextField {
        id: subjectField
        objectName: "compose-subject"
        text: form.draft.subject
        onTextChanged: form.draft.subject = text
        readOnly: form.draft.kind !== DraftDocument.New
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
                    form.draft.body = ComposerBackend.bodyWithSecureLink(form.draft.body, linkRow.modelData.fileId)
                    bodyField.cursorPosition = bodyField.text.length
                }
            }
        }
    }

    ScrollView {
        Layout.fillWidth: true
        // 5 to 8 lines, or the height given; a longer text scrolls.
        Layout.preferredHeight: Math.max(form.bodyMinimumHeight,
                                         Math.min(Math.max(bodyField.implicitHeight, bodyField.heightFor(5)),
                                                  bodyField.heightFor(8)))
        AppTextArea {
            id: bodyField
            objectName: "compose-body"
            text: form.draft.body
            onTextChanged: form.draft.body = text
            label: qsTr("Message body")
        }
    }
    Text {
        visible: !form.draft.hasBody && form.draft.kind === DraftDocument.New
        text: qsTr("Write a message before sending.")
        textFormat: Text.PlainText
        font.pixelSize: RoruvIdorTheme.bodySmallSize
        color: RoruvIdorTheme.appMuted
    }
    Text {
        visible: !form.draft.canSave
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
            enabled: !form.draft.picking
            iconName: form.draft.picking ? "" : "attach_file"
            text: qsTr("Attachments")
            Accessible.name: text
            onClicked: form.draft.pickAttachment()
            BusyIndicator {
                visible: form.draft.picking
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
            enabled: !form.draft.analyzing
            iconName: form.draft.analyzing ? "" : "search"
            text: qsTr("Analyze risk")
            Accessible.name: text
            onClicked: form.draft.analyze()
            BusyIndicator {
                visible: form.draft.analyzing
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
        visible: form.draft.oversizedFileName.length > 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: qsTr("%1 does not fit in one message with the other attachments (32 MB at most, Base64 included). Send it with \"Large attachment\" as a secure link.").arg(form.draft.oversizedFileName)
        color: RoruvIdorTheme.danger
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Text {
        objectName: "compose-message-too-large"
        visible: form.draft.tooLargeToSend
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: qsTr("The attachments are too large for one message (32 MB at most, Base64 included). Send large files with \"Large attachment\" as a secure link.")
        color: RoruvIdorTheme.danger
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Repeater {
        model: form.draft.attachments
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
                onClicked: form.draft.removeAttachment(attachmentRow.index)
                contentItem: AppIcon {
                    name: "close"
                    size: 18
                    color: RoruvIdorTheme.appMuted
                }
            }
        }
    }

    Text {
        visible: form.draft.analysisFailed
        text: qsTr("Unable to analyze this draft")
        textFormat: Text.PlainText
        color: RoruvIdorTheme.danger
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Rectangle {
        objectName: "compose-risk-preview"
        visible: form.draft.hasPreview
        Layout.fillWidth: true
        implicitHeight: preview.implicitHeight + 2 * RoruvIdorTheme.spacingM
        radius: RoruvIdorTheme.cardRadius
        color: RoruvIdorTheme.softAccent(form.draft.previewColor)
        ColumnLayout {
            id: preview
            anchors.fill: parent
            anchors.margins: RoruvIdorTheme.spacingM
            spacing: RoruvIdorTheme.spacingXs
            RowLayout {
                AppIcon {
                    name: "shield"
                    size: 18
                    color: form.draft.previewColor
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Compose risk preview")
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                    color: RoruvIdorTheme.text
                }
                Text {
                    text: form.draft.previewRiskLevel + " " + form.draft.previewScamScore
                    textFormat: Text.PlainText
                    color: form.draft.previewColor
                }
            }
            Text {
                text: qsTr("Spam score") + ": " + form.draft.previewSpamScore + " · "
                      + qsTr("Trust score") + ": " + form.draft.previewTrustScore
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
            Repeater {
                model: form.draft.previewLines
                RowLayout {
                    id: reasonRow
                    required property string modelData
                    Layout.fillWidth: true
                    Text {
                        Layout.alignment: Qt.AlignTop
                        text: "•"
                        color: form.draft.previewColor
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
