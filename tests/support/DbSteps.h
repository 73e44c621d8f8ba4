#pragma once

#include <Database.h>

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// One statement on a component, for fixtures that build their own rows.
namespace testdb {

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

// Runs a statement with :NAME values; returns the rows affected.
qint64 exec(engine::Database& db, const QString& sql, Values values = {});
// The first column of the first row; null when there is none.
QVariant scalar(engine::Database& db, const QString& sql, Values values = {});

} // namespace testdb
