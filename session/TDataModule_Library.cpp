/*
 * Builds the module's shared container. The constructor gives the connection its design parameters
 * and an after-connect hook, publishes itself through the static pointer, and then loads the
 * grid's translation file if the host folder has one. Each time the connection opens, the hook
 * enables the role, runs the session's language setup and sets the company, in that order, before
 * the caller's own statements. The destructor closes the connection and clears the static pointer
 * only while it still points at this object.
 */
#include "TDataModule_Library.h"

#include <Query.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

// Holds the most recently constructed instance; instance() returns it.
TDataModule_Library* TDataModule_Library::instance_ = nullptr;

TDataModule_Library::TDataModule_Library(const session::ConnectionConfig& config, const QString& hostDir,
                                         const ErrorReporter& report, QObject* parent)
    : QObject(parent), database1_(QStringLiteral("Data_Base"), config.driver), rolePassword_(config.rolePassword)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    database1_.setParams(designParams(config));
    database1_.setAfterConnect([this](engine::Database& db) { Database1AfterConnect(db); });
    // This is published before the translation file is read. A second instance replaces the
    // pointer, and only the instance it points at clears it on destruction.
    instance_ = this;
    DataModuleCreate(hostDir, report);
}

TDataModule_Library::~TDataModule_Library()
{
    // Closing never closes a host's handle: the host keeps its connection.
    database1_.close();
    // An older instance destroyed after a newer one took over must leave the newer pointer in
    // place.
    if (instance_ == this)
        instance_ = nullptr;
}

QStringList TDataModule_Library::designParams(const session::ConnectionConfig& config)
{
    return {
        QStringLiteral("SERVER NAME=") + config.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + config.userName,
        QStringLiteral("PASSWORD=") + config.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate(const QString& hostDir, const ErrorReporter& report)
{
    const QString path = QDir(hostDir).filePath(translationFileName());
    // A missing file is not an error: the module runs untranslated and nothing is reported.
    if (!QFileInfo::exists(path))
        return;
    // If loading throws, the language index and activation steps are skipped. The error text goes
    // to the reporter if one was given and is dropped otherwise.
    try {
        localizer_.loadFromFile(path);
        localizer_.setLanguageIndex(1);
        localizer_.setActive(true);
    } catch (const std::exception& e) {
        if (report)
            report(QString::fromStdString(e.what()));
    }
}

void TDataModule_Library::Database1AfterConnect(engine::Database& database)
{
    // The role's password stays here: it never reaches a message, a log or a window.
    database.enableRole(QStringLiteral("QUARN_USER"), rolePassword_);

    {
        engine::Query nls(database);
        nls.setSql(QStringLiteral("SELECT QUARN.SET_NLS_PARAMETERS() FROM DUAL"));
        nls.execute();
    }

    bool ok = false;
    // The company comes from the connection's own "DEFAULT COMPANY" parameter, which is 1 as
    // designParams writes it, parsed in the current locale. A value that does not parse, such as
    // "abc", falls back to 1.0.
    const double company = QLocale().toDouble(database.param(QStringLiteral("DEFAULT COMPANY")).trimmed(), &ok);
    engine::Query setCompany(database);
    setCompany.setSql(QStringLiteral("SELECT QUARN.PKG_QUARN.SET_EMPRESA(:empresa) FROM DUAL"));
    setCompany.setParam(QStringLiteral("empresa"), ok ? company : 1.0);
    setCompany.execute();
}
