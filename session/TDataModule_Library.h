#pragma once

#include "ConnectionConfig.h"
#include "GridLocalizer.h"
#include "LanguageDispatcher.h"

#include <Database.h>

#include <QObject>

#include <functional>

// The module's one shared non-visual container: the connection behind the alias
// "Data_Base", the language dispatcher and the grid localizer. One instance lives
// from module start to LibExit.
class TDataModule_Library : public QObject
{
    Q_OBJECT

public:
    using ErrorReporter = std::function<void(const QString&)>;

    // hostDir: folder of the host's executable, where the grid's translation file lives.
    // A translation file that cannot be read goes to `report`; the module carries on without it.
    TDataModule_Library(const session::ConnectionConfig& config, const QString& hostDir, const ErrorReporter& report,
                        QObject* parent = nullptr);
    ~TDataModule_Library() override;

    static TDataModule_Library* instance() { return instance_; }

    engine::Database& Database1() { return database1_; }
    session::LanguageDispatcher& siLangDispatcher_Main() { return dispatcher_; }
    session::GridLocalizer& cxLocalizer() { return localizer_; }

    // The parameter list the component is created with, for an own connection to the site.
    static QStringList designParams(const session::ConnectionConfig& config);
    static QString translationFileName() { return QStringLiteral("traducaodevexpress.ini"); }

private:
    void DataModuleCreate(const QString& hostDir, const ErrorReporter& report);
    void Database1AfterConnect(engine::Database& database);

    static TDataModule_Library* instance_;
    engine::Database database1_;
    session::LanguageDispatcher dispatcher_{this};
    session::GridLocalizer localizer_{this};
    QString rolePassword_;
};
