/*
 * Gives each QML engine of the test runner its own fake-backed service graph, attached before the
 * engine is prepared; the setup object keeps every graph until it is destroyed.
 */
#include "component_test_setup.h"

#include "qml_bootstrap.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

ComponentTestServices::ComponentTestServices()
{
    // Standing answers, so components that ask for update info or providers get them at once.
    gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
    gateway.answerAlways(u"oauthProviders"_s, MailControllerState::builtInOAuthProviders());
}

void ComponentTestSetup::applicationAvailable()
{
    QmlBootstrap::applyApplicationLook();
}

void ComponentTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    m_graphs.push_back(std::make_unique<ComponentTestServices>());
    m_graphs.back()->services.attach(*engine);
    QmlBootstrap::prepareEngine(*engine);
}

void ComponentTestSetup::cleanupTestCase()
{
    // The language goes back to English for the graphs that follow in this process.
    for (const auto &graph : m_graphs)
        graph->services.languageSwitcher().apply(QLocale(QLocale::English));
}
