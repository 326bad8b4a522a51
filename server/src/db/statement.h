// One prepared SQLite statement with bound parameters. Values only ever reach SQL through bind().
#pragma once

#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <type_traits>

namespace roruvidor::server {

class Statement
{
public:
    // Takes over a statement; when cached is true the connection keeps it and this only resets it.
    Statement(sqlite3_stmt *statement, bool cached, bool *inUse);
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;
    ~Statement();

    template <typename T>
    requires std::is_integral_v<T> Statement &bind(int index, T value)
    {
        return bindInteger(index, static_cast<std::int64_t>(value));
    }
    Statement &bind(int index, double value);
    Statement &bind(int index, std::string_view value);
    Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, std::nullptr_t);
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
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    bool boolean(int column) const { return integer(column) != 0; }
    bool isNull(int column) const;

private:
    Statement &bindInteger(int index, std::int64_t value);

    sqlite3_stmt *m_statement;
    bool m_cached;
    bool *m_inUse;
};

} // namespace roruvidor::server
