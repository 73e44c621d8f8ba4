#include "PgConnection.h"

#include "DbError.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <deque>
#include <type_traits>
#include <vector>

namespace engine {

namespace {

static_assert(std::is_same_v<Oid, unsigned>, "the header passes type oids as unsigned");

// Type oids from pg_type.
constexpr Oid boolOid = 16, int8Oid = 20, int2Oid = 21, int4Oid = 23, oidOid = 26, float4Oid = 700,
              float8Oid = 701, numericOid = 1700, dateOid = 1082, timestampOid = 1114, timestamptzOid = 1184;

DbError errorOf(PGconn* conn, const PGresult* res)
{
    if (res) {
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        const char* detail = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL);
        if (primary) {
            // libpq's own report of a dropped link carries no SQLSTATE.
            QString code = QString::fromLatin1(state ? state : "");
            if (code.isEmpty() && PQstatus(conn) == CONNECTION_BAD)
                code = QStringLiteral("08006");
            return DbError(QString::fromUtf8(primary), code, QString::fromUtf8(detail ? detail : ""));
        }
    }
    QString msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (msg.isEmpty())
        msg = QStringLiteral("connection to the database server lost");
    return DbError(msg, PQstatus(conn) == CONNECTION_BAD ? QStringLiteral("08006") : QString());
}

enum class Kind { Integer, Real, Numeric, Bool, DateTime, Text };

Kind kindOf(Oid oid)
{
    switch (oid) {
    case int8Oid:
    case int2Oid:
    case int4Oid:
    case oidOid:
        return Kind::Integer;
    case float4Oid:
    case float8Oid:
        return Kind::Real;
    case numericOid:
        return Kind::Numeric;
    case boolOid:
        return Kind::Bool;
    case dateOid:
    case timestampOid:
    case timestamptzOid:
        return Kind::DateTime;
    default:
        return Kind::Text;
    }
}

// Number texts from the server are in the C format whatever the process locale is: the host runs
// in the user's (decimal comma) locale, where strtod would stop at the point.
qint64 wholeOf(const char* v, int len)
{
    qint64 n = 0;
    const auto [end, ec] = std::from_chars(v, v + len, n);
    if (ec == std::errc())
        return n;
    return strtoll(v, nullptr, 10); // saturates on overflow
}

double realOf(const char* v, int len)
{
    double x = 0;
    const auto [end, ec] = std::from_chars(v, v + len, x);
    if (ec == std::errc())
        return x;
    // Out of range (a numeric beyond a double): infinity or zero, as strtod gives, read in C.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(v, nullptr, c);
}

} // namespace

