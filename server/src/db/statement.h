// One prepared statement with bound parameters, whatever the engine. Values only ever reach SQL through
// bind(). Parameters are written ?1, ?2, ... in every engine's SQL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace roruvidor::server {

// Bytes that are not text (sealed secrets): bound and read as a BLOB or bytea.
struct Blob
{
    std::string_view bytes;
};

// What an engine implements behind a Statement.
class StatementBackend
{
public:
    virtual ~StatementBackend() = default;

    virtual void bindInteger(int index, std::int64_t value) = 0;
    virtual void bindReal(int index, double value) = 0;
    virtual void bindText(int index, std::string_view value) = 0;
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    virtual void bindNull(int index) = 0;

    // Runs the statement at the first call; then advances to the next row, false when there is none.
    virtual bool step() = 0;

    virtual std::int64_t integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    virtual bool isNull(int column) const = 0;

    // The Statement is done with it: reset for reuse when cached, else destroyed.
    virtual void release() noexcept = 0;
};

class Statement
{
public:
    explicit Statement(StatementBackend *backend)
        : m_backend(backend)
    {}
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept
        : m_backend(other.m_backend)
    {
        other.m_backend = nullptr;
    }
    Statement &operator=(Statement &&) = delete;
    ~Statement()
    {
        if (m_backend)
            m_backend->release();
    }

    template <typename T>
    requires std::is_integral_v<T> Statement &bind(int index, T value)
    {
        m_backend->bindInteger(index, static_cast<std::int64_t>(value));
        return *this;
    }
    Statement &bind(int index, double value)
    {
        m_backend->bindReal(index, value);
        return *this;
    }
    Statement &bind(int index, std::string_view value)
    {
        m_backend->bindText(index, value);
        return *this;
    }
    Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, Blob value)
    {
        m_backend->bindBlob(index, value.bytes);
        return *this;
    }
    Statement &bind(int index, std::nullptr_t)
    {
        m_backend->bindNull(index);
        return *this;
    }
    template <typename T>
    Statement &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bind(index, nullptr);
    }

    // Binds the arguments to ?1, ?2, ... in order.
    template <typename... Args>
    Statement &bindAll(const Args &...args)
    {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // Advances to the next row; false when there is none. Throws DatabaseError on failure.
    bool step() { return m_backend->step(); }
    // Runs a statement and skips whatever rows it returns.
    void run()
    {
        while (step()) {
        }
    }

    std::int64_t integer(int column) const { return m_backend->integer(column); }
    double real(int column) const { return m_backend->real(column); }
    std::string text(int column) const { return m_backend->text(column); }
    std::string blob(int column) const { return m_backend->blob(column); }
    std::optional<std::string> optionalText(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional(text(column));
    }
    std::optional<std::string> optionalBlob(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional(blob(column));
    }
    std::optional<std::int64_t> optionalInteger(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional(integer(column));
    }
    bool boolean(int column) const { return integer(column) != 0; }
    bool isNull(int column) const { return m_backend->isNull(column); }

private:
    StatementBackend *m_backend;
};

} // namespace roruvidor::server
