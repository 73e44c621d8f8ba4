/*
 * Tests the accounting inconsistency window and its printed report against a scratch plant
 * database, once per backend. SetUp opens a PlantScratch, skips when it is unavailable, takes its
 * Data_Base connection and adds company 1; record and recorded insert findings through that
 * connection. printedPages renders an InconsistencyReport to a PDF in a temporary directory and
 * reads its text back with the pdftotext tool, so those tests need that tool on the path. The last
 * two tests drive MostrarInconsistenciasContabeis and the TF_Erro accounting hook, closing modal
 * windows from a 10 ms timer.
 */
#include <DataGrid.h>
#include <TF_Erro.h>
#include <TF_ProcessarContabilizacaoInconsistencia.h>

#include "PlantScratch.h"

#include <DatabaseRoutines.h>
#include <DbError.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A description of `length` characters made of numbered words, so a cut shows where it fell.
QString words(int length)
{
    // Numbers are padded to three digits, so each word is "termo001 " (9 characters); for example,
    // words(20) gives "termo001 termo002 te". Past word 999 the number grows to four digits.
    QString s;
    for (int i = 1; s.size() < length; ++i)
        s += QStringLiteral("termo%1 ").arg(i, 3, 10, QLatin1Char('0'));
    return s.left(length);
}

QString squeezed(QString s)
{
    // Removes all whitespace so a text can be found in the PDF output wherever wrapping broke its
    // lines.
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

class InconsistencyReportTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // Each backend name opens its own scratch plant. GTEST_SKIP returns from SetUp, so a
        // skipped test never reaches db_.
        plant_ = std::make_unique<PlantScratch>(GetParam());
        if (!plant_->available())
            GTEST_SKIP();
        db_ = plant_->scratch().component(QStringLiteral("Data_Base"));
        PlantScratch::exec(*db_, "INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Serra Azul')");
    }

    // CHAVE is set to 1000 + id, so id 3 gets key 1003. especie is a QVariant so that a null kind
    // can be stored.
    void record(const char* table, int id, const QDateTime& data, const QVariant& especie, const QString& documento,
                const QString& descricao)
    {
        PlantScratch::exec(*db_,
                           QStringLiteral("INSERT INTO QUARN_FIS.%1 (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE,"
                                          " ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (:id, 1, :d, :c, :e, :doc, :x)")
                               .arg(QLatin1String(table)),
                           {{"id", id}, {"d", data}, {"c", 1000 + id}, {"e", especie}, {"doc", documento},
                            {"x", descricao}});
    }
    void recorded(int id, const QDateTime& data, const QVariant& especie, const QString& documento,
                  const QString& descricao)
    {
        record("INCONSISTENCIA_CONTABILIZACAO", id, data, especie, documento, descricao);
    }
    int count(const char* table)
    {
        return PlantScratch::scalar(*db_, QStringLiteral("SELECT COUNT(*) FROM QUARN_FIS.%1").arg(QLatin1String(table)))
            .toInt();
    }

    // The report rendered to PDF and read back, one string per page.
    QStringList printedPages(const InconsistencyReport& report, int* pageCount = nullptr)
    {
        // The temporary directory deletes the PDF when this function returns.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
        {
            QPdfWriter writer(pdf);
            const int pages = report.print(writer);
            if (pageCount)
                *pageCount = pages;
        }
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(60000));
        EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().constData();
        // pdftotext separates pages with form feeds and ends with one, so the trailing empty piece
        // is dropped; after that, the list length equals the page count.
        QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    // Members are destroyed in reverse order, so db_ is released before the scratch plant it came
    // from.
    std::unique_ptr<PlantScratch> plant_;
    std::unique_ptr<engine::Database> db_;
};