class PgCursor : public Cursor
{
public:
    PgCursor(PgConnection* owner, PGresult* first) : owner_(owner), current_(first)
    {
        {
            std::lock_guard lock(owner_->cursorsMutex_);
            owner_->cursors_.insert(this);
        }
        const int n = PQnfields(first);
        for (int i = 0; i < n; ++i) {
            names_ << QString::fromUtf8(PQfname(first, i));
            kinds_.push_back(kindOf(PQftype(first, i)));
        }
        const ExecStatusType st = PQresultStatus(first);
        if (st == PGRES_SINGLE_TUPLE) {
            pending_ = true;
            owner_->streaming_ = this;
        } else {
            if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
                const char* tuples = PQcmdTuples(first);
                affected_ = tuples && *tuples ? QByteArray(tuples).toLongLong() : 0;
            }
            finishStream();
        }
    }

    ~PgCursor() override
    {
        if (owner_ && owner_->streaming_ == this)
            discardStream();
        if (owner_) {
            std::lock_guard lock(owner_->cursorsMutex_);
            owner_->cursors_.erase(this);
        }
        PQclear(current_);
        for (PGresult* r : parked_)
            PQclear(r);
    }

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int c) const override { return names_[c]; }
    qint64 rowsAffected() const override { return affected_; }

    bool fetch() override
    {
        if (pending_) {
            pending_ = false;
            return true;
        }
        // The row read is dropped before the next one comes: libpq then reuses its blocks at once.
        PQclear(current_);
        current_ = nullptr;
        if (!parked_.empty()) {
            current_ = parked_.front();
            parked_.pop_front();
        } else if (owner_ && owner_->streaming_ == this) {
            current_ = takeResult();
        }
        return current_ != nullptr;
    }

    FieldType type(int c) const override
    {
        if (!current_ || PQgetisnull(current_, 0, c))
            return FieldType::Null;
        switch (kinds_[c]) {
        case Kind::Integer:
        case Kind::Bool:
            return FieldType::Integer;
        case Kind::Real:
            return FieldType::Real;
        case Kind::Numeric: {
            // Whole numbers stay integers; a numeric with a scale reads as floating point.
            const char* v = PQgetvalue(current_, 0, c);
            for (; *v; ++v)
                if (*v == '.' || *v == 'e' || *v == 'E' || *v == 'N' || *v == 'I')
                    return FieldType::Real;
            return PQgetlength(current_, 0, c) > 18 ? FieldType::Real : FieldType::Integer;
        }
        case Kind::DateTime:
            return FieldType::DateTime;
        case Kind::Text:
            return FieldType::Text;
        }
        return FieldType::Text;
    }
    qint64 toInt64(int c) const override
    {
        const char* v = PQgetvalue(current_, 0, c);
        if (kinds_[c] == Kind::Bool)
            return *v == 't' ? 1 : 0;
        return wholeOf(v, PQgetlength(current_, 0, c));
    }
    double toDouble(int c) const override { return realOf(PQgetvalue(current_, 0, c), PQgetlength(current_, 0, c)); }
    QByteArrayView utf8(int c) const override
    {
        return QByteArrayView(PQgetvalue(current_, 0, c), PQgetlength(current_, 0, c));
    }
    qint64 toWallMsecs(int c) const override
    {
        bool ok;
        return parseWallMsecs(PQgetvalue(current_, 0, c), PQgetlength(current_, 0, c), &ok);
    }

    // Reads the rest of the streaming result into memory so that the connection is free again.
    void park()
    {
        while (PGresult* r = takeResult())
            parked_.push_back(r);
    }

    void detach() { owner_ = nullptr; }

private:
    PGresult* takeResult()
    {
        PGresult* r = PQgetResult(owner_->conn_);
        if (!r) {
            finishStream();
            return nullptr;
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_SINGLE_TUPLE)
            return r;
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            PQclear(r);
            drainRest();
            return nullptr;
        }
        const DbError err = errorOf(owner_->conn_, r);
        PQclear(r);
        drainRest();
        throw err;
    }

    void drainRest()
    {
        while (PGresult* r = PQgetResult(owner_->conn_))
            PQclear(r);
        finishStream();
    }

    void finishStream()
    {
        if (owner_ && owner_->streaming_ == this)
            owner_->streaming_ = nullptr;
    }

    // A cursor closed before its end reads and drops the rest: a cancel request could
    // reach the server late and stop the next statement instead.
    void discardStream() { drainRest(); }

    PgConnection* owner_;
    PGresult* current_;
    std::deque<PGresult*> parked_;
    QStringList names_;
    std::vector<Kind> kinds_;
    bool pending_ = false;
    qint64 affected_ = 0;
};

PgConnection::PgConnection(const QString& conninfo, const QString& user, const QString& password)
{
    const QByteArray info = conninfo.toUtf8(), u = user.toUtf8(), p = password.toUtf8();
    // A server that does not answer fails the connect instead of hanging the window; a value in
    // the connection string, expanded after this one, wins.
    std::vector<const char*> keys{"connect_timeout", "dbname"}, values{"10", info.constData()};
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(u.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(p.constData());
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbError(msg, QStringLiteral("08001"));
    }
    runScript(QStringLiteral("SET datestyle = 'ISO, YMD'; SET intervalstyle = 'iso_8601'"));
    cancel_ = PQgetCancel(conn_);
}

