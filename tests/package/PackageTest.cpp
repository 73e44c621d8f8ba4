// The Debian package this tree makes: cpack builds it once, it is unpacked into a temporary root,
// and each check reads the .deb or runs the programs from that root.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <string>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        r.err = program + QStringLiteral(" did not finish");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

std::string describe(const ToolRun& r)
{
    return QStringLiteral("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err).toStdString();
}

QProcessEnvironment plainEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

class Package : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        const ToolRun made =
            run(QStringLiteral(QC_CPACK), {QStringLiteral("--config"), QStringLiteral(QC_CPACK_CONFIG),
                                           QStringLiteral("-B"), dir_->filePath(QStringLiteral("out"))});
        deb_ = dir_->filePath(QStringLiteral("out/controle-qualidade_%1_amd64.deb").arg(QStringLiteral(QC_VERSION)));
        if (made.exitCode != 0 || !QFile::exists(deb_)) {
            failure_ = QStringLiteral("cpack made no %1: %2").arg(deb_, QString::fromStdString(describe(made)));
            return;
        }
        const ToolRun unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root()});
        if (unpacked.exitCode != 0)
            failure_ = QStringLiteral("dpkg-deb -x failed: ") + QString::fromStdString(describe(unpacked));
    }

    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override { ASSERT_TRUE(failure_.isEmpty()) << failure_.toStdString(); }

    static QString root() { return dir_->filePath(QStringLiteral("root")); }
    static QString file(const QString& path) { return root() + path; }

    static QString field(const char* name)
    {
        return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, QString::fromLatin1(name)}).out.trimmed();
    }

    // The text of an installed manual page as a reader sees it, on lines wide enough not to break an option.
    static QString manualText(const QString& page)
    {
        QProcessEnvironment env = plainEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("250"));
        QString text = run(QStringLiteral("man"),
                           {QStringLiteral("--nh"), QStringLiteral("--nj"), QStringLiteral("-l"),
                            file(QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(page))},
                           env)
                           .out;
        return text.replace(QChar(0x2010), u'-').replace(QChar(0x2212), u'-');
    }

    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline QString deb_;
    static inline QString failure_;
};

// Every file the package holds, with its mode: the programs, the private libraries (not
// executable, as Debian wants shared objects), the schema, the desktop entry, its icon, the manual
// pages and the documents; nothing from the tests or the build.
TEST_F(Package, holdsTheProgramsLibrariesSchemaAndDocumentsAndNothingElse)
{
    const ToolRun listed = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb_});
    ASSERT_EQ(listed.exitCode, 0) << describe(listed);
    std::map<std::string, std::string> files;
    for (const QString& line : listed.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        ASSERT_GE(parts.size(), 6) << line.toStdString();
        EXPECT_EQ(parts[1], QStringLiteral("root/root")) << line.toStdString();
        if (parts[0].startsWith(u'd'))
            EXPECT_EQ(parts[0], QStringLiteral("drwxr-xr-x")) << line.toStdString();
        else
            files[parts[5].toStdString()] = parts[0].toStdString();
    }

    const std::string program = "-rwxr-xr-x", data = "-rw-r--r--";
    std::map<std::string, std::string> expected = {
        {"./usr/bin/erp-host", program},
        {"./usr/bin/qc-plant", program},
        {"./usr/bin/qc-recall", program},
        {"." QC_PRIVATE_LIBDIR "/libbloqueio_producao.so", data},
        {"." QC_PRIVATE_LIBDIR "/libengine.so", data},
        {"." QC_PRIVATE_LIBDIR "/libplantdb.so", data},
        {"./usr/share/applications/controle-qualidade.desktop", data},
        {"./usr/share/icons/hicolor/scalable/apps/controle-qualidade.svg", data},
        {"./usr/share/man/man1/erp-host.1.gz", data},
        {"./usr/share/man/man1/qc-plant.1.gz", data},
        {"./usr/share/man/man1/qc-recall.1.gz", data},
        {"./usr/share/doc/controle-qualidade/copyright", data},
        {"./usr/share/doc/controle-qualidade/changelog.gz", data},
    };
    const QStringList schema = QDir(QStringLiteral(QC_SQL_DIR)).entryList({QStringLiteral("*.sql")}, QDir::Files);
    ASSERT_FALSE(schema.isEmpty());
    for (const QString& sql : schema)
        expected["./usr/share/controle-qualidade/sql/" + sql.toStdString()] = data;
    EXPECT_EQ(files, expected);
}

