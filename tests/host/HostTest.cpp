#include <PlantSchema.h>
#include <PlantScratch.h>
#include <PlantStamp.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

namespace {

class ErpHost : public testing::TestWithParam<const char*>
{
};

struct HostRun
{
    int exitCode = -1;
    QString errors;
    QStringList lines; // what the host said on stdout
};

HostRun runHost(const QStringList& arguments, const QString& home = {})
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty()) {
        env.insert("HOME", home);
        env.remove("XDG_DATA_HOME");
    }
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QC_CONFIG", "/nonexistent/modulo.ini");
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(QC_ERP_HOST), arguments);
    HostRun r;
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished();
        r.errors = QStringLiteral("erp-host did not finish");
        return r;
    }
    r.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    r.errors = QString::fromUtf8(host.readAllStandardError());
    r.lines = QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return r;
}

// The host opens the plant, hands over its session, shows the workbench and writes its picture.
TEST_P(ErpHost, showsTheWorkbenchAndWritesItsPicture)
{
    QC_PLANT(plant, GetParam());
    QTemporaryDir dir;
    for (const char* mode : {"--modal", "--no-modal"}) {
        SCOPED_TRACE(mode);
        const QString png = dir.filePath(QStringLiteral("workbench%1.png").arg(mode));
        const HostRun r = runHost({"--db", plant.scratch().url(), mode, "--screenshot", png});
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        const QImage picture(png);
        ASSERT_FALSE(picture.isNull());
        EXPECT_GE(picture.width(), 400);
        EXPECT_GE(picture.height(), 300);
    }
}

// --size gives the workbench a real screen's size before its picture is taken, whatever the
// platform's screen; a size that is not WIDTHxHEIGHT is refused before anything opens.
TEST_P(ErpHost, theSizeAskedForIsThePicturesSize)
{
    QC_PLANT(plant, GetParam());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("sized.png"));
    for (const QSize size : {QSize(1366, 768), QSize(1600, 900)}) {
        const HostRun r = runHost({"--db", plant.scratch().url(), "--size",
                                   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "--screenshot", png});
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        EXPECT_EQ(QImage(png).size(), size);
    }
    for (const char* bad : {"1366", "1366x", "x768", "0x768", "1366*768", "-1366x768"}) {
        const HostRun r = runHost({"--db", plant.scratch().url(), "--size", bad, "--screenshot", png});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.errors.contains(QStringLiteral("--size expects WIDTHxHEIGHT"))) << r.errors.toStdString();
    }
}

// Without --size the picture is of the workbench at its natural size, not squeezed onto the
// offscreen platform's 800x800 screen, which is narrower than the workbench's controls need.
TEST_P(ErpHost, withoutASizeThePictureIsOfTheNaturalSize)
{
    QC_PLANT(plant, GetParam());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("natural.png"));
    const HostRun r = runHost({"--db", plant.scratch().url(), "--screenshot", png});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 800);
    EXPECT_FALSE(r.errors.contains(QStringLiteral("cannot take"))) << r.errors.toStdString();
}

