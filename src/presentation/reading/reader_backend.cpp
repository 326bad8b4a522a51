/*
 * Holds what every view of a message shares: the reading pane's document, built to follow the
 * selection, and the picture and link preferences, and opens body links. follow copies the two
 * preferences from each state publication, emitting only on change; openLink hands only valid http
 * or https addresses to the link launcher.
 */
#include "reader_backend.h"

#include "app_services.h"
#include "backend_support.h"
#include "infrastructure/app_link_launcher.h"
#include "qml_singleton.h"

#include <QUrl>

ReaderBackend::ReaderBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
    , m_links(context.links)
    , m_selection(context.controller, context.language, true)
{
    // Read once before connecting, so the properties are right before the first publication.
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &ReaderBackend::follow);
}

ReaderBackend *ReaderBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::reader);
}

void ReaderBackend::follow()
{
    const MailState &state = m_controller.state();
    BackendSupport::assign(this, m_blockRemoteImages, state.blockRemoteImages,
                           &ReaderBackend::blockRemoteImagesChanged);
    BackendSupport::assign(this, m_confirmExternalLinks, state.confirmExternalLinks,
                           &ReaderBackend::confirmExternalLinksChanged);
}

bool ReaderBackend::openLink(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return false;
    return m_links.openExternalLink(url);
}
