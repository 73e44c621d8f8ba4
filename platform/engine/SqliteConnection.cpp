#include "SqliteConnection.h"

#include "DbError.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <vector>

namespace engine {

namespace {

std::vector<std::function<void(sqlite3*)>>& hooks()
{
    static std::vector<std::function<void(sqlite3*)>> list;
    return list;
}

[[noreturn]] void fail(sqlite3* db, int rc)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    throw DbError(msg, QString::number(code));
}

enum class Declared { Other, Real, DateTime };

Declared declaredKind(const char* decl)
{
    if (!decl)
        return Declared::Other;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("DATE") || d.contains("TIME"))
        return Declared::DateTime;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
        return Declared::Real;
    return Declared::Other;
}

// A statement of the cache lent to one run; given back however the run ends.
struct Lease
{
    Lease(std::shared_ptr<SqliteStatementCache> cache, QByteArray sql, sqlite3_stmt* statement)
        : cache(std::move(cache)), sql(std::move(sql)), statement(statement)
    {
    }
    ~Lease() { cache->give(sql, statement); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::shared_ptr<SqliteStatementCache> cache;
    QByteArray sql;
    sqlite3_stmt* statement;
};

class SqliteCursor : public Cursor
{
public:
    SqliteCursor(sqlite3* db, std::unique_ptr<Lease> lease) : db_(db), lease_(std::move(lease)), st_(lease_->statement)
    {
        // Columns are read after the first step: a kept statement whose tables changed is compiled
        // again there, with the columns they have now.
        step();
        pending_ = hasRow_;
        const int n = sqlite3_column_count(st_);
        declared_.reserve(n);
        for (int i = 0; i < n; ++i)
            declared_.push_back(declaredKind(sqlite3_column_decltype(st_, i)));
        values_.assign(size_t(n), nullptr);
        changes_ = n == 0 ? sqlite3_changes64(db_) : 0;
    }

    int columnCount() const override { return int(declared_.size()); }
    QString columnName(int c) const override { return QString::fromUtf8(sqlite3_column_name(st_, c)); }
    qint64 rowsAffected() const override { return changes_; }

    bool fetch() override
    {
        if (pending_) {
            pending_ = false;
            return true;
        }
        if (hasRow_)
            step();
        return hasRow_;
    }

    FieldType type(int c) const override
    {
        sqlite3_value* v = value(c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return FieldType::Null;
        case SQLITE_INTEGER:
            return declared_[c] == Declared::Real ? FieldType::Real : FieldType::Integer;
        case SQLITE_FLOAT:
            return FieldType::Real;
        case SQLITE_TEXT:
            if (declared_[c] == Declared::DateTime) {
                // A shape check is enough here; the full parse happens once, when the value is read.
                const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                if (sqlite3_value_bytes(v) >= 10 && p[4] == '-' && p[7] == '-')
                    return FieldType::DateTime;
            }
            return FieldType::Text;
        default:
            return FieldType::Text;
        }
    }
    qint64 toInt64(int c) const override { return sqlite3_value_int64(value(c)); }
    double toDouble(int c) const override { return sqlite3_value_double(value(c)); }
    QByteArrayView utf8(int c) const override
    {
        sqlite3_value* v = value(c);
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QByteArrayView(p, sqlite3_value_bytes(v));
    }
    qint64 toWallMsecs(int c) const override
    {
        sqlite3_value* v = value(c);
        bool ok;
        return parseWallMsecs(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), &ok);
    }

private:
    // A column of the current row, taken from the statement once: each sqlite3_column_* call locks
    // the connection, and a reader asks for the type and then the value. The value stays valid
    // until the next step; a cursor is read by one thread at a time, so SQLite's own lock adds
    // nothing here.
    sqlite3_value* value(int c) const
    {
        if (size_t(c) >= values_.size())
            return sqlite3_column_value(st_, c); // a null value, as for a column out of range
        sqlite3_value*& v = values_[size_t(c)];
        if (!v)
            v = sqlite3_column_value(st_, c);
        return v;
    }

