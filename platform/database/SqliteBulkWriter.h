#pragma once

#include "BulkWriter.h"

struct sqlite3_stmt;

namespace engine {
class SqliteConnection;
}

namespace plantdb {

// One INSERT prepared per table and stepped once per row; the caller's
// transaction makes it one write to disk.
class SqliteBulkWriter : public BulkWriter
{
public:
    explicit SqliteBulkWriter(engine::SqliteConnection& connection) : connection_(connection) {}
    ~SqliteBulkWriter() override;

    void begin(const QString& table, const QList<QByteArray>& columns) override;
    void row(std::initializer_list<Cell> cells) override;
    void end() override;

private:
    [[noreturn]] void fail();

    engine::SqliteConnection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
    int columns_ = 0;
};

} // namespace plantdb
