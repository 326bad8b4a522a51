// A temporary folder for one test, removed with it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace roruvidor::server::testing {

// Owns a uniquely named directory under the system temp directory for its whole lifetime. Copying
// is deleted, and with no move declared the object cannot be moved either, so exactly one instance
// ever removes the directory.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern must live in a mutable
        // std::string whose buffer is handed over.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roruvidor-mailservers-XXXXXX").string();
        // On failure no directory exists and the constructor throws, so no destructor runs and
        // nothing is removed.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        // Set only after success; it holds the generated name.
        m_path = pattern;
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder()
    {
        // Errors go into the error_code so the destructor never throws; a folder that cannot be
        // removed is simply left behind.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }

    std::filesystem::path write(const std::string &name, const std::string &content) const
    {
        const std::filesystem::path file = m_path / name;
        // Binary mode writes the bytes with no newline translation. The temporary stream is
        // flushed and closed at the end of this statement, so the file is complete before its path
        // is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path m_path;
};

// A self-signed CA certificate, only ever parsed.
inline const char *const testCaPem = "-----BEGIN CERTIFICATE-----\n"
                                     "MIIBjzCCATWgAwIBAgIUGHpkICW23cDO+9VBWF3/ebiryP4wCgYIKoZIzj0EAwIw\n"
                                     "HDEaMBgGA1UEAwwRUHJvdmlkZXJzIHRlc3QgQ0EwIBcNMjYxMjE3MTY0NDMxWhgP\n"
                                     "MjEyNjExMjMxNjQ0MzFaMBwxGjAYBgNVBAMMEVByb3ZpZGVycyB0ZXN0IENBMFkw\n"
                                     "EwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE1csEP7xDzspHfZxRq3C6X6YCQdXdhBFN\n"
                                     "q7e/1ngFoZN5iG1WEJNArYOq3FjjFm/FSajetY6Wd/yTBAz6zIzlKqNTMFEwHQYD\n"
                                     "VR0OBBYEFB1S/U5F0Q8Le/26tKX6YbrYmjclMB8GA1UdIwQYMBaAFB1S/U5F0Q8L\n"
                                     "e/26tKX6YbrYmjclMA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSAAwRQIh\n"
                                     "APC8wWbBx9yz+NNCw2DTqw5YfaxYGwuAAk76/KzwXnLZAiBQ8VlwHng9SNwKM0fG\n"
                                     "YCW/1XmE/28MNUCDLi988UY2MQ==\n"
                                     "-----END CERTIFICATE-----\n";

} // namespace roruvidor::server::testing
