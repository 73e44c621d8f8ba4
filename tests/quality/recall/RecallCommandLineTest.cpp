// qc-recall: its command line read into a request and options, good and bad, and the built program
// run without a screen on a small plant: its drill, its EPCIS document and its consignments.
#include "ConsignmentFixture.h"

#include <Gs1Uri.h>
#include <Query.h>
#include <RecallCommandLine.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QStringList split(const char* line)
{
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

TEST(RecallCommandLine, goodLinesGiveTheRequestAndFiles)
{
    struct Case
    {
        const char* line;
        recallcli::Command command;
        recallsql::Source source;
        QDate dia;
        int sequencia;
        qint64 recepcao, tabela;
        const char *pdf, *xlsx, *xls;
    };
    using recallcli::Command;
    using recallsql::Source;
    const Case cases[] = {
        {"consignments --db sqlite:/p.db --company 1 --lot 25/01/2026-1 --xlsx r.xlsx", Command::Consignments,
         Source::SlaughterLot, QDate(2026, 1, 25), 1, 0, 0, "", "r.xlsx", ""},
        {"consignments --company 7 --reception 4417 --xls R.XLS --db postgresql:///plant", Command::Consignments,
         Source::Reception, QDate(), 0, 4417, 0, "", "", "R.XLS"},
        {"consignments --order 300 --db sqlite:x --company 2 --xls a.xls --xlsx a.xlsx", Command::Consignments,
         Source::ProductionOrder, QDate(), 0, 0, 300, "", "a.xlsx", "a.xls"},
        {"consignments --db sqlite:x --company 1 --lot 29/02/2028-12 --xlsx b.xlsx", Command::Consignments,
         Source::SlaughterLot, QDate(2028, 2, 29), 12, 0, 0, "", "b.xlsx", ""},
        {"drill --db sqlite:x --company 1 --lot 25/01/2026-1", Command::Drill, Source::SlaughterLot, QDate(2026, 1, 25),
         1, 0, 0, "", "", ""},
        {"drill --db sqlite:x --company 1 --reception 9 --pdf /tmp/simulacao.PDF", Command::Drill, Source::Reception,
         QDate(), 0, 9, 0, "/tmp/simulacao.PDF", "", ""},
        {"epcis --db sqlite:x --company 3 --order 12", Command::Epcis, Source::ProductionOrder, QDate(), 0, 0, 12, "",
         "", ""},
    };
    for (const Case& c : cases) {
        const recallcli::Parsed p = recallcli::parse(split(c.line));
        ASSERT_TRUE(p.options) << c.line << ": " << p.error.toStdString();
        const recallcli::Options& o = *p.options;
        EXPECT_EQ(o.command, c.command) << c.line;
        EXPECT_EQ(o.request.source, c.source) << c.line;
        EXPECT_EQ(o.request.dataAbate, c.dia) << c.line;
        EXPECT_EQ(o.request.sequencia, c.sequencia) << c.line;
        EXPECT_EQ(o.request.recepcao, c.recepcao) << c.line;
        EXPECT_EQ(o.request.tabelaPcp, c.tabela) << c.line;
        EXPECT_EQ(o.pdf, QString::fromLatin1(c.pdf)) << c.line;
        EXPECT_EQ(o.xlsx, QString::fromLatin1(c.xlsx)) << c.line;
        EXPECT_EQ(o.xls, QString::fromLatin1(c.xls)) << c.line;
        EXPECT_FALSE(o.url.isEmpty()) << c.line;
        EXPECT_GT(o.request.codigoEmpresa, 0) << c.line;
    }
}

TEST(RecallCommandLine, badLinesSayWhatIsWrong)
{
    struct Case
    {
        const char* line;
        const char* error; // empty: only the usage is due
    };
    const char* const tail = " --db sqlite:x --company 1";
    const Case cases[] = {
        {"", ""},
        {"recolher --db sqlite:x", "comando desconhecido \"recolher\""},
        {"consignments --db sqlite:x --company 1 --lot 25/01/2026-1 --csv a.csv",
         "opção desconhecida para consignments: \"--csv\""},
        {"epcis --db sqlite:x --company 1 --order 3 --xlsx a.xlsx", "opção desconhecida para epcis: \"--xlsx\""},
        {"consignments --db sqlite:x --company 1 --order 3 --pdf a.pdf",
         "opção desconhecida para consignments: \"--pdf\""},
        {"drill --db sqlite:x --company 1 --order 3 --pdf a.txt",
         "o arquivo de --pdf deve terminar em .pdf (recebido \"a.txt\")"},
        {"drill --db sqlite:x --order 3", "informe a empresa: --company N"},
        {"consignments --company 1 --lot 25/01/2026-1 --xlsx a.xlsx", "informe o banco de dados: --db URL"},
        {"consignments --db sqlite:x --lot 25/01/2026-1 --xlsx a.xlsx", "informe a empresa: --company N"},
        {"consignments --db sqlite:x --company 0 --order 3", "a empresa deve ser um número positivo (recebido \"0\")"},
        {"consignments --db sqlite:x --company um --order 3",
         "a empresa deve ser um número positivo (recebido \"um\")"},
        {"consignments --db sqlite:x --company 1 --xlsx a.xlsx", "informe a origem: --lot, --reception ou --order"},
        {"consignments --db sqlite:x --company 1 --order 3 --reception 4 --xlsx a.xlsx",
         "informe uma só origem (recebidas --order, --reception)"},
        {"consignments --db sqlite:x --company 1 --lot 31/02/2026-1 --xlsx a.xlsx",
         "o lote deve ser DD/MM/AAAA-S, como 25/01/2026-1 (recebido \"31/02/2026-1\")"},
        {"consignments --db sqlite:x --company 1 --lot 25/01/2026 --xlsx a.xlsx",
         "o lote deve ser DD/MM/AAAA-S, como 25/01/2026-1 (recebido \"25/01/2026\")"},
        {"consignments --db sqlite:x --company 1 --lot 25/01/2026-0 --xlsx a.xlsx",
         "o lote deve ser DD/MM/AAAA-S, como 25/01/2026-1 (recebido \"25/01/2026-0\")"},
        {"consignments --db sqlite:x --company 1 --reception -4 --xlsx a.xlsx",
         "a recepção deve ser um número positivo (recebido \"-4\")"},
        {"consignments --db sqlite:x --company 1 --order 3x --xlsx a.xlsx",
         "a ordem de produção deve ser um número positivo (recebido \"3x\")"},
        {"consignments --db sqlite:x --company 1 --order 3",
         "informe o arquivo das remessas: --xlsx ARQUIVO e/ou --xls ARQUIVO"},
        {"consignments --db sqlite:x --company 1 --order 3 --xlsx a.xls",
         "o arquivo de --xlsx deve terminar em .xlsx (recebido \"a.xls\")"},
        {"consignments --db sqlite:x --company 1 --order 3 --xls .xls",
         "o arquivo de --xls deve terminar em .xls (recebido \".xls\")"},
        {"consignments --db sqlite:x --company 1 --order 3 --company 2", "a opção --company foi informada duas vezes"},
        {"consignments --db sqlite:x --company 1 --order", "a opção --order pede um valor"},
    };
    for (const Case& c : cases) {
        const recallcli::Parsed p = recallcli::parse(split(c.line));
        EXPECT_FALSE(p.options) << c.line;
        EXPECT_EQ(p.error, QString::fromUtf8(c.error)) << c.line;
    }
    EXPECT_TRUE(recallcli::parse(split("consignments --order 3 --xlsx a.xlsx") + split(tail)).options);
    for (const char* command : {"qc-recall drill", "qc-recall epcis", "qc-recall consignments", "--db", "--company",
                                "--lot", "--reception", "--order", "--pdf", "--xlsx", "--xls"})
        EXPECT_TRUE(recallcli::usage().contains(QLatin1String(command))) << command;
}

TEST(RecallCommandLine, aPasswordNeverShows)
{
    struct Case
    {
        const char* url;
        const char* redacted;
    };
    const Case cases[] = {
        {"postgresql://qc:S3gr3d0@db.example.org/plant", "postgresql://qc@db.example.org/plant"},
        {"postgresql:///plant?host=/tmp&password=S3gr3d0&user=qc", "postgresql:///plant?host=/tmp&user=qc"},
        {"sqlite:/tmp/plant.db", "sqlite:/tmp/plant.db"},
    };
    for (const Case& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(recallcli::redactedUrl(url), QString::fromLatin1(c.redacted)) << c.url;
        const QString said =
            recallcli::withoutSecret(QStringLiteral("falhou em %1: senha S3gr3d0 recusada").arg(url), url);
        EXPECT_EQ(said.contains(QLatin1String("S3gr3d0")), !url.contains(QLatin1String("S3gr3d0"))) << c.url;
    }
}

struct ProgramRun
{
    int exitCode = -1;
    QString out, err;
};

// The built program, with no display of any kind in its environment.
ProgramRun recall(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QC_RECALL_PROGRAM), arguments);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The first column of each row of a spreadsheet, as its reader finds it.
QStringList firstColumn(const QString& path)
{
    const char* const reader = R"PY(
import json, sys
path = sys.argv[1]
if path.endswith('.xlsx'):
    import openpyxl
    print(json.dumps([str(r[0]) for r in openpyxl.load_workbook(path).worksheets[0].iter_rows(values_only=True)]))
else:
    import xlrd
    s = xlrd.open_workbook(path).sheets()[0]
    print(json.dumps([str(s.cell_value(i, 0)) for i in range(s.nrows)]))
)PY";
    QProcess python;
    // The readers come as Debian packages, for the system's interpreter.
    python.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                   : QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(reader), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        out << v.toString();
    return out;
}

