#pragma once

#include "infrastructure/roruvidor_api_client.h"
#include "loopback_https_server.h"
#include "test_certificates.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

// The loopback backend of the client tests: a throwaway CA, a server certificate signed by it and
// the HTTPS server presenting it.
class ApiTestBackend
{
public:
    // Generates the certificates and starts listening; false with the reason in errorText.
    bool start(QString *errorText);

    LoopbackHttpsServer &server() { return *m_server; }
    const TestCertificates &certificates() const { return *m_certificates; }
    const QTemporaryDir &directory() const { return m_directory; }

    // A client for this backend that trusts the throwaway CA.
    std::unique_ptr<RoruvIdorApiClient> client(AppPreferencesStore *store = nullptr,
                                               ApiTransportOptions options = {}) const;

private:
    QTemporaryDir m_directory;
    std::optional<TestCertificates> m_certificates;
    std::unique_ptr<LoopbackHttpsServer> m_server;
};
