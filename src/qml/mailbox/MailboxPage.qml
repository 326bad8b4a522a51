import QtQuick
import QtQuick.Controls
import RoruvIdor

// The main screen: one of three layouts by width, the upload and sync cards above it, each new feedback
// message once, the update offer, the composer and the keyboard shortcuts.
Item {
    id: page

    // Phone only: the detail replaces the list. Held here so that it survives a change of layout.
    property bool showingDetail: false
    readonly property int layout: MailboxLayout.layoutFor(width)
    // Composer windows opened so far: the next one's key.
    property int composersOpened: 0

    objectName: "mailbox-page"

    // A new draft: in a window of its own on a desktop, in the page's dialog on narrower layouts.
    function openCompose() {
        if (page.layout === MailboxUi.Desktop) {
            openComposerWindow(DraftDocument.New, "", "", "", "")
            return
        }
        composer.active = true
        const dialog = composer.item as ComposeDialog
        dialog.openFresh()
    }

    // Every composer window has a draft of its own; each opens as a new one.
    function openComposerWindow(kind, sourceMessageId, to, subject, body) {
        page.composersOpened += 1
        openComposers.append({"draftKey": page.composersOpened, "kind": kind, "sourceMessageId": sourceMessageId,
                              "initialTo": to, "initialSubject": subject, "initialBody": body})
    }
    function forgetComposerWindow(draftKey) {
        for (let i = 0; i < openComposers.count; ++i) {
            if (openComposers.get(i).draftKey === draftKey) {
                openComposers.remove(i)
                return
            }
        }
    }

    ListModel {
        id: openComposers
    }
    Instantiator {
        model: openComposers
        delegate: ComposerWindow {
            id: composerWindow
            // Given up after the window's own closing has finished.
            onFinished: Qt.callLater(page.forgetComposerWindow, composerWindow.draftKey)
        }
    }

    // A draft asked for from outside (a mailto: address) opens once this page is up and nothing else is
    // being written; until then it waits in ComposerBackend.
    function openRequestedDraft() {
        if (!ComposerBackend.requestWaiting || ComposerBackend.draft.hasContent)
            return
        composer.active = true
        const dialog = composer.item as ComposeDialog
        if (dialog.visible)
            return
        dialog.openRequested()
    }

    Component.onCompleted: openRequestedDraft()

    // A message in a window of its own; asking again for one already open brings its window forward. A
    // phone has no windows.
    function openMessageWindow(messageId) {
        if (page.layout === MailboxUi.Phone || messageId.length === 0)
            return
        for (let i = 0; i < openWindows.count; ++i) {
            if (openWindows.get(i).messageId === messageId) {
                const shown = messageWindows.objectAt(i) as MessageWindow
                shown.raise()
                shown.requestActivate()
                return
            }
        }
        openWindows.append({"messageId": messageId})
    }
    function forgetMessageWindow(messageId) {
        for (let i = 0; i < openWindows.count; ++i) {
            if (openWindows.get(i).messageId === messageId) {
                openWindows.remove(i)
                return
            }
        }
    }

    ListModel {
        id: openWindows
    }
    Instantiator {
        id: messageWindows
        model: openWindows
        delegate: MessageWindow {
            id: messageWindow
            // Given up after the window's own closing has finished.
            onFinished: Qt.callLater(page.forgetMessageWindow, messageWindow.messageId)
            onDraftRequested: (kind, messageId, to, subject, body) => page.openComposerWindow(kind, messageId, to,
                                                                                              subject, body)
        }
    }

    // Built once the page has its size: a page created before its parent is laid out has no width yet,
    // and choosing by that would build the phone layout only to replace it at once. Each layout is loaded
    // by its address, so that the types of the two not shown are not even loaded.
    Loader {
        id: layoutLoader
        anchors.fill: parent
        // From the width itself: page.layout may not have followed a new width yet when this is
        // evaluated, and the phone layout would be built on the way.
        source: {
            if (page.width <= 0)
                return ""
            const layout = MailboxLayout.layoutFor(page.width)
            return layout === MailboxUi.Desktop ? Qt.resolvedUrl("DesktopMailbox.qml")
                 : layout === MailboxUi.Tablet ? Qt.resolvedUrl("TabletMailbox.qml")
                                               : Qt.resolvedUrl("MobileMailbox.qml")
        }
        onLoaded: {
            if (MailboxLayout.layoutFor(page.width) !== MailboxUi.Phone)
                return
            const phone = item as MobileMailbox
            phone.showingDetail = Qt.binding(() => page.showingDetail)
        }
    }
    // Every layout asks for the composer; the phone layout also opens and closes its detail. Not a cast
    // to each layout: naming a layout's type loads it.
    Connections {
        target: layoutLoader.item
        ignoreUnknownSignals: true
        function onComposeRequested() {
            page.openCompose()
        }
        function onOpenDetail() {
            page.showingDetail = true
        }
        function onCloseDetail() {
            page.showingDetail = false
        }
        function onWindowRequested(messageId) {
            page.openMessageWindow(messageId)
        }
        function onDraftRequested(kind, messageId, to, subject, body) {
            page.openComposerWindow(kind, messageId, to, subject, body)
        }
    }

    // The cards of running work, stacked at the bottom left; one that is not shown takes no room.
    Column {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 18
        spacing: RoruvIdorTheme.spacingS

        UploadProgressOverlay {
            windowWidth: page.width
        }
        SyncProgressOverlay {
            windowWidth: page.width
        }
    }

    FeedbackSnackBar {
        id: snackBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 18
    }

    // The composer, the update offer and the shortcut help are built when first opened, and loaded by
    // their addresses so that their types wait too: most launches open none of them.
    Loader {
        id: composer
        active: false
        source: Qt.resolvedUrl("ComposeDialog.qml")
    }
    Binding {
        target: composer.active ? composer.item as ComposeDialog : null
        property: "windowWidth"
        value: page.width
    }
    Connections {
        target: composer.active ? composer.item as ComposeDialog : null
        function onClosed() {
            page.openRequestedDraft()
        }
    }

    Loader {
        id: updateDialog
        active: false
        source: Qt.resolvedUrl("UpdateDialog.qml")
    }

    Connections {
        target: ComposerBackend
        function onRequestsChanged() {
            page.openRequestedDraft()
        }
    }
    // The dialog's draft was sent, saved or dropped.
    Connections {
        target: ComposerBackend.draft
        function onContentChanged() {
            page.openRequestedDraft()
        }
    }

    Connections {
        target: MailboxBackend
        function onFeedbackShown(text, isError) {
            snackBar.show(text, isError)
        }
        function onUpdateOffered(latestVersion) {
            // After the current frame, and only while the page is still on screen.
            // qmllint disable
            Qt.callLater(function () {
                if (!page.visible)
                    return
                updateDialog.active = true
                const dialog = updateDialog.item as UpdateDialog
                dialog.offer(latestVersion)
            })
            // qmllint enable
        }
    }

    MailboxShortcuts {
        onComposeRequested: page.openCompose()
        onHelpRequested: {
            helpOverlay.active = true
            const dialog = helpOverlay.item as ShortcutHelpOverlay
            dialog.open()
        }
        onBackRequested: page.showingDetail = false
        onMessageOpened: if (page.layout === MailboxUi.Phone) page.showingDetail = true
        onWindowRequested: messageId => page.openMessageWindow(messageId)
    }

    Loader {
        id: helpOverlay
        active: false
        source: Qt.resolvedUrl("ShortcutHelpOverlay.qml")
    }
}