    void step()
    {
        std::fill(values_.begin(), values_.end(), nullptr);
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            hasRow_ = true;
        } else if (rc == SQLITE_DONE) {
            hasRow_ = false;
        } else {
            hasRow_ = false;
            fail(db_, rc);
        }
    }

    sqlite3* db_;
    std::unique_ptr<Lease> lease_;
    sqlite3_stmt* st_;
    std::vector<Declared> declared_;
    mutable std::vector<sqlite3_value*> values_; // of the current row; null until asked for
    bool hasRow_ = false;
    bool pending_ = false;
    qint64 changes_ = 0;
};

void bindValue(sqlite3* db, sqlite3_stmt* st, int index, const QVariant& v)
{
    auto bindText = [&](const QByteArray& text) {
        return sqlite3_bind_text64(st, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    };
    int rc = SQLITE_OK;
    switch (bindKindOf(v)) {
    case BindKind::Null:
        rc = sqlite3_bind_null(st, index);
        break;
    case BindKind::Integer:
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
        break;
    case BindKind::Real:
        rc = sqlite3_bind_double(st, index, v.toDouble());
        break;
    case BindKind::Date:
        rc = bindText(v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8());
        break;
    case BindKind::DateTime:
        rc = bindText(wallText(v.toDateTime()).toUtf8());
        break;
    case BindKind::Text:
        rc = bindText(v.toString().toUtf8());
        break;
    }
    if (rc != SQLITE_OK)
        fail(db, rc);
}

// upper() and lower() over all of Unicode, as the server databases do ("São" -> "SÃO");
// SQLite's own change ASCII letters only.
template <bool Upper>
void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString s = QString::fromUtf8(text, sqlite3_value_bytes(argv[0]));
    const QByteArray out = (Upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void userFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto* user = static_cast<const QByteArray*>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, user->constData(), int(user->size()), SQLITE_TRANSIENT);
}

} // namespace

// The connection's prepared sequence steps; a call that finds one still running (a value asked for
// while another is being taken) prepares its own. The value is read back by a second statement
// rather than by RETURNING: RETURNING gathers its row in a scratch table and makes the update a
// statement of its own savepoint, and inside a mass insert that is a page copy in the statement
// journal for every row.
struct SequenceStep
{
    static sqlite3_stmt* prepared(sqlite3* db, sqlite3_stmt*& kept, sqlite3_stmt*& own, const char* sql)
    {
        sqlite3_stmt*& st = kept && sqlite3_stmt_busy(kept) ? own : kept;
        if (!st && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            return nullptr;
        return st;
    }

    static void take(sqlite3_context* ctx, sqlite3_value* name)
    {
        auto* connection = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
        sqlite3* db = sqlite3_context_db_handle(ctx);
        sqlite3_stmt* ownStep = nullptr;
        sqlite3_stmt* ownRead = nullptr;
        auto finish = [&] {
            sqlite3_finalize(ownStep);
            sqlite3_finalize(ownRead);
        };
        sqlite3_stmt* step = prepared(db, connection->nextval_, ownStep,
                                      "UPDATE qe_sequence SET value = value + increment WHERE name = ?1");
        sqlite3_stmt* read =
            step ? prepared(db, connection->currval_, ownRead, "SELECT value FROM qe_sequence WHERE name = ?1")
                 : nullptr;
        if (!read) {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
            finish();
            return;
        }
        // Names are kept in lower case; the statements' names mostly come so already.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(name));
        const int bytes = sqlite3_value_bytes(name);
        QByteArray key;
        if (text && std::any_of(text, text + bytes, [](char c) { return (c >= 'A' && c <= 'Z') || (c & 0x80); }))
            key = QString::fromUtf8(text, bytes).toLower().toUtf8();
        for (sqlite3_stmt* st : {step, read}) {
            if (!key.isNull())
                sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_value(st, 1, name);
        }
        int rc = sqlite3_step(step);
        if (rc != SQLITE_DONE) {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
            for (sqlite3_stmt* st : {step, read}) {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            }
            finish();
            return;
        }
        sqlite3_reset(step);
        sqlite3_clear_bindings(step);
        rc = sqlite3_step(read);
        if (rc == SQLITE_ROW) {
            sqlite3_result_int64(ctx, sqlite3_column_int64(read, 0));
        } else if (rc == SQLITE_DONE) {
            const QByteArray msg = "sequence " + QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(name))) +
                                   " does not exist";
            sqlite3_result_error(ctx, msg.constData(), -1);
        } else {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        }
        sqlite3_reset(read);
        sqlite3_clear_bindings(read);
        finish();
    }
};

