import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Why no message is shown, and the ways out.
ColumnLayout {
    id: empty

    property int emptyState: MailListUi.NoMessages

    objectName: "mail-empty-state"
    spacing: RoruvIdorTheme.spacingM
    width: Math.min(360, parent ? parent.width - 2 * RoruvIdorTheme.spacingL : 360)

    AppIcon {
        Layout.alignment: Qt.AlignHCenter
        name: empty.emptyState === MailListUi.Filter ? "filter_alt_off"
            : empty.emptyState === MailListUi.Search ? "search_off"
            : MailboxBackend.folder === Folder.Trash ? "delete" : "mail"
        size: 48
        color: RoruvIdorTheme.appMuted
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: empty.emptyState === MailListUi.Filter ? qsTr("Nothing matches this filter")
            : empty.emptyState === MailListUi.Search ? qsTr("No matching messages") : qsTr("No messages here yet.")
        font.pixelSize: RoruvIdorTheme.titleSmallSize
        font.weight: Font.DemiBold
        color: RoruvIdorTheme.text
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: empty.emptyState === MailListUi.Filter ? qsTr("Show all messages or choose a different security filter.")
            : empty.emptyState === MailListUi.Search ? qsTr("Clear the search or try another sender, subject, or risk term.")
            : qsTr("New mail will appear here as soon as this folder syncs.")
        font.pixelSize: RoruvIdorTheme.bodyMediumSize
        color: RoruvIdorTheme.appMuted
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: RoruvIdorTheme.spacingS
        AppButton {
            objectName: "mail-empty-clear-search"
            visible: MailboxBackend.searchKeyword.length > 0
            outlined: true
            iconName: "close"
            text: qsTr("Clear search")
            Accessible.name: text
            onClicked: MailboxBackend.searchMail("")
        }
        AppButton {
            objectName: "mail-empty-show-all"
            visible: MailboxBackend.filter !== Filter.All
            tonal: true
            iconName: "inbox"
            text: qsTr("Show all messages")
            Accessible.name: text
            onClicked: MailboxBackend.selectFilter(Filter.All)
        }
    }
}