// The control fields name the package, its version, architecture, maintainer, section and priority.
TEST_F(Package, controlFieldsNameThePackage)
{
    EXPECT_EQ(field("Package"), QStringLiteral("controle-qualidade"));
    EXPECT_EQ(field("Version"), QStringLiteral(QC_VERSION));
    EXPECT_EQ(field("Architecture"), QStringLiteral("amd64"));
    EXPECT_FALSE(field("Section").isEmpty());
    EXPECT_EQ(field("Priority"), QStringLiteral("optional"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[^<>]+ <[^@\\s<>]+@[^@\\s<>]+\\.[a-z]+>$"))
                    .match(field("Maintainer"))
                    .hasMatch())
        << field("Maintainer").toStdString();
    EXPECT_FALSE(field("Description").section(u'\n', 1).trimmed().isEmpty()) << "no extended description";
}

// Dependencies as dpkg-shlibdeps found them: every library that a program or library of the package
// links, the private ones aside, comes from a package named in Depends; every package named there is
// installed here in a version its constraint accepts.
TEST_F(Package, dependsOnThePackagesOfEveryLinkedLibrary)
{
    const QString depends = field("Depends");
    static const QRegularExpression entry(
        QStringLiteral("^([a-z0-9][a-z0-9+.-]+)(?::any)?(?:\\s*\\((>=|<=|=|<<|>>)\\s*([^)\\s]+)\\))?$"));
    QList<QRegularExpressionMatch> alternatives;
    QStringList named;
    for (const QString& clause : depends.split(u',', Qt::SkipEmptyParts)) {
        for (const QString& alternative : clause.split(u'|')) {
            alternatives << entry.match(alternative.trimmed());
            ASSERT_TRUE(alternatives.last().hasMatch()) << alternative.toStdString();
            named << alternatives.last().captured(1);
        }
    }
    ASSERT_FALSE(named.isEmpty()) << "no Depends";

    QHash<QString, QString> versions;
    const ToolRun query = run(QStringLiteral("dpkg-query"),
                              QStringList{QStringLiteral("-W"), QStringLiteral("-f=${Package} ${Version}\\n")} + named);
    for (const QString& line : query.out.split(u'\n', Qt::SkipEmptyParts))
        versions.insert(line.section(u' ', 0, 0), line.section(u' ', 1));
    const QHash<QString, QString> relations = {{">=", "ge"}, {"<=", "le"}, {"=", "eq"}, {"<<", "lt"}, {">>", "gt"}};
    for (const QRegularExpressionMatch& m : alternatives) {
        const QString installed = versions.value(m.captured(1));
        ASSERT_FALSE(installed.isEmpty()) << m.captured(1).toStdString() << " is no package here";
        if (!m.hasCaptured(2))
            continue;
        const ToolRun compared = run(QStringLiteral("dpkg"), {QStringLiteral("--compare-versions"), installed,
                                                              relations.value(m.captured(2)), m.captured(3)});
        EXPECT_EQ(compared.exitCode, 0) << m.captured().toStdString() << " but " << installed.toStdString()
                                        << " is installed";
    }

    // Each ELF file's NEEDED entries, resolved by ldd through the package's own RUNPATHs.
    static const QRegularExpression needed(QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression resolved(QStringLiteral("^\\s*(?:(\\S+) => )?(/\\S+) \\(0x"),
                                             QRegularExpression::MultilineOption);
    QSet<QString> systemLibraries;
    for (const char* elf : {"/usr/bin/erp-host", "/usr/bin/qc-plant", "/usr/bin/qc-recall",
                            QC_PRIVATE_LIBDIR "/libbloqueio_producao.so",
                            QC_PRIVATE_LIBDIR "/libengine.so", QC_PRIVATE_LIBDIR "/libplantdb.so"}) {
        SCOPED_TRACE(elf);
        const ToolRun headers = run(QStringLiteral("objdump"), {QStringLiteral("-p"), file(QLatin1String(elf))});
        ASSERT_EQ(headers.exitCode, 0) << describe(headers);
        const ToolRun libs = run(QStringLiteral("ldd"), {file(QLatin1String(elf))});
        ASSERT_EQ(libs.exitCode, 0) << describe(libs);
        EXPECT_FALSE(libs.out.contains(QStringLiteral("not found"))) << libs.out.toStdString();
        QHash<QString, QString> paths;
        for (auto it = resolved.globalMatch(libs.out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString path = m.captured(2);
            paths.insert(m.hasCaptured(1) ? m.captured(1) : QFileInfo(path).fileName(), path);
        }
        for (auto it = needed.globalMatch(headers.out); it.hasNext();) {
            const QString soname = it.next().captured(1);
            const QString path = paths.value(soname);
            ASSERT_FALSE(path.isEmpty()) << soname.toStdString() << " is not found";
            if (!path.startsWith(root())) // else one of the package's own private libraries
                systemLibraries << path;
        }
    }

    // dpkg -S knows a file by the name its package gave it; with a merged /usr that may be the other one.
    QSet<QString> owners;
    QStringList unknown = systemLibraries.values();
    for (int attempt = 0; attempt < 2 && !unknown.isEmpty(); ++attempt) {
        QStringList asked = unknown;
        if (attempt == 1)
            for (QString& path : asked)
                path = QFileInfo(path).canonicalFilePath();
        const ToolRun search = run(QStringLiteral("dpkg"), QStringList{QStringLiteral("-S")} + asked);
        unknown.clear();
        for (qsizetype i = 0; i < asked.size(); ++i) {
            static const QRegularExpression line(QStringLiteral("^([^:,\\s]+)[^\\n]*: (\\S+)$"),
                                                 QRegularExpression::MultilineOption);
            bool found = false;
            for (auto it = line.globalMatch(search.out); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (m.captured(2) == asked[i]) {
                    owners << m.captured(1);
                    found = true;
                }
            }
            if (!found)
                unknown << asked[i];
        }
    }
    EXPECT_TRUE(unknown.isEmpty()) << "no package owns " << unknown.join(u' ').toStdString();
    for (const QString& owner : owners)
        EXPECT_TRUE(named.contains(owner))
            << owner.toStdString() << " is missing from Depends: " << depends.toStdString();
    // Both database clients come in through the engine library alone: proof that it was looked at.
    EXPECT_TRUE(owners.contains(QStringLiteral("libsqlite3-0")));
    EXPECT_TRUE(owners.contains(QStringLiteral("libpq5")));
}

// lintian, Debian's own package checker, finds no error and no warning (its notes may stand).
TEST_F(Package, lintianFindsNoErrorOrWarning)
{
    const ToolRun checked =
        run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb_});
    EXPECT_EQ(checked.exitCode, 0) << describe(checked);
    static const QRegularExpression tag(QStringLiteral("^[EW]: .*$"), QRegularExpression::MultilineOption);
    EXPECT_FALSE(tag.match(checked.out).hasMatch()) << checked.out.toStdString();
}

// The desktop entry passes desktop-file-validate and starts the installed host under its icon.
TEST_F(Package, desktopEntryIsValidAndStartsTheHostUnderItsIcon)
{
    const QString entry = file(QStringLiteral("/usr/share/applications/controle-qualidade.desktop"));
    const ToolRun validated = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validated.exitCode, 0) << describe(validated);
    EXPECT_EQ(validated.out + validated.err, QString()) << describe(validated);

    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QHash<QString, QString> keys;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0)
            keys.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Controle de Qualidade"));
    EXPECT_TRUE(keys.value(QStringLiteral("Categories")).split(u';').contains(QStringLiteral("Office")));
    const QString program = keys.value(QStringLiteral("Exec")).section(u' ', 0, 0);
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("/usr/bin/") + program)).isExecutable()) << program.toStdString();

    QFile icon(file(QStringLiteral("/usr/share/icons/hicolor/scalable/apps/%1.svg").arg(keys.value("Icon"))));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly)) << icon.fileName().toStdString();
    QXmlStreamReader svg(&icon);
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QStringLiteral("svg"));
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
}

