#pragma once

#include "Connection.h"
#include "SqlText.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace engine {

class Database;

// A statement on a database alias: SQL text with :NAME parameters, opened and
// read forward row by row (positioned on the first row after open), or executed.
class Query
{
public:
    explicit Query(const QString& databaseName = QStringLiteral("Data_Base"));
    explicit Query(Database& database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Replaces the text and closes the query; values of parameters that keep their name are kept.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    QStringList paramNames() const { return text_.paramNames(); }
    bool hasParam(const QString& name) const;
    // Throws when the statement has no such parameter.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams() { values_.clear(); }

    void open();
    qint64 execute(); // statements without rows; returns the rows affected
    void close();
    bool isOpen() const { return cursor_ != nullptr; }
    bool eof() const { return eof_; }
    void next();
    qint64 rowsAffected() const { return rowsAffected_; }

    int fieldCount() const;
    QString fieldName(int column) const;
    int fieldIndex(const QString& name) const; // -1 when missing
    QVariant value(int column) const;
    QVariant field(const QString& name) const; // throws for an unknown field
    bool isNull(const QString& name) const { return field(name).isNull(); }
    // The database the query runs on: its own, or the one its alias names now.
    Database& database() { return resolveDatabase(); }
    // The open cursor, for readers that take values without QVariant (grids, benchmarks).
    Cursor* cursor() const { return cursor_.get(); }

    // The text sent to the server and the parameter order, as the last open or execute used them.
    const QString& finalSql() const { return finalSql_; }

private:
    friend class Database;
    Database& resolveDatabase();
    std::unique_ptr<Cursor> run();
    void requireRow() const;

    QString alias_;
    Database* fixed_ = nullptr;    // given at construction; otherwise the alias is looked up at each run
    Database* database_ = nullptr; // the database the open cursor belongs to
    QString sql_;
    SqlText text_;
    QHash<QString, QVariant> values_; // by upper-case name; present = assigned
    std::unique_ptr<Cursor> cursor_;
    QHash<QString, int> fieldIndex_;
    bool eof_ = true;
    qint64 rowsAffected_ = 0;
    QString finalSql_;
};

} // namespace engine
