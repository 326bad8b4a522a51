import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// One message in a window of its own: the reading pane's toolbar, security panels, attachments and body,
// over a document of its own, so it stays while the mailbox changes folder. A message deleted here
// (from this window or elsewhere) says so and closes the window.
ApplicationWindow {
    id: window

    required property string messageId
    readonly property var message: document.message
    readonly property string subject: message ? message.subject : ""

    // The window is gone: its place in the window list can be given up.
    signal finished
    // A reply or forward of this message, to be written in a composer window.
    signal draftRequested(int kind, string messageId, string to, string subject, string body)

    objectName: "message-window-" + messageId
    title: subject.length > 0 ? qsTr("%1 - RoruvIdor").arg(subject) : "RoruvIdor"
    width: 900
    height: 760
    minimumWidth: 360
    minimumHeight: 420
    visible: true
    color: RoruvIdorTheme.appCanvas
    font: RoruvIdorTheme.font
    // qmllint disable type
    locale: Qt.locale(SessionBackend.languageCode)
    // qmllint enable type

    Material.theme: RoruvIdorTheme.isDark ? Material.Dark : Material.Light
    Material.primary: RoruvIdorTheme.primary
    Material.accent: RoruvIdorTheme.primary
    Material.background: RoruvIdorTheme.appCanvas
    Material.foreground: RoruvIdorTheme.text

    onClosing: window.finished()

    MessageDocument {
        id: document
        messageId: window.messageId
        onDeletedChanged: if (deleted)
            closeLater.start()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // Named as the window is, for screen readers.
        Accessible.role: Accessible.Window
        Accessible.name: window.title

        FeedbackBanner {
            objectName: "message-window-notice"
            Layout.fillWidth: true
            Layout.margins: RoruvIdorTheme.spacingM
            visible: document.deleted || document.loadFailed
            isError: document.loadFailed && !document.deleted
            message: document.deleted ? qsTr("This message was deleted. Its window closes.")
                                      : qsTr("This message could not be loaded.")
        }

        MailDetail {
            Layout.fillWidth: true
            Layout.fillHeight: true
            document: document
            inWindow: true
            composesInWindows: true
            onDraftRequested: (kind, messageId, to, subject, body) => window.draftRequested(kind, messageId, to,
                                                                                           subject, body)
            compact: MailboxLayout.layoutFor(window.width) !== MailboxUi.Desktop
        }
    }

    // Long enough to read the notice.
    Timer {
        id: closeLater
        interval: 2500
        onTriggered: window.close()
    }
}
