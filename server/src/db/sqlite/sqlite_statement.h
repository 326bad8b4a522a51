// A prepared SQLite statement; a cached one is reset for its next use instead of being finalized.
#pragma once

#include "db/statement.h"

#include <sqlite3.h>

namespace roruvidor::server {

class SqliteStatement final : public StatementBackend
{
public:
    SqliteStatement(sqlite3_stmt *statement, bool cached);
    ~SqliteStatement() override;

    // A cached statement is handed out once at a time.
    bool inUse() const { return m_inUse; }
    void take() { m_inUse = true; }

    void bindInteger(int index, std::int64_t value) override;
    void bindReal(int index, double value) override;
    void bindText(int index, std::string_view value) override;
    void bindBlob(int index, std::string_view bytes) override;
    void bindNull(int index) override;
    bool step() override;
    std::int64_t integer(int column) const override;
    double real(int column) const override;
    std::string text(int column) const override;
    std::string blob(int column) const override;
    bool isNull(int column) const override;
    void release() noexcept override;

private:
    void check(int code) const;

    sqlite3_stmt *m_statement;
    bool m_cached;
    bool m_inUse = false;
};

} // namespace roruvidor::server