PgConnection::~PgConnection()
{
    // Cursors that outlive their connection keep their parked rows but fetch nothing more.
    {
        std::lock_guard lock(cursorsMutex_);
        for (PgCursor* cursor : cursors_)
            cursor->detach();
    }
    PQfreeCancel(cancel_);
    PQfinish(conn_);
}

void PgConnection::cancel()
{
    // PQcancel opens its own link to the server and may run on any thread; an idle backend ignores it.
    char error[256];
    if (cancel_)
        PQcancel(cancel_, error, sizeof error);
}

void PgConnection::parkStreaming()
{
    if (PgCursor* cursor = streaming_.load())
        cursor->park();
}

bool PgConnection::broken() const
{
    return !conn_ || PQstatus(conn_) == CONNECTION_BAD;
}

void PgConnection::noteTransactionState()
{
    if (broken())
        return; // keeps what it was when the link went
    const auto st = PQtransactionStatus(conn_);
    inTransactionBefore_ = st == PQTRANS_INTRANS || st == PQTRANS_INERROR;
}

bool PgConnection::inTransaction() const
{
    const_cast<PgConnection*>(this)->parkStreaming(); // a streaming result hides the transaction state
    const auto st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR;
}

void PgConnection::runScript(const QString& sql)
{
    parkStreaming();
    noteTransactionState();
    // A script may change any table: the statements prepared before it are not used after it.
    statements_.clear();
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) {
        const DbError err = errorOf(conn_, r);
        PQclear(r);
        throw err;
    }
    PQclear(r);
}

void PgConnection::enableRole(const QString& role, const QString&)
{
    // The login must be a member of the role; PostgreSQL asks no role password.
    const QByteArray name = role.toLower().toUtf8();
    char* quoted = PQescapeIdentifier(conn_, name.constData(), size_t(name.size()));
    if (!quoted)
        throw errorOf(conn_, nullptr);
    const QString sql = QStringLiteral("SET ROLE %1").arg(QString::fromUtf8(quoted));
    PQfreemem(quoted);
    runScript(sql);
}

namespace {

bool missingStatement(const PGresult* r)
{
    return qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "26000") == 0;
}

// A plan prepared before a column of its tables changed type, or a name the server no longer knows:
// the statement did not run and may be prepared again.
bool stalePlan(const PGresult* r)
{
    if (missingStatement(r))
        return true;
    return qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "0A000") == 0 &&
           qstrcmp(PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION), "RevalidateCachedQuery") == 0;
}

void clearResults(PGconn* conn)
{
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

} // namespace