class RecallProgramTest : public testing::TestWithParam<const char*>
{
};

TEST_P(RecallProgramTest, writesTheConsignmentsAndEndsWithTheRightStatus)
{
    LabelPlant plant(GetParam());
    if (!plant.available())
        return;
    ConsignmentPlant shipped(plant);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString xlsx = dir.filePath(QStringLiteral("remessas.xlsx")),
                  xls = dir.filePath(QStringLiteral("remessas.xls"));
    const QStringList plantArgs{QStringLiteral("--db"), plant.url(), QStringLiteral("--company"), QStringLiteral("1")};

    const ProgramRun done = recall(QStringList{QStringLiteral("consignments")} + plantArgs +
                                   QStringList{QStringLiteral("--order"), QStringLiteral("300"),
                                               QStringLiteral("--xlsx"), xlsx, QStringLiteral("--xls"), xls});
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_EQ(done.out, QStringLiteral("consignments: 2 invoices, 3 boxes, 42.500 kg\n"));
    for (const QString& file : {xlsx, xls})
        EXPECT_EQ(firstColumn(file),
                  (QStringList{QStringLiteral("Nota Fiscal"), QStringLiteral("9001-1"), QStringLiteral("9002-2")}))
            << file.toStdString();

    struct Case
    {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* said;
    };
    const QString missing = dir.filePath(QStringLiteral("nao-existe.db"));
    QString secretUrl = plant.url();
    if (secretUrl.startsWith(QLatin1String("postgresql")))
        secretUrl
            .replace(QRegularExpression(QStringLiteral("^postgresql://[^/]*/[^?]*")),
                     QStringLiteral("postgresql:///qc_nao_existe"))
            .append(secretUrl.contains(u'?') ? QStringLiteral("&password=S3gr3d0")
                                             : QStringLiteral("?password=S3gr3d0"));
    else
        secretUrl = QStringLiteral("sqlite:") + missing;
    const QStringList toFile{QStringLiteral("--xlsx"), dir.filePath(QStringLiteral("outro.xlsx"))};
    const Case cases[] = {
        {"an origin the company does not have",
         QStringList{QStringLiteral("consignments")} + plantArgs + QStringList{QStringLiteral("--order"), "999"} +
             toFile,
         3, "qc-recall: origem não encontrada na empresa 1: Ordem de Produção 999"},
        {"a plant that cannot be opened",
         QStringList{QStringLiteral("consignments"), QStringLiteral("--db"), secretUrl, QStringLiteral("--company"),
                     "1", QStringLiteral("--order"), "300"} +
             toFile,
         1, "qc-recall: não foi possível abrir o banco de dados"},
        {"a folder that is not there",
         QStringList{QStringLiteral("consignments")} + plantArgs +
             QStringList{QStringLiteral("--order"), "300", QStringLiteral("--xls"), dir.filePath("nao/r.xls")},
         1, "qc-recall: Não foi possível gravar o arquivo"},
        {"a wrong command line", QStringList{QStringLiteral("consignments"), QStringLiteral("--company"), "x"}, 2,
         "qc-recall: a empresa deve ser um número positivo (recebido \"x\")\nuso: qc-recall drill"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = recall(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.said))) << c.what << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("S3gr3d0"))) << c.what;
        EXPECT_EQ(r.out, QString()) << c.what;
    }
    EXPECT_FALSE(QFile::exists(missing)) << "a mistyped plant must not be created";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("outro.xlsx"))));
}

