#pragma once

#include "BulkWriter.h"

namespace engine {
class PgConnection;
}

namespace plantdb {

// COPY ... FROM STDIN in text format, sent in chunks of about a megabyte.
class PgBulkWriter : public BulkWriter
{
public:
    explicit PgBulkWriter(engine::PgConnection& connection) : connection_(connection) {}
    ~PgBulkWriter() override;

    void begin(const QString& table, const QList<QByteArray>& columns) override;
    void row(std::initializer_list<Cell> cells) override;
    void end() override;

private:
    void flush();
    [[noreturn]] void fail(const QByteArray& what);

    engine::PgConnection& connection_;
    QByteArray buffer_;
    bool copying_ = false;
};

} // namespace plantdb
