#pragma once

#include "backend_context.h"

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the mailbox screen reads: the folder, the filter, the search, paging and the synchronisation,
// and the operations that change them. Messages are named by id.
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
    Q_PROPERTY(qint64 page READ page NOTIFY pagingChanged)
    Q_PROPERTY(qint64 totalPages READ totalPages NOTIFY pagingChanged)
    Q_PROPERTY(bool usingDemoData READ usingDemoData NOTIFY usingDemoDataChanged)
    // The address being synchronised; empty while none is.
    Q_PROPERTY(QString syncingAccountEmail READ syncingAccountEmail NOTIFY syncingAccountEmailChanged)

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

    Q_INVOKABLE QCoro::QmlTask selectFolder(int folder);
    Q_INVOKABLE void selectFilter(int filter);
    Q_INVOKABLE QCoro::QmlTask searchMail(const QString &keyword);
    Q_INVOKABLE QCoro::QmlTask loadMoreMail();
    // Selects the message of the current list with this id; refused when it is no longer there.
    Q_INVOKABLE void selectMessage(const QString &messageId);
    Q_INVOKABLE QCoro::QmlTask syncAccount(const QString &accountId);
    Q_INVOKABLE QCoro::QmlTask createLargeAttachment();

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

private:
    void follow();

    MailControllerState &m_controller;
    int m_folder = -1;
    int m_filter = 0;
    QString m_searchKeyword;
    bool m_loading = false;
    bool m_loadingMore = false;
    qint64 m_page = 0;
    qint64 m_totalPages = 1;
    bool m_usingDemoData = true;
    QString m_syncingAccountEmail;
};