// The drill's last line and its PDF, and the EPCIS document on standard output, of the same origin.
TEST_P(RecallProgramTest, drillsAndExportsEpcisOfTheOrigin)
{
    LabelPlant plant(GetParam());
    if (!plant.available())
        return;
    ConsignmentPlant shipped(plant);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList origin{QStringLiteral("--db"),      plant.url(),
                             QStringLiteral("--company"), QStringLiteral("1"),
                             QStringLiteral("--order"),   QStringLiteral("300")};
    const QString pdf = dir.filePath(QStringLiteral("simulacao.pdf"));
    const qint64 drillsBefore = plant.scalar("SELECT COUNT(*) FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO").toLongLong();

    const ProgramRun drill =
        recall(QStringList{QStringLiteral("drill")} + origin + QStringList{QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(drill.exitCode, 0) << drill.err.toStdString();
    static const QRegularExpression line(QStringLiteral(
        "^drill: 6 boxes, 66\\.500 kg reached, -?[0-9]+\\.[0-9]{3} kg unexplained, [0-9]+\\.[0-9]{3} s\n$"));
    EXPECT_TRUE(line.match(drill.out).hasMatch()) << drill.out.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Ordem de Produção 300")));
    EXPECT_EQ(plant.scalar("SELECT COUNT(*) FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO").toLongLong(), drillsBefore + 1);

    const ProgramRun epcis = recall(QStringList{QStringLiteral("epcis")} + origin);
    EXPECT_EQ(epcis.exitCode, 0) << epcis.err.toStdString();
    EXPECT_EQ(epcis.err, QString());
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(epcis.out.toUtf8(), &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
    EXPECT_EQ(document.object().value(QStringLiteral("type")).toString(), QStringLiteral("EPCISDocument"));
    // Every box the origin reaches is named in it, and the box of another order is not.
    engine::Query boxes(plant.db());
    boxes.setSql(QStringLiteral("SELECT PR.GTIN, LE.NUMERO_CAIXA, LE.ID_TABELA_PCP FROM QUARN_PCP.LOTE_ENTRADA LE"
                                "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"));
    int named = 0;
    for (boxes.open(); !boxes.eof(); boxes.next()) {
        const QString uri = gs1uri::box(boxes.value(0).toString(), boxes.value(1).toString(), 1);
        const bool reached = boxes.value(2).toLongLong() == 300;
        EXPECT_EQ(epcis.out.contains(uri), reached) << boxes.value(1).toString().toStdString();
        named += reached;
    }
    EXPECT_EQ(named, 6);

    // A full standard output is a failure the job learns of by the status.
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(QC_RECALL_PROGRAM), QStringList{QStringLiteral("epcis")} + origin);
    ASSERT_TRUE(full.waitForFinished(120000));
    EXPECT_EQ(full.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(full.readAllStandardError())
                    .startsWith(QStringLiteral("qc-recall: não foi possível escrever")));
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallProgramTest, testing::ValuesIn(kBackends));

} // namespace