std::unique_ptr<Cursor> PgConnection::run(const QString& sql, const QVector<QVariant>& values)
{
    parkStreaming();
    noteTransactionState();
    deallocateLeaving();
    std::vector<QByteArray> texts(size_t(values.size()));
    std::vector<const char*> ptrs(size_t(values.size()), nullptr);
    std::vector<Oid> types(size_t(values.size()), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        switch (bindKindOf(v)) {
        case BindKind::Null:
            continue;
        case BindKind::Integer:
            texts[i] = QByteArray::number(v.toLongLong());
            types[i] = int8Oid;
            break;
        case BindKind::Real:
            texts[i] = QByteArray::number(v.toDouble(), 'g', 17);
            types[i] = float8Oid;
            break;
        case BindKind::Date:
            texts[i] = v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
            types[i] = timestampOid;
            break;
        case BindKind::DateTime:
            texts[i] = wallText(v.toDateTime()).toLatin1();
            types[i] = timestampOid;
            break;
        case BindKind::Text:
            // Left untyped so that the server reads it as the type its place asks for.
            texts[i] = v.toString().toUtf8();
            break;
        }
        ptrs[i] = texts[i].constData();
    }
    const QByteArray text = sql.toUtf8();
    // The types a text is sent with are part of its plan: the same text with a null in another place
    // is another statement.
    QByteArray key, name;
    if (PgStatementCache::plannable(text)) {
        key = text;
        key.append('\0').append(reinterpret_cast<const char*>(types.data()), qsizetype(types.size() * sizeof(Oid)));
        name = statements_.find(key);
        if (name.isEmpty() && statements_.seenBefore(key))
            name = prepare(key, text, types);
    }
    PGresult* first = start(text, name, types, ptrs);
    if (!name.isEmpty() && first && PQresultStatus(first) == PGRES_FATAL_ERROR && stalePlan(first)) {
        statements_.remove(key, !missingStatement(first));
        const DbError err = errorOf(conn_, first);
        PQclear(first);
        clearResults(conn_);
        // Inside a transaction the failure has already spoilt it: reported as it is, and the next run
        // of the text prepares it again. Outside one nothing ran, so it runs once more.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
            throw err;
        deallocateLeaving();
        first = start(text, prepare(key, text, types), types, ptrs);
    }
    const ExecStatusType st = first ? PQresultStatus(first) : PGRES_FATAL_ERROR;
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && st != PGRES_EMPTY_QUERY) {
        const DbError err = errorOf(conn_, first);
        PQclear(first);
        clearResults(conn_);
        throw err;
    }
    if (st != PGRES_SINGLE_TUPLE) {
        // The statement is complete: read the end marker so the connection is free.
        clearResults(conn_);
        if (PgStatementCache::changesSchema(text))
            statements_.clear();
    }
    return std::make_unique<PgCursor>(this, first);
}

PGresult* PgConnection::start(const QByteArray& text, const QByteArray& name, const std::vector<Oid>& types,
                              const std::vector<const char*>& values)
{
    const int count = int(values.size());
    const int sent = name.isEmpty() ? PQsendQueryParams(conn_, text.constData(), count, types.data(), values.data(),
                                                        nullptr, nullptr, 0)
                                    : PQsendQueryPrepared(conn_, name.constData(), count, values.data(), nullptr,
                                                          nullptr, 0);
    if (!sent)
        throw errorOf(conn_, nullptr);
    PQsetSingleRowMode(conn_);
    return PQgetResult(conn_);
}

QByteArray PgConnection::prepare(const QByteArray& key, const QByteArray& text, const std::vector<Oid>& types)
{
    const QByteArray name = statements_.newName();
    PGresult* r = PQprepare(conn_, name.constData(), text.constData(), int(types.size()), types.data());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        // The text fails as it would have failed run directly: a wrong text, or a spoilt transaction.
        const DbError err = errorOf(conn_, r);
        PQclear(r);
        throw err;
    }
    PQclear(r);
    statements_.add(key, name);
    deallocateLeaving();
    return name;
}

void PgConnection::deallocateLeaving()
{
    // Only between transactions: a failure here must not spoil the caller's transaction. Until then
    // the statements merely wait on the server.
    if (statements_.toDeallocate().empty() || PQtransactionStatus(conn_) != PQTRANS_IDLE)
        return;
    QByteArray sql;
    for (const QByteArray& name : statements_.toDeallocate())
        sql += "DEALLOCATE " + name + ';';
    PGresult* r = PQexec(conn_, sql.constData());
    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
    const DbError err = done ? DbError(QString()) : errorOf(conn_, r);
    PQclear(r);
    // A stop was meant for the statement about to run, and they are tried again later; any other
    // failure leaves them to the end of the session.
    if (!done && err.cancelled())
        throw err;
    statements_.deallocated();
}

QString PgConnection::withDatabase(const QString& conninfo, const QString& dbname)
{
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (!opts) {
        PQfreemem(err);
        return {};
    }
    QStringList parts;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val || !*o->val || QByteArray(o->keyword) == "dbname")
            continue;
        parts << QString::fromUtf8(o->keyword) + u'=' +
                     QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(o->val)));
    }
    PQconninfoFree(opts);
    return QStringLiteral("postgresql:///%1?%2").arg(dbname, parts.join(u'&'));
}

} // namespace engine
