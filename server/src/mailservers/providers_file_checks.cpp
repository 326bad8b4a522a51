/*
 * Checks single values read from either form of the providers file and turns them into the stored
 * shape, throwing ProvidersFileError prefixed with the caller's location on any rejection. A host
 * that parses as an IPv4 or IPv6 literal is kept as written, and any other host is validated and
 * normalised as a domain name. Ports are range-checked. Patterns are checked against a set the
 * caller keeps for the whole file, so a pattern can belong to only one provider. A CA path is
 * resolved against the file's folder and opened to confirm it starts with a PEM certificate.
 */
#include "mailservers/providers_file_checks.h"

#include "mailservers/domain_pattern.h"

#include <arpa/inet.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace roruvidor::server::providers_checks {

void fail(const std::string &where, const std::string &message)
{
    throw ProvidersFileError(where + ": " + message);
}

TransportSecurity security(std::string_view text, const std::string &where)
{
    if (text == "tls")
        return TransportSecurity::Tls;
    if (text == "starttls")
        return TransportSecurity::StartTls;
    // fail is [[noreturn]], so no return is needed after it.
    fail(where, "security must be tls or starttls, not \"" + std::string(text) + "\"");
}

std::string host(std::string_view text, const std::string &where)
{
    if (text.empty())
        fail(where, "the host is empty");
    const std::string name(text);
    in6_addr address6{};
    in_addr address4{};
    if (inet_pton(AF_INET6, name.c_str(), &address6) == 1 || inet_pton(AF_INET, name.c_str(), &address4) == 1)
        return name;
    if (!isValidDomainName(name))
        fail(where, "\"" + name + "\" is not a host name or IP address");
    return normalizedDomain(name);
}

int port(long long value, const std::string &where)
{
    // The value arrives as long long so that out-of-range input such as 70000 or -1 is reported as
    // given rather than after truncation to int.
    if (value < 1 || value > 65535)
        fail(where, "the port must be from 1 to 65535, not " + std::to_string(value));
    return static_cast<int>(value);
}

void addPattern(ProviderEntry &entry, std::string_view pattern, std::set<std::string> &seen,
                const std::string &where)
{
    if (!isValidDomainPattern(pattern))
        fail(where, "\"" + std::string(pattern) + "\" is not a domain or *.domain pattern");
    std::string normalised = normalizedDomain(pattern);
    // seen holds normalised forms, so two spellings that normalise alike count as one pattern, and
    // the error names the normalised form.
    if (!seen.insert(normalised).second)
        fail(where, "\"" + normalised + "\" is already mapped by another provider");
    entry.domains.push_back(std::move(normalised));
}

std::string caFile(const std::string &path, const std::filesystem::path &baseDir, const std::string &where)
{
    if (path.empty())
        fail(where, "the CA path is empty");
    std::filesystem::path absolute(path);
    if (absolute.is_relative())
        absolute = baseDir / absolute;
    // This folds "." and ".." parts without touching the file system, e.g. "/etc/x/../ca.pem"
    // becomes "/etc/ca.pem".
    absolute = absolute.lexically_normal();
    const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(absolute.c_str(), "r"), &BIO_free);
    if (!file)
        fail(where, "cannot read the CA file " + absolute.string());
    // Only the first certificate in the file is read. Both the BIO and the X509 are freed by their
    // unique_ptr on every path, including the throw below.
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!certificate) {
        // The failed PEM read leaves entries on OpenSSL's per-thread error queue; clearing it
        // keeps them from being reported by a later, unrelated OpenSSL call.
        ERR_clear_error();
        fail(where, "the CA file " + absolute.string() + " holds no PEM certificate");
    }
    return absolute.string();
}

} // namespace roruvidor::server::providers_checks
