#pragma once

#include <Connection.h>
#include <Database.h>
#include "QtPrinters.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

// A new, empty database for one test, on the backend the test is run for:
// a file in a temporary folder for SQLite, a database created on the test
// cluster (QE_TEST_PG_URL) for PostgreSQL. It is dropped when the test ends.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const std::string& backend);
    ~ScratchDatabase();

    // False (after marking the test skipped or failed) when the backend is not available.
    bool available() const { return available_; }

    QString driver() const { return driver_; }
    QStringList params() const { return params_; }
    QString url() const { return url_; }

    std::unique_ptr<engine::Connection> connect() const;
    // A database component of the given alias configured for an own connection.
    std::unique_ptr<engine::Database> component(const QString& alias = QStringLiteral("Scratch")) const;

private:
    bool available_ = false;
    std::string backend_;
    QString driver_;
    QStringList params_;
    QString url_;
    QString dir_;
    QString pgName_;
    QString pgAdmin_;
};

// The backends every database test runs on.
inline const char* const kBackends[] = {"sqlite", "postgresql"};

// Use in a test body: skips (locally) or fails (when QE_REQUIRE_PG is set) without PostgreSQL.
#define QE_SCRATCH(var, backend)                                                                                       \
    ScratchDatabase var(backend);                                                                                      \
    if (!var.available())                                                                                              \
        return;
