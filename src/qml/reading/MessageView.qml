import QtQuick
import QtQuick.Controls
import RoruvIdor

// The scrolling part of the pane. One list: the header, sender and security panels above, one row per
// body piece (built only when it comes on screen, so a body with thousands of links stays quick), and
// the attachments and actions below.
ListView {
    id: view

    property bool compact: false
    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message
    readonly property real sidePadding: compact ? 16 : 24
    readonly property real contentWidth: width - leftMargin - rightMargin
    readonly property string messageId: message ? message.id : ""
    // A newly opened message shows its top, also while its parts arrive and the header above the body
    // changes height (the list keeps its position, not its top, when the header does); once the user
    // scrolls, the view stays where they put it.
    property bool keepTop: true

    signal replyRequested(bool all)
    signal forwardRequested
    signal reportRequested

    objectName: "mail-detail-scroll"
    clip: true
    leftMargin: sidePadding
    rightMargin: sidePadding
    topMargin: compact ? 14 : 20
    bottomMargin: 28
    boundsBehavior: Flickable.StopAtBounds
    model: document.body
    ScrollBar.vertical: ScrollBar {
        onPressedChanged: if (pressed)
            view.keepTop = false
    }

    // The top margin included (positionViewAtBeginning leaves it out).
    function showTop() {
        contentY = originY - topMargin;
    }

    onMessageIdChanged: {
        keepTop = true;
        showTop();
    }
    onMovementStarted: keepTop = false
    // After the list has placed its header anew, not while it does.
    onOriginYChanged: if (keepTop)
        showTopLater.restart()

    Timer {
        id: showTopLater
        interval: 0
        // The user may have scrolled since it was started.
        onTriggered: if (view.keepTop)
            view.showTop()
    }

    header: MessageHeader {
        document: view.document
        width: view.contentWidth
        compact: view.compact
        onReplyRequested: view.replyRequested(false)
        onForwardRequested: view.forwardRequested()
    }

    delegate: BodySegment {
        width: view.contentWidth
        confirmExternalLinks: ReaderBackend.confirmExternalLinks
        blockRemoteImages: ReaderBackend.blockRemoteImages
        heldBack: view.document.imagesHeldBack
        onImageAllowed: row => view.document.body.allowImage(row)
    }

    footer: Column {
        width: view.contentWidth
        topPadding: 0

        Item {
            width: 1
            height: 22
            visible: attachments.visible
        }

        AttachmentPanel {
            document: view.document
            id: attachments
            width: parent.width
            attachments: view.message ? view.message.attachments : []
            visible: attachments.attachments.length > 0
        }

        Item {
            width: 1
            height: 28
        }

        MailActions {
            document: view.document
            width: parent.width
            compact: view.compact
            onReplyRequested: all => view.replyRequested(all)
            onForwardRequested: view.forwardRequested()
            onReportRequested: view.reportRequested()
        }
    }
}
