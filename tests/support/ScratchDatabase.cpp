/*
 * Sets up one empty database per test and removes it afterwards. For "sqlite" it only picks a file
 * in a new temporary folder; for any other backend it creates a uniquely named database through
 * the PostgreSQL admin URL in QE_TEST_PG_URL. available_ becomes true only after driver_, params_
 * and url_ are set, and connect() and component() both build on driver_ and params_.
 */
#include "ScratchDatabase.h"

#include <PgConnection.h>
#include <Session.h>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <unistd.h>

namespace {

// Counts the databases made by this process so two scratch databases in one run get different
// names; the process id in the name keeps parallel runs apart.
std::atomic<int> serial{0};

// Opens a short-lived libpq connection for a single statement and returns true only on
// PGRES_COMMAND_OK; on failure the connection's or the result's message goes to error when one is
// given.
bool adminExec(const QString& conninfo, const QString& sql, QString* error)
{
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok && error)
            *error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    } else if (error) {
        *error = QString::fromUtf8(PQerrorMessage(c));
    }
    PQfinish(c);
    return ok;
}

} // namespace

ScratchDatabase::ScratchDatabase(const std::string& backend) : backend_(backend)
{
    if (backend == "sqlite") {
        QTemporaryDir dir;
        // Kept after dir goes out of scope at the end of the constructor; the destructor removes
        // the folder instead.
        dir.setAutoRemove(false);
        dir_ = dir.path();
        const QString path = dir_ + QStringLiteral("/scratch.db");
        driver_ = QStringLiteral("SQLITE");
        params_ = {QStringLiteral("SERVER NAME=") + path};
        url_ = QStringLiteral("sqlite:") + path;
        available_ = true;
        return;
    }
    const QString admin = qEnvironmentVariable("QE_TEST_PG_URL");
    if (admin.isEmpty()) {
        if (qEnvironmentVariableIsSet("QE_REQUIRE_PG"))
            ADD_FAILURE() << "QE_TEST_PG_URL is not set but PostgreSQL tests are required";
        else
            GTEST_MESSAGE_("PostgreSQL not available: set QE_TEST_PG_URL (scripts/test does)",
                           ::testing::TestPartResult::kSkip);
        return;
    }
    pgAdmin_ = admin;
    // For example, the second scratch database made by process 4242 is named qe_t_4242_1.
    pgName_ = QStringLiteral("qe_t_%1_%2").arg(getpid()).arg(serial++);
    QString error;
    if (!adminExec(admin, QStringLiteral("CREATE DATABASE %1").arg(pgName_), &error)) {
        ADD_FAILURE() << "cannot create the scratch database: " << error.toStdString();
        // Cleared so the destructor does not try to drop a database that was never made.
        pgName_.clear();
        return;
    }
    driver_ = QStringLiteral("POSTGRESQL");
    const QString conninfo = engine::PgConnection::withDatabase(admin, pgName_);
    params_ = {QStringLiteral("SERVER NAME=") + conninfo};
    url_ = conninfo;
    available_ = true;
}

ScratchDatabase::~ScratchDatabase()
{
    if (!dir_.isEmpty())
        QDir(dir_).removeRecursively();
    // WITH (FORCE) lets the drop succeed while a test's connection to the database is still open.
    if (!pgName_.isEmpty())
        adminExec(pgAdmin_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName_), nullptr);
}

std::unique_ptr<engine::Connection> ScratchDatabase::connect() const
{
    return engine::openConnection(driver_, params_);
}

std::unique_ptr<engine::Database> ScratchDatabase::component(const QString& alias) const
{
    auto db = std::make_unique<engine::Database>(alias, driver_);
    db->setParams(params_);
    return db;
}
