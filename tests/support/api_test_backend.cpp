/*
 * Brings up a loopback HTTPS backend. start() writes certificates into a temporary directory and
 * starts the server that presents them. client() may only follow a successful start(), because it
 * dereferences both the certificates and the server.
 */
#include "api_test_backend.h"

using namespace Qt::StringLiterals;

bool ApiTestBackend::start(QString *errorText)
{
    if (!m_directory.isValid()) {
        *errorText = u"no temporary directory"_s;
        return false;
    }
    m_certificates = TestCertificates::generate(m_directory.path(), u"backend"_s, errorText);
    if (!m_certificates)
        return false;
    // The server configuration comes from the generated certificates, so the server is built only
    // after generation has succeeded.
    m_server = std::make_unique<LoopbackHttpsServer>(m_certificates->serverConfiguration());
    if (!m_server->listen()) {
        *errorText = u"the loopback server cannot listen"_s;
        return false;
    }
    return true;
}

std::unique_ptr<RoruvIdorApiClient> ApiTestBackend::client(AppPreferencesStore *store,
                                                           ApiTransportOptions options) const
{
    return std::make_unique<RoruvIdorApiClient>(m_server->hostAndPort(), m_certificates->caCertificatePath,
                                                store, options);
}
