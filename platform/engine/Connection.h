#pragma once

#include "Dialect.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace engine {

enum class FieldType { Null, Integer, Real, Text, DateTime };

// The rows of one executed statement, read forward once. Values are decoded
// only when asked for, so stepping through a large result stays cheap.
class Cursor
{
public:
    virtual ~Cursor() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // Moves to the next row; false when there is none (the first call gives the first row).
    virtual bool fetch() = 0;
    virtual qint64 rowsAffected() const = 0;

    virtual FieldType type(int column) const = 0;
    bool isNull(int column) const { return type(column) == FieldType::Null; }
    virtual qint64 toInt64(int column) const = 0;
    virtual double toDouble(int column) const = 0;
    // Text of the current value in UTF-8, valid until the next fetch.
    virtual QByteArrayView utf8(int column) const = 0;
    // Date-times as milliseconds since 1970-01-01 00:00 of the wall clock (no time zone).
    virtual qint64 toWallMsecs(int column) const = 0;
    QVariant value(int column) const;
};

// One open connection of a backend. Handles given to hosts point at these.
class Connection
{
public:
    virtual ~Connection() = default;

    virtual Backend backend() const = 0;
    Dialect dialect() const { return Dialect(backend()); }

    // Runs one statement already in the backend's dialect; values bind placeholders 1..n.
    virtual std::unique_ptr<Cursor> run(const QString& sql, const QVector<QVariant>& values) = 0;
    // Runs a text of several statements without parameters (schema scripts).
    virtual void runScript(const QString& sql) = 0;
    virtual bool inTransaction() const = 0;
    // Makes the application role active for this session; a no-op where the backend has no roles.
    virtual void enableRole(const QString& role, const QString& password) = 0;
    // True once the link to the server is gone: every later statement on it fails at once.
    virtual bool broken() const { return false; }
    // Whether the link went while a transaction was open; the server has rolled it back.
    virtual bool brokeInTransaction() const { return false; }
    // Asks the server to stop the statement running on this connection now; safe from any thread.
    // The statement then fails with a DbError whose cancelled() is true. Nothing happens when no
    // statement runs.
    virtual void cancel() {}

    void execute(const QString& sql) { run(sql, {}); }
};

// How a bound value travels to the server.
enum class BindKind { Null, Integer, Real, Date, DateTime, Text };
// Throws DbError for a type no backend takes.
BindKind bindKindOf(const QVariant& value);

// Wall-clock date-times travel as naive text "yyyy-MM-dd HH:mm:ss[.zzz]".
QString wallText(const QDateTime& dt);
qint64 parseWallMsecs(const char* text, qsizetype len, bool* ok);
QDateTime wallDateTime(qint64 msecs);
qint64 wallMsecs(const QDateTime& dt);

} // namespace engine
