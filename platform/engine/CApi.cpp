/*
 * Exposes the engine through a C interface. Each entry point runs its body in guarded, which
 * returns 0 or -1 and keeps the failure's message and code per thread for qe_last_error and
 * qe_last_error_code. A connection handle is the Connection pointer adopted by the current
 * Session, and each use checks it against that session. qe_execute runs its SQL through a Query
 * over a Database bound to the handle.
 */
#include "qe_engine.h"

#include "DbError.h"
#include "Query.h"
#include "Session.h"
#include "Database.h"

#include <QDateTime>

#include <string>

using namespace engine;

namespace {

// Each is thread_local, so each thread reads its own failure, and a returned pointer stays valid
// until that thread's next call.
thread_local std::string lastError;
thread_local std::string lastErrorCode;
thread_local std::string currentSessionName;

template <typename F>
int guarded(F&& f)
{
    try {
        f();
        // A success clears both, so a later qe_last_error returns empty text.
        lastError.clear();
        lastErrorCode.clear();
        return 0;
    } catch (const DbError& e) {
        lastError = e.message().toStdString();
        lastErrorCode = e.code().toStdString();
    } catch (const std::exception& e) {
        lastError = e.what();
        lastErrorCode.clear();
    } catch (...) {
        lastError = "unknown error";
        lastErrorCode.clear();
    }
    return -1;
}

Connection* owned(qe_connection* handle)
{
    auto* c = reinterpret_cast<Connection*>(handle);
    // A null handle, or one adopted by another session, is refused.
    if (!handle || !Session::current().owns(c))
        throw DbError(QStringLiteral("Database handle owned by a different session"));
    return c;
}

QVariant toVariant(const qe_param& p)
{
    // A missing value counts as empty text, so it gives "" for QE_TEXT and a parse error for
    // QE_INTEGER, QE_REAL and QE_DATETIME.
    const QString text = QString::fromUtf8(p.value ? p.value : "");
    switch (p.type) {
    case QE_NULL:
        return {};
    case QE_INTEGER: {
        bool ok;
        const qlonglong v = text.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Invalid integer for parameter '%1'").arg(QString::fromUtf8(p.name)));
        return v;
    }
    case QE_REAL: {
        bool ok;
        const double v = text.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Invalid number for parameter '%1'").arg(QString::fromUtf8(p.name)));
        return v;
    }
    case QE_TEXT:
        return text;
    case QE_DATETIME: {
        bool ok;
        const QByteArray raw = text.toLatin1();
        const qint64 ms = parseWallMsecs(raw.constData(), raw.size(), &ok);
        if (!ok)
            throw DbError(QStringLiteral("Invalid date-time for parameter '%1'").arg(QString::fromUtf8(p.name)));
        return wallDateTime(ms);
    }
    default:
        throw DbError(QStringLiteral("Invalid type for parameter '%1'").arg(QString::fromUtf8(p.name)));
    }
}

} // namespace

extern "C" {

int qe_open(const char* driver, const char* params, qe_connection** out)
{
    return guarded([&] {
        if (!out)
            throw DbError(QStringLiteral("No place for the handle"));
        *out = nullptr;
        // Connection parameters are newline-separated lines, and empty lines are dropped.
        const QStringList lines = QString::fromUtf8(params ? params : "").split(u'\n', Qt::SkipEmptyParts);
        // *out is set only after the session adopts the connection, so it stays null on any
        // failure.
        Connection* c = Session::current().adopt(openConnection(QString::fromUtf8(driver ? driver : ""), lines));
        *out = reinterpret_cast<qe_connection*>(c);
    });
}

int qe_open_url(const char* url, qe_connection** out)
{
    return guarded([&] {
        if (!out)
            throw DbError(QStringLiteral("No place for the handle"));
        *out = nullptr;
        const DatabaseUrl u = DatabaseUrl::parse(QString::fromUtf8(url ? url : ""));
        Connection* c = Session::current().adopt(openConnection(u.driver, u.params));
        *out = reinterpret_cast<qe_connection*>(c);
    });
}

int qe_close(qe_connection* handle)
{
    return guarded([&] { Session::current().close(owned(handle)); });
}

int qe_execute(qe_connection* handle, const char* sql, const qe_param* params, int count, long long* rows_affected)
{
    return guarded([&] {
        Connection* c = owned(handle);
        // A private component over the handle: borrowing never closes the host's connection.
        Database db;
        db.attachHandle(c);
        Query q(db);
        q.setSql(QString::fromUtf8(sql ? sql : ""));
        // Reads exactly count entries, so a null params with count 0 is never touched.
        for (int i = 0; i < count; ++i)
            q.setParam(QString::fromUtf8(params[i].name ? params[i].name : ""), toVariant(params[i]));
        const qint64 n = q.execute();
        if (rows_affected)
            *rows_affected = n;
    });
}

int qe_execute_script(qe_connection* handle, const char* sql)
{
    return guarded([&] { owned(handle)->runScript(QString::fromUtf8(sql ? sql : "")); });
}

const char* qe_last_error(void)
{
    return lastError.c_str();
}

const char* qe_last_error_code(void)
{
    return lastErrorCode.c_str();
}

int qe_session_set_current(const char* name)
{
    return guarded([&] {
        const QString n = QString::fromUtf8(name ? name : "");
        // A name that is empty or only whitespace is refused.
        if (n.trimmed().isEmpty())
            throw DbError(QStringLiteral("Invalid session name"));
        Session::setCurrent(n);
    });
}

const char* qe_session_current(void)
{
    // The name is kept in a thread_local string, so the returned pointer outlives the temporary it
    // came from.
    currentSessionName = Session::current().name().toStdString();
    return currentSessionName.c_str();
}

} // extern "C"
