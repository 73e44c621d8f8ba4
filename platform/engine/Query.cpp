/*
 * Runs one statement text against a database with named parameters. setSql reads the text through
 * a shared token cache and keeps values only for parameters the new text still names. run checks
 * that every parameter has a value, renders the text for the connection's backend and binds values
 * in placeholder order. open keeps the cursor, indexes its columns and registers the query with
 * its database. execute lets the cursor go at once. close undoes open and runs before every new
 * setSql or run.
 */
#include "Query.h"

#include "Database.h"
#include "DbError.h"

#include <QHash>

#include <mutex>

namespace engine {

namespace {

// The texts already read into tokens: a window sets the same long statements search after search,
// and reading one again costs a fraction of a millisecond each time.
SqlText readText(const QString& sql)
{
    // Static and shared by every Query on every thread; the mutex guards each access to the hash.
    static std::mutex mutex;
    static QHash<QString, SqlText> texts;
    constexpr qsizetype kept = 256;
    {
        std::lock_guard lock(mutex);
        const auto it = texts.constFind(sql);
        if (it != texts.constEnd())
            return *it;
    }
    // Parsing happens outside the lock so other threads need not wait; two threads may parse the
    // same text, and the later insert replaces the earlier.
    SqlText text(sql);
    std::lock_guard lock(mutex);
    // When full, the whole cache is emptied rather than one entry: at 256 texts, the next insert
    // leaves just one.
    if (texts.size() >= kept)
        texts.clear();
    texts.insert(sql, text);
    return text;
}

} // namespace

Query::Query(const QString& databaseName) : alias_(databaseName) {}

Query::Query(Database& database) : alias_(database.databaseName()), fixed_(&database) {}

Query::~Query()
{
    close();
}

void Query::setSql(const QString& sql)
{
    close();
    sql_ = sql;
    text_ = readText(sql);
    // Values are keyed by normalized name, so a value set under one spelling survives a new text
    // that spells it differently.
    QHash<QString, QVariant> kept;
    for (const QString& name : text_.paramNames()) {
        const QString key = SqlText::normalizedName(name);
        auto it = values_.constFind(key);
        if (it != values_.constEnd())
            kept.insert(key, *it);
    }
    values_ = kept;
}

bool Query::hasParam(const QString& name) const
{
    const QString key = SqlText::normalizedName(name);
    for (const QString& n : text_.paramNames())
        if (SqlText::normalizedName(n) == key)
            return true;
    return false;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // A name the text does not use throws instead of being stored.
    if (!hasParam(name))
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
    values_.insert(SqlText::normalizedName(name), value);
}

QVariant Query::param(const QString& name) const
{
    return values_.value(SqlText::normalizedName(name));
}

Database& Query::resolveDatabase()
{
    // A fixed database wins; otherwise the alias is looked up at each run, so a database
    // registered after construction is found.
    Database* db = fixed_ ? fixed_ : Database::find(alias_);
    if (!db)
        throw DbError(QStringLiteral("Unknown database: %1").arg(alias_));
    return *db;
}

std::unique_ptr<Cursor> Query::run()
{
    close();
    if (text_.tokens().isEmpty())
        throw DbError(QStringLiteral("No SQL statement"));
    // contains counts a value set explicitly to a null QVariant, so only a parameter never set
    // fails here.
    for (const QString& name : text_.paramNames())
        if (!values_.contains(SqlText::normalizedName(name)))
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(name));
    Database& database = resolveDatabase();
    Connection& connection = database.connection();
    const Dialect::Rendered rendered = connection.dialect().render(text_);
    QVector<QVariant> values;
    values.reserve(rendered.params.size());
    // A name used twice yields two placeholders, and each is bound the same value.
    for (const QString& name : rendered.params)
        values << values_.value(SqlText::normalizedName(name));
    finalSql_ = rendered.sql;
    std::unique_ptr<Cursor> cursor = connection.run(rendered.sql, values);
    // database_ is set only after connection.run returns, so a run that throws leaves the query
    // closed.
    database_ = &database;
    return cursor;
}

void Query::open()
{
    std::unique_ptr<Cursor> cursor = run();
    fieldIndex_.clear();
    for (int i = 0; i < cursor->columnCount(); ++i) {
        // Names are compared in upper case, and for duplicates the first column wins.
        const QString key = cursor->columnName(i).toUpper();
        if (!fieldIndex_.contains(key))
            fieldIndex_.insert(key, i);
    }
    rowsAffected_ = cursor->rowsAffected();
    // eof_ is true when the result has no row; value and field then return an empty QVariant.
    eof_ = !cursor->fetch();
    cursor_ = std::move(cursor);
    database_->registerQuery(this);
}

qint64 Query::execute()
{
    std::unique_ptr<Cursor> cursor = run();
    // The cursor is destroyed when this method returns, so the query stays closed.
    database_ = nullptr; // nothing stays open
    rowsAffected_ = cursor->rowsAffected();
    return rowsAffected_;
}

void Query::close()
{
    if (!cursor_)
        return;
    eof_ = true;
    // Unregistering comes before the cursor is reset, while database_ still points at the owner.
    if (database_)
        database_->unregisterQuery(this);
    database_ = nullptr;
    cursor_.reset();
}

void Query::next()
{
    if (!cursor_ || eof_)
        return;
    eof_ = !cursor_->fetch();
}

int Query::fieldCount() const
{
    return cursor_ ? cursor_->columnCount() : 0;
}

QString Query::fieldName(int column) const
{
    return cursor_ ? cursor_->columnName(column) : QString();
}

int Query::fieldIndex(const QString& name) const
{
    return fieldIndex_.value(name.toUpper(), -1);
}

void Query::requireRow() const
{
    if (!cursor_)
        throw DbError(QStringLiteral("Query is not open"));
}

QVariant Query::value(int column) const
{
    requireRow();
    // Past the last row, value returns an empty QVariant rather than throwing; field still throws
    // for an unknown name.
    if (eof_)
        return {};
    return cursor_->value(column);
}

QVariant Query::field(const QString& name) const
{
    requireRow();
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return eof_ ? QVariant() : cursor_->value(i);
}

} // namespace engine
