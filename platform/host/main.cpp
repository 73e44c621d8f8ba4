// erp-host: stands in for the ERP that loads the quality-control module. Opens the plant
// database, leaves its session rows, loads the module and calls its entries in order.
#include "DemoPlant.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "ModuleLoader.h"
#include "TestProbe.h"
#include "WorkbenchWatch.h"

#include <SqliteServerObjects.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

void installPortuguese(QApplication& app)
{
    // The default locale is set first, so QLocale() below selects the Brazilian Portuguese qtbase
    // catalogue for Qt's own dialog texts. A catalogue that fails to load is never installed and
    // is deleted with the application.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}

int run(QApplication& app, const HostOptions& options)
{
    plantdb::installServerObjects(); // SQLite connections get the plant's server functions
    // Without --db the demo plant is found or built; a failure throws to main, which reports it.
    const QString url = options.databaseUrl.isEmpty() ? DemoPlant::ensure() : options.databaseUrl;
    HostSession session(url);
    // Company first, then session rows, both before DBSync hands this connection to the module.
    session.setCompany(options.company);
    session.writeSessionRows(options.language, options.company);

    ModuleLoader module(options.modulePath.isEmpty() ? ModuleLoader::defaultPath() : options.modulePath);
    WorkbenchWatch watch(options.screenshot, options.size);
    std::unique_ptr<TestProbe> probe;
    if (options.testProbe)
        probe = std::make_unique<TestProbe>();
    int status = 0;
    // LibExit runs on both the normal and the throwing path, so the module is told to exit before
    // the ModuleLoader destructor unloads it.
    try {
        module.DBSync(session.handle());
        module.Ex_F_BloqueioProducao(options.modal);
        // A modal workbench has already run inside the entry. A non-modal one needs the host's
        // loop, which WorkbenchWatch ends. With no window visible, status stays 0.
        if (!options.modal && watch.moduleWindowVisible())
            status = app.exec(); // until the last window of the module is closed
    } catch (...) {
        module.LibExit();
        throw;
    }
    module.LibExit();
    // A screenshot that could not be written is raised only after LibExit.
    if (!watch.failure().isEmpty())
        throw std::runtime_error(watch.failure().toStdString());
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("erp-host"));
    installPortuguese(app);
    // parse exits on its own on a bad command line, so it sits outside the try.
    const HostOptions options = HostOptions::parse(app.arguments());
    try {
        return run(app, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erp-host: %s\n", e.what());
        // The message box appears only when someone may see it: no screenshot requested and not on
        // the offscreen platform.
        if (options.screenshot.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, app.applicationName(), QString::fromUtf8(e.what()));
        return 1;
    }
}
