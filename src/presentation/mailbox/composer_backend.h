#pragma once

#include "backend_context.h"
#include "domain/mailto_link.h"
#include "domain/settings_records.h"
#include "draft_document.h"

#include <QCoro/QCoroQmlTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What every composer reads: the recent recipients, the storage files offered as links, the sizes of the
// in-window dialog, and that dialog's draft. A composer window has a draft of its own. Drafts asked for
// from outside the app (mailto: addresses) wait here until the mailbox page opens them in the dialog.
class ComposerBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    Q_PROPERTY(QStringList recentRecipients READ recentRecipients NOTIFY recentRecipientsChanged)
    Q_PROPERTY(QVariantList storageFiles READ storageFiles NOTIFY storageFilesChanged)
    // The in-window dialog's draft.
    Q_PROPERTY(DraftDocument *draft READ draft CONSTANT)
    // A requested draft may open now: one is waiting and no send or save of the dialog's draft is on its
    // way (a failing one comes back into the dialog). The page adds the other conditions: its dialog is
    // closed and its draft empty. The texts are those of the oldest waiting request (empty for none).
    Q_PROPERTY(bool requestWaiting READ requestWaiting NOTIFY requestsChanged)
    Q_PROPERTY(QString requestedTo READ requestedTo NOTIFY requestsChanged)
    Q_PROPERTY(QString requestedSubject READ requestedSubject NOTIFY requestsChanged)
    Q_PROPERTY(QString requestedBody READ requestedBody NOTIFY requestsChanged)

public:
    explicit ComposerBackend(const BackendContext &context, QObject *parent = nullptr);
    static ComposerBackend *create(QQmlEngine *engine, QJSEngine *);

    QStringList recentRecipients() const;
    QVariantList storageFiles() const;
    DraftDocument *draft() { return &m_draft; }
    bool requestWaiting() const { return !m_requests.isEmpty() && !m_draft.finishing(); }
    QString requestedTo() const
    {
        return m_requests.isEmpty() ? QString() : m_requests.first().recipientLine();
    }
    QString requestedSubject() const { return m_requests.isEmpty() ? QString() : m_requests.first().subject; }
    QString requestedBody() const { return m_requests.isEmpty() ? QString() : m_requests.first().body; }

    Q_INVOKABLE QStringList suggestions(const QString &typed) const;
    // The body with the storage file's link added; the body unchanged when the file is gone.
    Q_INVOKABLE QString bodyWithSecureLink(const QString &body, const QString &fileId) const;
    Q_INVOKABLE qreal dialogWidth(qreal windowWidth) const;
    Q_INVOKABLE bool stacksActions(qreal windowWidth) const;

    // A composer filled from `link`, opened by the mailbox page once the user is signed in and nothing
    // else is being written: requests wait in order until then, so none replaces what the user typed.
    void requestCompose(const MailtoLink &link);
    // The oldest waiting request goes into the dialog's draft, which the page has just opened; the next
    // one comes up. Nothing while none may open or the draft holds what the user wrote.
    Q_INVOKABLE void takeRequest();

Q_SIGNALS:
    void recentRecipientsChanged();
    void storageFilesChanged();
    void requestsChanged();

private:
    // Runs `change` and notifies the request properties when they changed.
    template <typename Change>
    void changeRequests(Change change);

    MailControllerState &m_controller;
    DraftDocument m_draft;
    QStringList m_recentRecipients;
    QList<StorageFileItem> m_storageFiles;
    QList<MailtoLink> m_requests;
};
