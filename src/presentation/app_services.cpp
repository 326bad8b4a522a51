#include "app_services.h"

#include "admin_backend.h"
#include "composer_backend.h"
#include "mailbox_backend.h"
#include "qml_singleton.h"
#include "reader_backend.h"
#include "session_backend.h"
#include "settings_backend.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>

namespace {
// The engine property through which the singletons' create functions find the graph.
constexpr const char *servicesProperty = "roruvidorServices";
} // namespace

AppServices::AppServices(AppDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_platform(std::move(dependencies))
    , m_controller(m_platform.gateway, m_platform.store, m_platform.links, m_platform.files,
                   std::move(m_platform.sleep))
    , m_loginPage(m_platform.store)
    , m_context{m_controller, m_languageSwitcher, m_platform.links, m_platform.files}
    , m_session(std::make_unique<SessionBackend>(m_context))
    , m_mailbox(std::make_unique<MailboxBackend>(m_context))
    , m_composer(std::make_unique<ComposerBackend>(m_context))
    , m_reader(std::make_unique<ReaderBackend>(m_context))
    , m_imageNetwork(m_platform.pictureTrust)
    , m_settings(std::make_unique<SettingsBackend>(m_context))
    , m_admin(std::make_unique<AdminBackend>(m_context))
{
    // The language follows the state: translators are swapped and the views' texts refreshed.
    m_languageSwitcher.apply(m_controller.state().locale);
    connect(&m_controller, &MailControllerState::stateChanged, &m_languageSwitcher,
            [this] { m_languageSwitcher.apply(m_controller.state().locale); });
}

AppServices::~AppServices() = default;

void AppServices::attach(QQmlEngine &engine)
{
    engine.setProperty(servicesProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    engine.setNetworkAccessManagerFactory(&m_imageNetwork);
    m_languageSwitcher.setEngine(&engine);
    // QQmlApplicationEngine installs Qt's translator for the desktop's language while it loads a file;
    // the switcher takes it out again once the root object exists.
    if (auto *applicationEngine = qobject_cast<QQmlApplicationEngine *>(&engine)) {
        connect(applicationEngine, &QQmlApplicationEngine::objectCreated, this,
                [this, applicationEngine] { m_languageSwitcher.setEngine(applicationEngine); });
    }
}

AppServices *AppServices::from(const QQmlEngine *engine)
{
    if (engine == nullptr)
        return nullptr;
    return qobject_cast<AppServices *>(engine->property(servicesProperty).value<QObject *>());
}

namespace QmlSingleton {

AppServices *servicesOf(const QQmlEngine *engine)
{
    return AppServices::from(engine);
}

} // namespace QmlSingleton