// A demo plant built by an older version (its tables lack what this one reads), or one whose last
// day is more than a week old, is kept aside as ".old" and a new one is built; a current one is
// used as it is.
TEST(ErpHostDemo, aStaleDemoPlantIsKeptAsideAndBuiltAnew)
{
    const struct
    {
        const char* what;
        qint32 generation, lastDay; // the header's user_version and application_id
        const char* reason;
    } cases[] = {
        {"older version", 0, 0, "built by an older version"},
        {"no last day", plantdb::PlantSchema::kGeneration, 0, "does not record its last day"},
        {"long past", plantdb::PlantSchema::kGeneration, 20000101, "ends on 2000-01-01, more than 7 days ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral(".local/share/controle-qualidade"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString plant = folder + QStringLiteral("/demo-plant.db");
        {
            QByteArray header(100, '\0'); // an SQLite header, as far as the host reads it
            for (const auto& [at, value] : {std::pair{60, c.generation}, std::pair{68, c.lastDay}})
                for (int i = 0; i < 4; ++i)
                    header[at + i] = char(quint32(value) >> (24 - 8 * i));
            QFile stale(plant);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write(header);
        }
        const QString png = home.filePath(QStringLiteral("demo.png"));
        HostRun r = runHost({"--screenshot", png}, home.path());
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.reason))) << r.errors.toStdString();
        EXPECT_EQ(QFileInfo(plant + QStringLiteral(".old")).size(), 100);
        EXPECT_GT(QFileInfo(plant).size(), 100000);
        const plantdb::PlantStamp built = plantdb::PlantStamp::read(plant);
        EXPECT_EQ(built.generation, plantdb::PlantSchema::kGeneration);
        EXPECT_GT(built.lastDay, QDate(2026, 12, 1)) << "the new plant ends on the host's day";

        r = runHost({"--screenshot", png}, home.path());
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        EXPECT_FALSE(r.errors.contains(QStringLiteral("building a new one"))) << r.errors.toStdString();
    }
}

// The session's company is set on the host's connection at login, so the module's current
// company is the one asked for: only company 2 has the returns page switched on here.
TEST_P(ErpHost, theSessionStartsInTheCompanyAskedFor)
{
    QC_PLANT(plant, GetParam());
    {
        const auto db = plant.scratch().component();
        for (const auto& [company, on] : {std::pair{1, 0}, std::pair{2, 1}}) {
            PlantScratch::exec(
                *db, "INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:E, 'Frigorífico')",
                {{"E", company}});
            PlantScratch::exec(
                *db, "INSERT INTO QUARN_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVA_BLOQUEIO_DEVOLUCAO) VALUES (:E, :A)",
                {{"E", company}, {"A", on}});
        }
    }
    const struct
    {
        QStringList arguments;
        const char* tabs;
    } cases[] = {
        {{"--company", "2"}, "tabs: Etiquetas|Documentos Bloqueados|Devoluções"},
        {{"--company", "1"}, "tabs: Etiquetas|Documentos Bloqueados"},
        {{}, "tabs: Etiquetas|Documentos Bloqueados"}, // company 1 by default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const HostRun r = runHost(QStringList{"--db", plant.scratch().url(), "--test-probe"} + c.arguments);
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        EXPECT_EQ(r.lines.value(0), c.tabs);
    }
}

// Closing a dialog of the module, the lookup dialog and message boxes among them, leaves the
// host running with its workbench; closing the workbench ends it.
TEST_P(ErpHost, runsUntilTheWorkbenchClosesNotADialog)
{
    QC_PLANT(plant, GetParam());
    const HostRun r = runHost({"--db", plant.scratch().url(), "--no-modal", "--test-probe"});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    for (const char* closed : {"dialog closed: F_PesquisaGlobal5", "dialog closed: MessageDialog"})
        EXPECT_TRUE(r.lines.contains(closed)) << closed;
    EXPECT_EQ(r.lines.value(r.lines.size() - 1), "workbench shown") << r.lines.join('\n').toStdString();
}

TEST_P(ErpHost, failuresEndTheHostWithTheirReason)
{
    QC_PLANT(plant, GetParam());
    QE_SCRATCH(empty, GetParam());
    struct Case
    {
        QStringList arguments;
        const char* reason;
    };
    std::vector<Case> cases = {
        {{"--db", plant.scratch().url(), "--module", "/nonexistent/libbloqueio_producao.so"}, "/nonexistent/"},
        {{"--db", "sqlite:/nonexistent/plant.db"}, "cannot open the plant database"},
        {{"--db", "oracle://plant"}, "cannot open the plant database"},
    };
    // A server without the plant's objects refuses the company; SQLite has the function on every connection.
    if (std::string(GetParam()) == "postgresql")
        cases.push_back({{"--db", empty.url()}, "cannot set the session's company"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const HostRun r = runHost(c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.errors.contains("erp-host: ") && r.errors.contains(c.reason)) << r.errors.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ErpHost, testing::ValuesIn(kBackends));

} // namespace
