#pragma once

#include "backend_context.h"
#include "domain/app_update_info.h"
#include "feedback_tracker.h"
#include "mail_list_model.h"
#include "mail_list_rules.h"
#include "security_insights.h"

#include <QCoro/QCoroQmlTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// What the mailbox screen reads: the folder, the filter, the search, paging, the synchronisation, the
// visible messages as a list model, the sidebar's summary, the security insights, and each new feedback
// message and update offer once. Properties notify only when their value changed. Messages are named
// by id; a message that is no longer in the state is refused with a warning.
class MailboxBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    // A Folder value.
    Q_PROPERTY(int folder READ folder NOTIFY folderChanged)
    // The folder's label in the language of the moment.
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY folderTitleChanged)
    // A Filter value.
    Q_PROPERTY(int filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(QString searchKeyword READ searchKeyword NOTIFY searchKeywordChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(double page READ page NOTIFY pagingChanged)
    Q_PROPERTY(double totalPages READ totalPages NOTIFY pagingChanged)
    Q_PROPERTY(bool usingDemoData READ usingDemoData NOTIFY usingDemoDataChanged)
    // The address being synchronised; empty while none is.
    Q_PROPERTY(QString syncingAccountEmail READ syncingAccountEmail NOTIFY syncingAccountEmailChanged)
    // The sync card's bar: 0.48 until messages are there, 0.78 after.
    Q_PROPERTY(qreal syncProgress READ syncProgress NOTIFY syncProgressChanged)

    // Ours: the running large-attachment upload, for its card: the file, "12.0 MB of 40.0 MB (30%)" in
    // the language of the moment and the share sent from 0 to 1. Empty and 0 while none runs.
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadChanged)
    Q_PROPERTY(QString uploadFileName READ uploadFileName NOTIFY uploadChanged)
    Q_PROPERTY(QString uploadProgressText READ uploadProgressText NOTIFY uploadChanged)
    Q_PROPERTY(qreal uploadFraction READ uploadFraction NOTIFY uploadChanged)
    // Ours: the keyboard help, one {keys, description} per ShortcutAction in the language of the moment.
    Q_PROPERTY(QVariantList shortcutRows READ shortcutRows NOTIFY shortcutRowsChanged)

    // The visible messages: the state's messages under the chosen filter.
    Q_PROPERTY(MailListModel *messages READ messages CONSTANT)
    // The counts of the filter chips, in Filter order, over every loaded message.
    Q_PROPERTY(QList<int> filterCounts READ filterCounts NOTIFY filterCountsChanged)
    // A MailListUi.EmptyState value: why no message is visible (None while some are).
    Q_PROPERTY(int emptyState READ emptyState NOTIFY emptyStateChanged)
    Q_PROPERTY(bool showsLoadMore READ showsLoadMore NOTIFY showsLoadMoreChanged)
    Q_PROPERTY(int loadedMessageCount READ loadedMessageCount NOTIFY loadedMessageCountChanged)
    Q_PROPERTY(QString selectedMessageId READ selectedMessageId NOTIFY selectedMessageIdChanged)

    // The sidebar's identity card.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY userChanged)

    Q_PROPERTY(SecurityInsights *insights READ insights CONSTANT)
    // Every folder's label in the language of the moment and its icon, indexed by Folder value.
    Q_PROPERTY(QStringList folderLabels READ folderLabels NOTIFY folderTitleChanged)
    Q_PROPERTY(QStringList folderIcons READ folderIcons CONSTANT)
    Q_PROPERTY(QStringList folderPathSegments READ folderPathSegments CONSTANT)
    // The client's own version, for the update offer.
    Q_PROPERTY(QString clientVersion READ clientVersion CONSTANT)
    // Every filter's label in the language of the moment, indexed by Filter value.
    Q_PROPERTY(QStringList filterLabels READ filterLabels NOTIFY folderTitleChanged)

public:
    explicit MailboxBackend(const BackendContext &context, QObject *parent = nullptr);
    static MailboxBackend *create(QQmlEngine *engine, QJSEngine *);

    int folder() const { return m_folder; }
    QString folderTitle() const;
    int filter() const { return m_filter; }
    QString searchKeyword() const { return m_searchKeyword; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    qint64 page() const { return m_page; }
    qint64 totalPages() const { return m_totalPages; }
    bool usingDemoData() const { return m_usingDemoData; }
    QString syncingAccountEmail() const { return m_syncingAccountEmail; }
    qreal syncProgress() const { return m_syncProgress; }

    bool uploading() const { return m_upload.has_value(); }
    QString uploadFileName() const { return m_upload ? m_upload->fileName : QString(); }
    QString uploadProgressText() const;
    qreal uploadFraction() const;
    QVariantList shortcutRows() const;

    MailListModel *messages() { return &m_messages; }
    QList<int> filterCounts() const { return m_filterCounts; }
    int emptyState() const { return int(m_emptyState); }
    bool showsLoadMore() const { return m_showsLoadMore; }
    int loadedMessageCount() const { return m_loadedMessageCount; }
    QString selectedMessageId() const { return m_selectedMessageId; }

    bool hasUser() const { return m_hasUser; }
    QString userName() const { return m_userName; }
    QString userEmail() const { return m_userEmail; }
    QString avatarLetter() const;

    SecurityInsights *insights() { return &m_insights; }
    QStringList folderLabels() const;
    QStringList folderIcons() const;
    QStringList folderPathSegments() const;
    QString clientVersion() const;
    QStringList filterLabels() const;

    // The folders of the sidebar, the rail (with settings) and the phone sheet (without), in order.
    Q_INVOKABLE QVariantList folders(bool withSettings) const;
    // The phone bottom bar: Inbox, Sent, Drafts, Settings.
    Q_INVOKABLE int phoneDestinationIndex(int folder) const;
    Q_INVOKABLE int phoneDestinationFolder(int index) const;

    Q_INVOKABLE QCoro::QmlTask selectFolder(int folder);
    Q_INVOKABLE void selectFilter(int filter);
    Q_INVOKABLE QCoro::QmlTask searchMail(const QString &keyword);
    Q_INVOKABLE QCoro::QmlTask loadMoreMail();
    // Selects the message of the current list with this id; refused when it is no longer there.
    Q_INVOKABLE void selectMessage(const QString &messageId);
    Q_INVOKABLE QCoro::QmlTask syncAccount(const QString &accountId);
    Q_INVOKABLE QCoro::QmlTask createLargeAttachment();
    Q_INVOKABLE void cancelLargeAttachmentUpload();

    // The context menu's entries for the message as it is now, in order: a MailListUi action value and
    // its element key each ({action, objectName}). Empty when the message is gone.
    Q_INVOKABLE QVariantList contextMenuEntries(const QString &messageId) const;
    // A context-menu entry for the selected message. `wasRead` is the message's read flag when the menu
    // was asked for. `then` receives true when it succeeded; a failure becomes the controller's error.
    Q_INVOKABLE QCoro::QmlTask runContextAction(int action, bool wasRead);
    // The Delete key: to the trash, or for good in the trash. Nothing without a selection.
    Q_INVOKABLE QCoro::QmlTask deleteSelected();
    // The message a list key (a ShortcutAction) moves to from the selected one; empty when it moves
    // nowhere.
    Q_INVOKABLE QString messageIdForKey(int action) const;
    // The keys of a ShortcutAction for a Shortcut's sequences: those that work while typing, or the others.
    Q_INVOKABLE QVariantList shortcutSequences(int action, bool whileTyping) const;

    // The latest offered version, and "Update now": the platform's download address in the browser.
    Q_INVOKABLE QString latestVersion() const;
    Q_INVOKABLE void openUpdateDownload();

Q_SIGNALS:
    void folderChanged();
    void folderTitleChanged();
    void filterChanged();
    void searchKeywordChanged();
    void loadingChanged();
    void loadingMoreChanged();
    void pagingChanged();
    void usingDemoDataChanged();
    void syncingAccountEmailChanged();
    void syncProgressChanged();
    void filterCountsChanged();
    void emptyStateChanged();
    void showsLoadMoreChanged();
    void loadedMessageCountChanged();
    void selectedMessageIdChanged();
    void userChanged();
    void uploadChanged();
    void shortcutRowsChanged();
    // A newly published feedback message, in the language of the moment; an error wins over a notice
    // published with it.
    void feedbackShown(const QString &text, bool isError);
    // An available update whose version was not offered by the state before.
    void updateOffered(const QString &latestVersion);

private:
    void follow();
    void announce();
    QCoro::Task<bool> contextAction(MailListUi::MessageContextAction action, bool wasRead);

    MailControllerState &m_controller;
    AppLinkLauncher &m_links;
    MailListModel m_messages;
    SecurityInsights m_insights;
    FeedbackTracker m_feedback;
    std::optional<AppUpdateInfo> m_updateInfo;
    std::optional<UploadProgress> m_upload;

    int m_folder = -1;
    int m_filter = 0;
    QString m_searchKeyword;
    bool m_loading = false;
    bool m_loadingMore = false;
    qint64 m_page = 0;
    qint64 m_totalPages = 1;
    bool m_usingDemoData = true;
    QString m_syncingAccountEmail;
    qreal m_syncProgress = 0;
    QList<int> m_filterCounts;
    MailListUi::EmptyState m_emptyState = MailListUi::EmptyState::None;
    bool m_showsLoadMore = false;
    int m_loadedMessageCount = 0;
    QString m_selectedMessageId;
    bool m_hasUser = false;
    QString m_userName;
    QString m_userEmail;
};