TEST_P(InconsistencyReportTest, gridCutsTheDescriptionAndTheReportPrintsItWhole)
{
    // Sets the current company so the header names it; the test without this call expects
    // "<Todas>".
    PlantScratch::exec(*db_, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
    const QString longText = words(300);
    const QDateTime d1(QDate(2026, 3, 15), QTime(10, 0));
    // d0 falls on the evening before d1, so row 3 sorts first even though it was inserted last.
    const QDateTime d0(QDate(2026, 3, 14), QTime(23, 0));
    recorded(1, d1, QStringLiteral("NFS"), QStringLiteral("DOC-B"), longText);
    recorded(2, d1, QStringLiteral("NFE"), QStringLiteral("DOC-A"), QStringLiteral("Conta contábil inexistente"));
    recorded(3, d0, QStringLiteral("NFS"), QStringLiteral("DOC-0"), QStringLiteral("Centro de custo inativo"));
    recorded(4, d1, QVariant(), QStringLiteral("DOC-C"), QStringLiteral("Sem espécie"));

    // The server date is read before and after the form is built, so a build that straddles
    // midnight still passes the period check.
    const QDateTime before = ObterDataServidor();
    TF_ProcessarContabilizacaoInconsistencia form;
    const QDateTime after = ObterDataServidor();
    ASSERT_TRUE(form.abrir());

    const ui::GridModel& m = *form.cxGrid1->model();
    ASSERT_EQ(m.shownRowCount(), 4);
    const int documento = m.columnOf(QStringLiteral("DOCUMENTO"));
    const int descricao = m.columnOf(QStringLiteral("DESCRICAO"));
    // By date, then kind; a row without a kind comes last on both backends.
    EXPECT_EQ(m.displayText(m.listRow(0), documento), QStringLiteral("DOC-0"));
    EXPECT_EQ(m.displayText(m.listRow(1), documento), QStringLiteral("DOC-A"));
    EXPECT_EQ(m.displayText(m.listRow(2), documento), QStringLiteral("DOC-B"));
    EXPECT_EQ(m.displayText(m.listRow(3), documento), QStringLiteral("DOC-C"));
    // The grid keeps only the first 250 of the 300 characters, while the printed page must carry
    // all 300.
    EXPECT_EQ(m.displayText(m.listRow(2), descricao), longText.left(250));
    EXPECT_EQ(m.summaryText(m.columnOf(QStringLiteral("CODIGO_EMPRESA"))), QStringLiteral("Total:4"));
    QStringList captions;
    for (int c : form.cxGrid1->shownColumns())
        captions << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));

    // The header shows the company name in upper case.
    EXPECT_EQ(form.sEmpresaContabil, QStringLiteral("FRIGORÍFICO SERRA AZUL"));
    // Each half of the period is the server's date of its own read.
    const QStringList period = form.sPeriodoContabil.split(QStringLiteral(" a "));
    ASSERT_EQ(period.size(), 2) << form.sPeriodoContabil.toStdString();
    for (const QString& day : period) {
        const QDate date = QDate::fromString(day, QStringLiteral("dd/MM/yyyy"));
        EXPECT_TRUE(date == before.date() || date == after.date()) << day.toStdString();
    }

    const QStringList pages = printedPages(form.Relatorio());
    ASSERT_EQ(pages.size(), 1);
    const QString page = squeezed(pages[0]);
    EXPECT_TRUE(page.contains(squeezed(longText))) << pages[0].toStdString();
    EXPECT_TRUE(page.contains(squeezed(QStringLiteral("Empresa: FRIGORÍFICO SERRA AZUL"))));
    EXPECT_TRUE(page.contains(squeezed(QStringLiteral("Período: ") + form.sPeriodoContabil)));
    EXPECT_TRUE(page.contains(QStringLiteral("14/03/2026")));
}

// A description taller than a whole page runs on at the top of the next page, whole and in order.
TEST_P(InconsistencyReportTest, aDescriptionTallerThanAPageRunsOnToTheNext)
{
    // Built directly, with no database, so the page breaking can be tested on its own.
    InconsistencyReport report;
    report.empresa = QStringLiteral("FRIGORÍFICO SERRA AZUL");
    report.periodo = QStringLiteral("15/03/2026 a 15/03/2026");
    // At 12000 characters the middle row spans at least two pages, so the three rows need at least
    // three.
    const QString longText = words(12000);
    report.rows = {{"1", "15/03/2026", "1001", "NFS", "DOC-1", QStringLiteral("Primeira")},
                   {"1", "15/03/2026", "1002", "NFS", "DOC-2", longText},
                   {"1", "15/03/2026", "1003", "NFS", "DOC-3", QStringLiteral("Terceira")}};
    int count = 0;
    const QStringList pages = printedPages(report, &count);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages.size(), count);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Relação Inconsistências Contabilização"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pag.: %1").arg(i + 1))) << i;
    }
    const QString all = pages.join(u' ');
    qsizetype at = all.indexOf(QStringLiteral("Primeira"));
    ASSERT_GE(at, 0);
    // Each word must appear after the previous one in the joined text, which shows the row
    // continued in order across page breaks.
    QStringList tokens = longText.split(u' ', Qt::SkipEmptyParts);
    tokens.removeLast(); // the cut may end inside a word
    for (const QString& token : tokens) {
        const qsizetype next = all.indexOf(token, at);
        ASSERT_GT(next, at) << token.toStdString() << " missing or out of order";
        at = next;
    }
    EXPECT_GT(all.indexOf(QStringLiteral("Terceira"), at), at);
}

