#pragma once

#include <QSslConfiguration>
#include <QString>
#include <optional>

// A throwaway CA and a certificate for localhost / 127.0.0.1 signed by it, made with the openssl
// command line in a directory the test owns. Nothing of it is kept after the test.
struct TestCertificates
{
    QString caCertificatePath;
    QString serverCertificatePath;
    QString serverKeyPath;

    // Writes the files under directory/name; none when openssl is missing or fails (the reason is in
    // errorText).
    static std::optional<TestCertificates> generate(const QString &directory, const QString &name,
                                                    QString *errorText);

    // What a TLS server presents with these files.
    QSslConfiguration serverConfiguration() const;
};
