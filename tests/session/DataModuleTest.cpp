/*
 * Tests for the library's data module. A module built with no host handle opens its own connection
 * on the first routine call, and that call reads the current company from the DEFAULT COMPANY
 * parameter. Building the module loads grid texts from a translation file found in a given folder,
 * and problems with that file go to a reporter callback. designParams turns a connection config
 * into the parameter list. Two helpers build that list from a scratch database and then rewrite
 * its company line.
 */
#include "PlantScratch.h"

#include <DatabaseRoutines.h>
#include <DbError.h>
#include <Session.h>
#include <TDataModule_Library.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Takes the driver and server name from the scratch database, so the module reaches the same
// database the plant tables were built in.
session::ConnectionConfig configFor(const ScratchDatabase& scratch)
{
    session::ConnectionConfig c;
    c.driver = scratch.driver();
    c.serverName = engine::paramValue(scratch.params(), QStringLiteral("SERVER NAME"));
    c.rolePassword = QStringLiteral("R0LEPASSW0RD");
    return c;
}

// Drops every DEFAULT COMPANY line, which leaves at most one. nullptr leaves none at all, while ""
// adds the line with an empty value. For example, {"A=1", "DEFAULT COMPANY=1"} with "12" becomes
// {"A=1", "DEFAULT COMPANY=12"}.
QStringList withCompany(QStringList params, const char* company)
{
    params.removeIf([](const QString& l) { return l.startsWith(QLatin1String("DEFAULT COMPANY=")); });
    if (company)
        params << QStringLiteral("DEFAULT COMPANY=") + QString::fromUtf8(company);
    return params;
}

class DataModuleConnect : public testing::TestWithParam<const char*>
{
};

// Without a host handle the first query connects with the component's own list and
// then enables the role, sets the formats and the company.
TEST_P(DataModuleConnect, ownConnectionRunsTheAfterConnectSteps)
{
    // QC_PLANT returns from the test, which then passes without checks, when the backend's scratch
    // database cannot be had.
    QC_PLANT(plant, GetParam());
    // Brazilian Portuguese uses a decimal comma. Under it "12,7" yields 12, while "12.7.1" falls
    // back to 1.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Case
    {
        const char* company; // nullptr: no such line
        int expected;
    };
    // The expected value is 1 whenever the line is missing, empty or not read as a number.
    const Case cases[] = {{"1", 1}, {"12", 12}, {"12,7", 12}, {nullptr, 1}, {"", 1}, {"doze", 1}, {"12.7.1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company ? c.company : "(missing)");
        // A fresh module for each case, so each one starts unconnected. It has no translation
        // folder and no reporter.
        TDataModule_Library dm(configFor(plant.scratch()), QString(), {});
        engine::Database& db = dm.Database1();
        ASSERT_EQ(db.driverName(), plant.scratch().driver());
        // The parameters are replaced before any query. The connection only opens on the routine
        // call below.
        db.setParams(withCompany(TDataModule_Library::designParams(configFor(plant.scratch())), c.company));
        ASSERT_EQ(db.state(), engine::Database::State::NotConnected);

        // This first routine call is what moves the state from NotConnected to OwnConnection.
        EXPECT_EQ(ObterEmpresaAtual(), QVariant(c.expected));
        EXPECT_EQ(db.state(), engine::Database::State::OwnConnection);
        // The role and the session date format are checked on postgresql only.
        if (QString::fromUtf8(GetParam()) == QLatin1String("postgresql")) {
            EXPECT_EQ(PlantScratch::scalar(db, "SELECT CURRENT_USER").toString(), "quarn_user");
            EXPECT_EQ(PlantScratch::scalar(db, "SELECT current_setting('quarn.nls_date_format', true)").toString(),
                      "DD/MM/YYYY");
        }
    }
    // Puts back the C locale so later tests do not inherit the Brazilian one.
    QLocale::setDefault(QLocale::c());
}

INSTANTIATE_TEST_SUITE_P(Backends, DataModuleConnect, testing::ValuesIn(kBackends));

// The module reads the second section of the file, Portuguese here. Keys are matched without
// regard to case, so "filterall" answers "FILTERALL". Lines starting with ';' or '#' are skipped.
// A key missing from the chosen section gives back the caller's default.
TEST(DataModuleCreate, loadsTheSecondLanguageOfTheGridTranslationFile)
{
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; grid texts\n[English]\nFilterAll=(All)\nExport=Export\n\n"
               "[Portuguese]\nfilterall = (Todos)\n# no Export here\n[Spanish]\nFilterAll=(Todos ES)\n");
    file.close();

    int reports = 0;
    // An empty config is enough: building the module does not connect.
    TDataModule_Library dm({}, dir.path(), [&](const QString&) { ++reports; });
    const session::GridLocalizer& l = dm.cxLocalizer();
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(l.active());
    EXPECT_EQ(l.languages(), QStringList({"English", "Portuguese", "Spanish"}));
    EXPECT_EQ(l.text("FILTERALL", "builtin"), "(Todos)");
    EXPECT_EQ(l.text("Export", "builtin"), "builtin"); // missing in the chosen language
}

TEST(DataModuleCreate, missingOrUnreadableFileLeavesTheBuiltInTexts)
{
    QTemporaryDir missing;
    int reports = 0;
    auto count = [&](const QString&) { ++reports; };
    {
        TDataModule_Library dm({}, missing.path(), count);
        EXPECT_FALSE(dm.cxLocalizer().active());
        EXPECT_EQ(dm.cxLocalizer().text("FilterAll", "builtin"), "builtin");
        EXPECT_EQ(reports, 0); // no file, no message
    }
    QTemporaryDir unreadable;
    // A folder with the file's name exists but cannot be opened as a file. Then the reporter gets
    // a message naming the file.
    ASSERT_TRUE(QDir(unreadable.path()).mkdir("traducaodevexpress.ini")); // exists, cannot be read as a file
    QString message;
    TDataModule_Library dm({}, unreadable.path(), [&](const QString& m) { message = m; });
    EXPECT_FALSE(dm.cxLocalizer().active());
    EXPECT_TRUE(message.contains("traducaodevexpress.ini")) << message.toStdString();
}

// The login comes from the config. The company and passthrough mode lines are added even though
// this config does not set them.
TEST(DataModuleCreate, designParametersCarryTheConfiguredLogin)
{
    session::ConnectionConfig c;
    c.serverName = "srv";
    c.userName = "QUARN_APP";
    c.password = "segredo";
    const QStringList params = TDataModule_Library::designParams(c);
    EXPECT_EQ(engine::paramValue(params, "SERVER NAME"), "srv");
    EXPECT_EQ(engine::paramValue(params, "USER NAME"), "QUARN_APP");
    EXPECT_EQ(engine::paramValue(params, "PASSWORD"), "segredo");
    EXPECT_EQ(engine::paramValue(params, "DEFAULT COMPANY"), "1");
    EXPECT_EQ(engine::paramValue(params, "SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
}

} // namespace