namespace {

// Sequences live in the table qe_sequence. A value taken inside a transaction that
// rolls back is given again later, which is safe: the rows that used it are gone too.
void nextvalFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SequenceStep::take(ctx, argv[0]);
}

} // namespace

namespace {

std::atomic<quint64> busyWaitCount{0};

// SQLite's own timeout, counted: a writer that finds the file locked sleeps in short steps
// for up to ten seconds before it gives up with "database is locked".
int busyHandler(void*, int attempt)
{
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int steps = int(std::size(delays));
    static constexpr int limitMs = 10000;
    if (attempt == 0)
        busyWaitCount.fetch_add(1, std::memory_order_relaxed);
    int slept = 0;
    for (int i = 0; i < std::min(attempt, steps); ++i)
        slept += delays[i];
    if (attempt >= steps)
        slept += (attempt - steps) * delays[steps - 1];
    if (slept >= limitMs)
        return 0;
    const int delay = attempt < steps ? delays[attempt] : delays[steps - 1];
    sqlite3_sleep(std::min(delay, limitMs - slept));
    return 1;
}

} // namespace

quint64 SqliteConnection::busyWaits()
{
    return busyWaitCount.load(std::memory_order_relaxed);
}

void SqliteConnection::addConnectionHook(std::function<void(sqlite3*)> hook)
{
    hooks().push_back(std::move(hook));
}

SqliteConnection::SqliteConnection(const QString& path, const QString& userName) : user_(userName.toUpper().toUtf8())
{
    if (path.isEmpty())
        throw DbError(QStringLiteral("No database file given"));
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbError(QStringLiteral("%1: %2").arg(msg, path), QString::number(rc));
    }
    try {
        sqlite3_busy_handler(db_, busyHandler, nullptr);
        sqlite3_extended_result_codes(db_, 1);
        // Double quotes name columns, never strings, as on the server databases.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        runScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"
                                 "PRAGMA case_sensitive_like=ON;"
                                 "CREATE TABLE IF NOT EXISTS qe_sequence(name TEXT PRIMARY KEY, value INTEGER NOT NULL,"
                                 " increment INTEGER NOT NULL DEFAULT 1)"));
        sqlite3_create_function_v2(db_, "qe_user", 0, SQLITE_UTF8, &user_, userFunction, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db_, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, caseFunction<true>,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db_, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, caseFunction<false>,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db_, "qe_nextval", 1, SQLITE_UTF8, this, nextvalFunction, nullptr, nullptr,
                                   nullptr);
        for (const auto& hook : hooks())
            hook(db_);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_finalize(nextval_);
    sqlite3_finalize(currval_);
    // Statements still read by cursors are finalized when those close; the file closes after the last.
    statements_->close();
    sqlite3_close_v2(db_);
}

void SqliteConnection::cancel()
{
    // A stale interrupt is harmless: SQLite clears it when the next statement starts on an idle
    // connection.
    sqlite3_interrupt(db_);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteConnection::runScript(const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(msg, QString::number(sqlite3_extended_errcode(db_)));
    }
}

std::unique_ptr<Cursor> SqliteConnection::run(const QString& sql, const QVector<QVariant>& values)
{
    QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = statements_->take(text);
    if (!st) {
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
        if (rc != SQLITE_OK)
            fail(db_, rc);
        if (!st)
            throw DbError(QStringLiteral("Empty statement"));
        for (const char* p = tail; p && *p; ++p) {
            if (!isspace(static_cast<unsigned char>(*p)) && *p != ';') {
                sqlite3_finalize(st);
                throw DbError(QStringLiteral("Only one statement may be run at a time"));
            }
        }
    }
    auto lease = std::make_unique<Lease>(statements_, std::move(text), st);
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 0; i < count && i < values.size(); ++i)
        bindValue(db_, st, i + 1, values[i]);
    return std::make_unique<SqliteCursor>(db_, std::move(lease));
}

} // namespace engine