// The manual pages are compressed as Debian wants, render without a warning, have a NAME line that
// whatis can read, and name every option and command the program itself lists.
TEST_F(Package, manualPagesRenderCleanAndNameEveryOption)
{
    const QStringList hostHelp = {QStringLiteral("--help")};
    for (const auto& [page, arguments] :
         {std::pair{QStringLiteral("erp-host"), hostHelp}, std::pair{QStringLiteral("qc-plant"), QStringList()},
          std::pair{QStringLiteral("qc-recall"), QStringList()}}) {
        SCOPED_TRACE(page.toStdString());
        const QString gz = file(QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(page));
        QFile f(gz);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray header = f.read(10);
        ASSERT_EQ(header.size(), 10);
        EXPECT_EQ(header.left(2), QByteArray("\x1f\x8b", 2));
        EXPECT_EQ(header.mid(4, 4), QByteArray(4, '\0')) << "a timestamp in the gzip header";
        EXPECT_EQ(header.at(8), 2) << "not compressed at the highest level";

        QProcessEnvironment env = plainEnvironment();
        env.insert(QStringLiteral("MANROFFSEQ"), QString());
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        const ToolRun checked = run(QStringLiteral("man"),
                                    {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                     QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"), gz},
                                    env);
        EXPECT_EQ(checked.exitCode, 0) << describe(checked);
        EXPECT_EQ(checked.err, QString());
        const ToolRun whatis = run(QStringLiteral("lexgrog"), {gz});
        EXPECT_EQ(whatis.exitCode, 0) << describe(whatis);
        EXPECT_TRUE(whatis.out.contains(QStringLiteral("\"%1 - ").arg(page))) << whatis.out.toStdString();

        const ToolRun help = run(file(QStringLiteral("/usr/bin/") + page), arguments, plainEnvironment());
        const QString listed = help.out + help.err;
        ASSERT_TRUE(listed.contains(QStringLiteral("--db"))) << describe(help);
        const QString text = manualText(page);
        static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
        for (auto it = option.globalMatch(listed); it.hasNext();) {
            const QString name = it.next().captured();
            EXPECT_TRUE(text.contains(name)) << name.toStdString() << " is not in the manual page";
        }
        const std::map<QString, QStringList> commands = {
            {QStringLiteral("qc-plant"), {QStringLiteral("create"), QStringLiteral("stats"), QStringLiteral("check")}},
            {QStringLiteral("qc-recall"),
             {QStringLiteral("drill"), QStringLiteral("epcis"), QStringLiteral("consignments")}}};
        if (const auto it = commands.find(page); it != commands.end()) {
            for (const QString& command : it->second) {
                EXPECT_TRUE(text.contains(page + u' ' + command)) << command.toStdString();
                EXPECT_TRUE(listed.contains(page + u' ' + command)) << command.toStdString() << " is not in the usage";
            }
        }
    }
}

// The host started from the unpacked package, with a home of its own: it finds its libraries and the
// module through the package's own folders, never the build tree's, has the unpacked qc-plant build
// the demo plant in the user's data folder, and shows the workbench at the size asked for.
TEST_F(Package, unpackedHostOpensTheWorkbenchOnANewDemoPlant)
{
    QTemporaryDir home;
    QProcessEnvironment env = plainEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "LD_LIBRARY_PATH"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QC_CONFIG"), QStringLiteral("/nonexistent/modulo.ini"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const QString png = home.filePath(QStringLiteral("workbench.png"));
    const ToolRun shown =
        run(file(QStringLiteral("/usr/bin/erp-host")),
            {QStringLiteral("--size"), QStringLiteral("1366x768"), QStringLiteral("--screenshot"), png}, env);
    ASSERT_EQ(shown.exitCode, 0) << describe(shown);
    EXPECT_EQ(QImage(png).size(), QSize(1366, 768));

    const QString plantDir = home.filePath(QStringLiteral(".local/share/controle-qualidade"));
    EXPECT_EQ(QDir(plantDir).entryList(QDir::Files), QStringList{QStringLiteral("demo-plant.db")});

    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    QSet<QString> ours;
    for (auto it = init.globalMatch(shown.err); it.hasNext();) {
        const QString path = it.next().captured(1);
        EXPECT_FALSE(path.startsWith(QStringLiteral(QC_BUILD_DIR))) << path.toStdString();
        const QString name = QFileInfo(path).fileName();
        if (name == QLatin1String("libengine.so") || name == QLatin1String("libplantdb.so") ||
            name == QLatin1String("libbloqueio_producao.so")) {
            EXPECT_TRUE(path.startsWith(file(QStringLiteral("/usr/")))) << path.toStdString();
            ours << name;
        }
    }
    EXPECT_EQ(ours, (QSet<QString>{QStringLiteral("libengine.so"), QStringLiteral("libplantdb.so"),
                                   QStringLiteral("libbloqueio_producao.so")}));
}

} // namespace