TEST_P(InconsistencyReportTest, withoutCurrentCompanyTheHeaderReadsTodas)
{
    recorded(1, QDateTime(QDate(2026, 3, 15), QTime(10, 0)), QVariant(), QStringLiteral("DOC-1"),
             QStringLiteral("Histórico padrão não cadastrado"));
    TF_ProcessarContabilizacaoInconsistencia form;
    EXPECT_EQ(form.sEmpresaContabil, QStringLiteral("<Todas>"));
    const QStringList pages = printedPages(form.Relatorio());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("<Todas>"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Histórico padrão não cadastrado")));
}

TEST_P(InconsistencyReportTest, manyRowsPrintOnSeveralPagesEachWithHeaderAndFooter)
{
    PlantScratch::exec(*db_, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
    // Every third row gets a 180-character description and the others 40, so row heights vary.
    // Times step one minute, so the sort by date follows the id.
    for (int i = 1; i <= 120; ++i)
        recorded(i, QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(i * 60), QStringLiteral("NFS"),
                 QStringLiteral("DOC%1X").arg(i, 4, 10, QLatin1Char('0')), words(i % 3 == 0 ? 180 : 40));
    TF_ProcessarContabilizacaoInconsistencia form;
    ASSERT_EQ(form.cxGrid1->model()->shownRowCount(), 120);
    InconsistencyReport report = form.Relatorio();
    // The issue time is fixed so the footer can be matched exactly on every page.
    report.emissao = QDateTime(QDate(2026, 3, 16), QTime(9, 41, 7));
    int pageCount = 0;
    const QStringList pages = printedPages(report, &pageCount);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages.size(), pageCount);

    QString all;
    for (int n = 0; n < pages.size(); ++n) {
        const QString& page = pages[n];
        SCOPED_TRACE(n + 1);
        for (const char* fixed : {"Relação Inconsistências Contabilização", "Empresa:", "Período:", "Chave", "Espécie",
                                  "Documento", "Descrição", "Quarn - Sistemas Corporativos - RB",
                                  "Emissão: 16/03/2026 09:41:07"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(fixed))) << fixed;
        EXPECT_TRUE(page.contains(QStringLiteral("Pag.: %1").arg(n + 1)));
        all += page;
    }
    // Every row once, in order, none lost at a page break.
    int last = -1;
    for (int i = 1; i <= 120; ++i) {
        const QString doc = QStringLiteral("DOC%1X").arg(i, 4, 10, QLatin1Char('0'));
        // A count of exactly one catches a row printed twice across a break, and the rising
        // position catches rows out of order.
        EXPECT_EQ(all.count(doc), 1) << doc.toStdString();
        const int at = all.indexOf(doc);
        EXPECT_GT(at, last) << doc.toStdString();
        last = at;
    }
}

// The error dialog's accounting road with the module's report: the window shows what the
// posting left, and once it closes the table is empty again.
TEST_P(InconsistencyReportTest, errorDialogShowsTheRecordedRowsOnlyWhenThereAreAny)
{
    PlantScratch::exec(*db_, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
    TF_Erro erro;
    TF_Erro::setAccountingReport(MostrarInconsistenciasContabeis);
    QStringList shown;
    int rowsWhileShown = -1;
    QTimer watch;
    // The timer acts as the user: it notes a report window's title and row count and then closes
    // it, or records the error dialog's memo and presses its button.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(QApplication::activeModalWidget())) {
            shown << form->windowTitle();
            rowsWhileShown = form->cxGrid1->model()->shownRowCount();
            form->close();
        } else if (erro.isVisible()) {
            shown << erro.Memo1->toPlainText();
            erro.SpeedButton1->click();
        }
    });
    watch.start(10);

    struct Case
    {
        const char* name;
        int pending;
        QStringList shown;
    } cases[] = {{"two findings", 2, {"Inconsistências Contábeis"}}, {"nothing recorded", 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        rowsWhileShown = -1;
        for (int i = 1; i <= c.pending; ++i)
            record("INCONSISTENCIA_PENDENTE", i, QDateTime(QDate(2026, 3, 15), QTime(10, i)), QStringLiteral("NFS"),
                   QStringLiteral("DOC%1").arg(i), QStringLiteral("Conta contábil inexistente"));
        // Translate is called directly with the database error, not through a failing action.
        erro.Translate(nullptr, engine::DbError(QStringLiteral("ORA-20001: CTB_ONLINE lançamento recusado")));
        EXPECT_EQ(shown, c.shown);
        // Stays -1 when no report window opened.
        EXPECT_EQ(rowsWhileShown, c.pending ? c.pending : -1);
        EXPECT_EQ(count("INCONSISTENCIA_CONTABILIZACAO"), 0);
        EXPECT_EQ(count("INCONSISTENCIA_PENDENTE"), 0);
    }
    // Resets the static hook so it does not reach later tests.
    TF_Erro::setAccountingReport(nullptr);
}

TEST_P(InconsistencyReportTest, emptyTableNeverShowsTheWindow)
{
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    watch.start(10);
    // A null parent is accepted, and with an empty table no modal appears.
    MostrarInconsistenciasContabeis(nullptr);
    EXPECT_FALSE(shown);
    // With a row, the same call shows it.
    recorded(1, QDateTime(QDate(2026, 3, 15), QTime(10, 0)), QStringLiteral("NFS"), QStringLiteral("DOC1"),
             QStringLiteral("Conta contábil inexistente"));
    MostrarInconsistenciasContabeis(nullptr);
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Backends, InconsistencyReportTest, testing::ValuesIn(kBackends));

} // namespace
