#pragma once

#include "backend_context.h"
#include "message_document.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppLinkLauncher;
class QJSEngine;
class QQmlEngine;

// What every view of a message shares: the reading pane's document (the mailbox's selection), the
// picture and link preferences, and the system browser. What belongs to one message is its
// MessageDocument.
class ReaderBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    // The selected message as the reading pane shows it.
    Q_PROPERTY(MessageDocument *selection READ selection CONSTANT)
    Q_PROPERTY(bool blockRemoteImages READ blockRemoteImages NOTIFY blockRemoteImagesChanged)
    Q_PROPERTY(bool confirmExternalLinks READ confirmExternalLinks NOTIFY confirmExternalLinksChanged)

public:
    explicit ReaderBackend(const BackendContext &context, QObject *parent = nullptr);
    static ReaderBackend *create(QQmlEngine *engine, QJSEngine *);

    MessageDocument *selection() { return &m_selection; }
    bool blockRemoteImages() const { return m_blockRemoteImages; }
    bool confirmExternalLinks() const { return m_confirmExternalLinks; }

    // Opens an http(s) address of a body in the system browser; an address that does not parse, or
    // of another scheme, is refused and nothing opens. True when it was handed over.
    Q_INVOKABLE bool openLink(const QString &address);

Q_SIGNALS:
    void blockRemoteImagesChanged();
    void confirmExternalLinksChanged();

private:
    void follow();

    MailControllerState &m_controller;
    AppLinkLauncher &m_links;
    MessageDocument m_selection;
    bool m_blockRemoteImages = true;
    bool m_confirmExternalLinks = true;
};
