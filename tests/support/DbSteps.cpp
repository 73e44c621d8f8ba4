/*
 * Each step builds a fresh query on the given database and binds the named values. It then either
 * executes the query and returns the rows affected, or opens it and returns the first column of
 * the first row, or null when there are no rows.
 */
#include "DbSteps.h"

#include <Query.h>

namespace testdb {

namespace {

void bind(engine::Query& q, Values values)
{
    // Names are Latin-1 C strings.
    for (const auto& [name, value] : values)
        q.setParam(QString::fromLatin1(name), value);
}

} // namespace

qint64 exec(engine::Database& db, const QString& sql, Values values)
{
    engine::Query q(db);
    q.setSql(sql);
    bind(q, values);
    return q.execute();
}

QVariant scalar(engine::Database& db, const QString& sql, Values values)
{
    engine::Query q(db);
    q.setSql(sql);
    bind(q, values);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

} // namespace testdb
