import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// The middle column: title and compose, search, filter chips, the visible messages or why there are
// none, and "Load more". The rows follow the backend's model in place, so position and current row
// survive a new state and a new page.
Rectangle {
    id: list

    signal composeRequested
    // Phone only: a message was opened.
    signal messageOpened
    // Desktop and tablet: the message asked for a window of its own.
    signal windowRequested(string messageId)
    // A phone has no windows.
    property bool opensWindows: MailboxLayout.layoutFor(Window.width) !== MailboxUi.Phone

    objectName: "mail-list"
    color: RoruvIdorTheme.appSurface

    function openMessage(messageId) {
        MailboxBackend.selectMessage(messageId)
        list.messageOpened()
    }

    function openMenu(row, messageId, wasRead, position) {
        menu.active = true
        const contextMenu = menu.item as MessageContextMenu
        contextMenu.opensWindows = list.opensWindows
        contextMenu.openFor(row, messageId, wasRead, position)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: RoruvIdorTheme.spacingL
        spacing: RoruvIdorTheme.spacingM

        RowLayout {
            Layout.leftMargin: RoruvIdorTheme.spacingL
            Layout.rightMargin: RoruvIdorTheme.spacingL
            Text {
                Layout.fillWidth: true
                objectName: "mail-list-title"
                text: MailboxBackend.folderTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: RoruvIdorTheme.titleLargeSize
                font.weight: Font.DemiBold
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AppRoundButton {
                objectName: "mail-list-compose"
                highlighted: true
                Accessible.name: qsTr("Compose")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Compose")
                onClicked: list.composeRequested()
                contentItem: AppIcon {
                    name: "edit"
                    size: 20
                    color: RoruvIdorTheme.onPrimary
                }
            }
        }

        AppTextField {
            id: search
            objectName: "mail-search-field"
            Layout.fillWidth: true
            Layout.leftMargin: RoruvIdorTheme.spacingL
            Layout.rightMargin: RoruvIdorTheme.spacingL
            floatingLabel: false
            icon: "search"
            label: qsTr("Search sender, subject, risk")
            inputMethodHints: Qt.ImhNoPredictiveText
            text: MailboxBackend.searchKeyword
            rightPadding: clear.visible ? clear.width + RoruvIdorTheme.spacingS : RoruvIdorTheme.spacingM
            onTextEdited: MailboxBackend.searchMail(text)

            // A keyword that differs from the typed text (cleared, another folder) replaces it.
            Connections {
                target: MailboxBackend
                function onSearchKeywordChanged() {
                    if (MailboxBackend.searchKeyword !== search.text) {
                        search.text = MailboxBackend.searchKeyword
                        search.cursorPosition = search.text.length
                    }
                }
            }
            AppToolButton {
                id: clear
                objectName: "mail-search-clear"
                visible: MailboxBackend.searchKeyword.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: qsTr("Clear search")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Clear search")
                onClicked: {
                    search.text = ""
                    MailboxBackend.searchMail("")
                }
                contentItem: AppIcon {
                    name: "close"
                    size: 18
                    color: RoruvIdorTheme.appMuted
                }
            }
        }

        MailboxFilterBar {
            Layout.fillWidth: true
            Layout.leftMargin: RoruvIdorTheme.spacingL
            Layout.rightMargin: RoruvIdorTheme.spacingL
        }

        ListView {
            id: rows
            objectName: "mail-list-view"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: MailboxBackend.messages
            visible: count > 0
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: MailboxBackend.folderTitle
            ScrollBar.vertical: ScrollBar {}
            delegate: MessageTile {
                onOpened: messageId => list.openMessage(messageId)
                onWindowRequested: messageId => {
                    if (list.opensWindows)
                        list.windowRequested(messageId)
                }
                onContextMenuRequested: (messageId, wasRead, position) => list.openMenu(this, messageId, wasRead, position)
            }
        }

        Item {
            visible: rows.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            MailboxEmptyState {
                anchors.centerIn: parent
                emptyState: MailboxBackend.emptyState
            }
        }

        AppButton {
            id: loadMore
            objectName: "mail-load-more"
            visible: MailboxBackend.showsLoadMore
            enabled: !MailboxBackend.loadingMore
            Layout.fillWidth: true
            Layout.leftMargin: RoruvIdorTheme.spacingL
            Layout.rightMargin: RoruvIdorTheme.spacingL
            Layout.bottomMargin: RoruvIdorTheme.spacingM
            outlined: true
            // While the next page loads, a spinning indicator stands in for the icon.
            iconName: MailboxBackend.loadingMore ? "" : "expand_more"
            text: qsTr("Load more")
            Accessible.name: text
            onClicked: MailboxBackend.loadMoreMail()

            BusyIndicator {
                visible: MailboxBackend.loadingMore
                running: visible
                width: 18
                height: 18
                padding: 0
                anchors.left: parent.left
                anchors.leftMargin: RoruvIdorTheme.spacingM
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // Built at the first right click, and loaded by its address: a menu is dozens of objects that most
    // launches never show.
    Loader {
        id: menu
        active: false
        source: Qt.resolvedUrl("MessageContextMenu.qml")
    }
    Connections {
        target: menu.active ? menu.item as MessageContextMenu : null
        function onWindowRequested(messageId) {
            list.windowRequested(messageId)
        }
    }

    KeyShortcut {
        action: ShortcutAction.Search
        active: list.visible
        onActivated: {
            search.forceActiveFocus()
            search.selectAll()
        }
    }

    // A message chosen by key stays in view.
    Connections {
        target: MailboxBackend
        function onSelectedMessageIdChanged() {
            const row = MailboxBackend.messages.rowOf(MailboxBackend.selectedMessageId)
            if (row >= 0)
                rows.positionViewAtIndex(row, ListView.Contain)
        }
    }
}
