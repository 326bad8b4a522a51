import QtQuick
import RoruvIdor

// One row of the body: selectable plain text, a link button or a picture block, by the row's kind.
Loader {
    id: segment

    required property int kind
    required property string text
    required property string key
    required property bool loadAllowed
    required property int index
    property bool confirmExternalLinks: true
    property bool blockRemoteImages: true
    property bool heldBack: false

    // The user allowed the picture of this row.
    signal imageAllowed(int row)

    sourceComponent: kind === SegmentKind.Link ? linkRow : kind === SegmentKind.Image ? imageRow : textRow

    Component {
        id: textRow

        Item {
            implicitHeight: bodyText.implicitHeight + 2

            TextEdit {
                id: bodyText
                width: parent.width
                text: segment.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: RoruvIdorTheme.bodyMediumSize
                color: RoruvIdorTheme.text
                selectionColor: RoruvIdorTheme.selectionTint
                selectedTextColor: RoruvIdorTheme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text

                // A TextEdit has no line height of its own: its document's blocks get it.
                property TextBlockLineHeight lineHeight: TextBlockLineHeight {
                    document: bodyText.textDocument
                    factor: RoruvIdorTheme.messageBodyLineHeight
                }
            }
        }
    }

    Component {
        id: linkRow

        Item {
            implicitHeight: link.implicitHeight + 8

            ExternalLinkButton {
                id: link
                y: 4
                maximumWidth: parent.width
                objectName: segment.key
                url: segment.text
                confirmExternalLinks: segment.confirmExternalLinks
            }
        }
    }

    Component {
        id: imageRow

        Item {
            implicitHeight: block.implicitHeight + 16

            // By its address: the picture block brings the graphical effects module, which then loads
            // with the first picture of a body rather than with every message.
            Loader {
                id: block
                y: 8
                width: parent.width
                source: Qt.resolvedUrl("RemoteImageBlock.qml")
            }
            Binding {
                target: block.item
                property: "url"
                value: segment.text
            }
            Binding {
                target: block.item
                property: "imageKey"
                value: segment.key
            }
            Binding {
                target: block.item
                property: "blockRemoteImages"
                value: segment.blockRemoteImages
            }
            Binding {
                target: block.item
                property: "heldBack"
                value: segment.heldBack
            }
            Binding {
                target: block.item
                property: "loadAllowed"
                value: segment.loadAllowed
            }
            Connections {
                target: block.item
                ignoreUnknownSignals: true
                function onAllowRequested() {
                    segment.imageAllowed(segment.index)
                }
            }
        }
    }
}
