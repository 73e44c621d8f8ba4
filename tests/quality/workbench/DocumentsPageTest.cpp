// The documents page through the real workbench: its filters and their refusals, what the list
// holds, the toolbar after open and close, the selection bar, and the release of ticked records.
#include "LabelBuilderFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <DocumentsPage.h>
#include <GridFooter.h>
#include <PrinterChoice.h>
#include <MaskedDateEdit.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <tuple>
#include <utility>

namespace {

using Label = LabelPlant::Label;
using Block = LabelPlant::Block;

const QDate day(2026, 3, 2);

QDateTime at(const QDate& d, int h, int m = 0, int s = 0)
{
    return QDateTime(d, QTime(h, m, s));
}

class DocumentsPageTest : public WorkbenchTest
{
protected:
    DocumentsPage& page() { return *form().TbS_DocumentosBloqueados; }
    ui::GridModel& model() { return *page().grid()->model(); }

    // An open record of company 1 over fresh labels of these weights.
    qint64 record(const QString& documento, const QDateTime& when, const QList<double>& weights = {10})
    {
        Block b;
        b.documento = documento;
        b.at = when;
        for (double p : weights) {
            Label l;
            l.peso = p;
            b.labels << plant->label(l);
        }
        return plant->block(b);
    }
    // Company 1, then the documents page, whose change searches.
    void openPage()
    {
        type("edtEmpresa", QStringLiteral("1"));
        form().PgC_ControleQualidade->setCurrentIndex(1);
        QObject::connect(&model(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    QStringList shown(const char* field)
    {
        QStringList out;
        if (!model().isOpen())
            return out;
        const int c = model().columnOf(QString::fromLatin1(field));
        EXPECT_GE(c, 0) << field;
        model().forEachShown([&](int r) { out << model().displayText(r, c); });
        return out;
    }
    QStringList documents() { return shown("NUMERO_DOCUMENTO"); }
    QStringList totals() { return {text("Lbl_QtdeDocumentoSelecionado"), text("Lbl_PesoDocumentoSelecionado")}; }
    QString footer(const char* field)
    {
        return page().grid()->footer()->text(model().columnOf(QString::fromLatin1(field)));
    }
    // The enabled ones among the buttons the list drives.
    QStringList enabledButtons()
    {
        QStringList out;
        for (const char* b : {"B_Bloquear", "B_Desbloquear", "B_ConsultaEtiqueta", "Spb_DetalhesDocumentosBloqueio"})
            if (w<QWidget>(b)->isEnabled())
                out << QString::fromLatin1(b);
        return out;
    }
    void tickRow(int shownRow) { model().setTicked(model().listRow(shownRow), true); }
    void setMode(const QString& mode) { w<QComboBox>("ComboOperador")->setCurrentText(mode); }
    QWidget* focused()
    {
        QApplication::processEvents();
        return QApplication::focusWidget();
    }
    qint64 count(const QString& sql, PlantScratch::Values values = {})
    {
        return plant->scalar(sql, values).toLongLong();
    }

    int resets = 0;
};

const QStringList zeroTotals{QStringLiteral("0,00"), QStringLiteral("0,000")};
const QStringList openButtons{QStringLiteral("B_Desbloquear"), QStringLiteral("Spb_DetalhesDocumentosBloqueio")};

TEST_P(DocumentsPageTest, companyZeroWarnsAndLeavesTheListClosed)
{
    record(QStringLiteral("DOC-1"), at(day, 9));
    form();
    form().PgC_ControleQualidade->setCurrentIndex(1); // no company: the change does not search
    EXPECT_FALSE(model().isOpen());
    EXPECT_EQ(messages, QStringList());

    openPage();
    click("B_Localizar");
    ASSERT_EQ(documents(), QStringList{"DOC-1"});
    tickRow(0);

    type("edtEmpresa", QStringLiteral("0"));
    form().activateWindow();
    click("B_Localizar");
    EXPECT_EQ(messages, QStringList{"Atenção! Informe o campo Empresa!"});
    EXPECT_FALSE(model().isOpen()) << "the earlier result is not shown again";
    EXPECT_EQ(model().listRowCount(), 0);
    EXPECT_EQ(enabledButtons(), QStringList());
    EXPECT_EQ(totals(), zeroTotals);
    EXPECT_EQ(focused(), w<QWidget>("edtEmpresa"));
}

TEST_P(DocumentsPageTest, blockDateFilterCountsTheWholeEndDayAndChecksItsDates)
{
    const QDate before = day.addDays(-1), after = day.addDays(1);
    record(QStringLiteral("D3 next midnight"), at(after, 0));
    record(QStringLiteral("D1 midnight"), at(day, 0));
    record(QStringLiteral("D0 late before"), at(before, 23, 59, 59));
    record(QStringLiteral("D2 last second"), at(day, 23, 59, 59));
    form();
    openPage();
    ASSERT_EQ(documents().size(), 4);

    // Ticking fills both dates with the server's day and closes the list.
    const QDate today = plant->scalar("SELECT SYSDATE FROM DUAL").toDateTime().date();
    tick("CkB_DataBloqueio");
    EXPECT_FALSE(model().isOpen());
    EXPECT_TRUE(w<QWidget>("Edt_DataBloqueioInicio")->isEnabled());
    EXPECT_EQ(w<MaskedDateEdit>("Edt_DataBloqueioInicio")->date(), today);
    EXPECT_EQ(w<MaskedDateEdit>("Edt_DataBloqueioFinal")->date(), today);

    const QString startMissing =
        QStringLiteral("ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.");
    const QString endMissing =
        QStringLiteral("ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.");
    const QString endBeforeStart = QStringLiteral(
        "ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.");
    struct Case
    {
        const char* from;
        const char* to;
        QStringList expected;
        QString warning; // the list stays closed and the focus goes to `focus`
        const char* focus = nullptr;
    } cases[] = {
        {"02/03/2026", "02/03/2026", {"D1 midnight", "D2 last second"}, {}},
        {"01/03/2026", "02/03/2026", {"D0 late before", "D1 midnight", "D2 last second"}, {}},
        {"03/03/2026", "03/03/2026", {"D3 next midnight"}, {}},
        {"04/03/2026", "31/03/2026", {}, {}},
        {"", "02/03/2026", {}, startMissing, "Edt_DataBloqueioInicio"},
        {"", "", {}, startMissing, "Edt_DataBloqueioInicio"},
        {"02/03/2026", "", {}, endMissing, "Edt_DataBloqueioFinal"},
        {"03/03/2026", "02/03/2026", {}, endBeforeStart, "Edt_DataBloqueioFinal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        type("Edt_DataBloqueioInicio", QString::fromLatin1(c.from));
        type("Edt_DataBloqueioFinal", QString::fromLatin1(c.to));
        w<QWidget>("B_Localizar")->setFocus();
        messages.clear();
        click("B_Localizar");
        EXPECT_EQ(documents(), c.expected);
        EXPECT_EQ(messages, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        if (c.focus) {
            EXPECT_FALSE(model().isOpen());
            EXPECT_EQ(focused(), w<QWidget>(c.focus));
        }
    }

    // Unticking clears and disables both dates; the list is closed and lists everything again.
    tick("CkB_DataBloqueio", false);
    EXPECT_FALSE(model().isOpen());
    EXPECT_FALSE(w<QWidget>("Edt_DataBloqueioFinal")->isEnabled());
    EXPECT_TRUE(w<MaskedDateEdit>("Edt_DataBloqueioInicio")->isBlank());
    click("B_Localizar");
    EXPECT_EQ(documents().size(), 4);
}

TEST_P(DocumentsPageTest, documentMatchModesTakeTheTextLiterally)
{
    int minute = 0;
    for (const char* d : {"LAUDO-10", "10-LAUDO", "X10Y", "10", "LAUDO_1", "LAUDOX1", "LAUDO%1", "A\\B", "AB"})
        record(QString::fromLatin1(d), at(day, 8, minute++));
    form();
    openPage();
    tick("CkB_Documentos");
    EXPECT_EQ(w<QComboBox>("ComboOperador")->currentText(), QStringLiteral("Contendo"));
    struct Case
    {
        const char* mode;
        const char* text;
        QStringList expected;
    } cases[] = {
        {"Contendo", "10", {"LAUDO-10", "10-LAUDO", "X10Y", "10"}},
        {"Iniciado", "10", {"10-LAUDO", "10"}},
        {"Finalizado", "10", {"LAUDO-10", "10"}},
        {"=", "10", {"10"}},
        {"=", "LAUDO", {}},
        {"Contendo", "O_1", {"LAUDO_1"}},
        {"Contendo", "%", {"LAUDO%1"}},
        {"Iniciado", "LAUDO%", {"LAUDO%1"}},
        {"Finalizado", "_1", {"LAUDO_1"}},
        {"Contendo", "\\", {"A\\B"}},
        {"Contendo", "laudo", {}}, // letter case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.text);
        setMode(QString::fromLatin1(c.mode));
        type("Edt_Documento", QString::fromLatin1(c.text)); // leaving the field searches
        EXPECT_TRUE(model().isOpen());
        EXPECT_EQ(documents(), c.expected);
        EXPECT_EQ(messages, QStringList());
    }
}

TEST_P(DocumentsPageTest, tickedDocumentBoxWithABlankTextNamesTheMode)
{
    record(QStringLiteral("DOC-1"), at(day, 9));
    form();
    openPage();
    tick("CkB_Documentos");
    for (const char* mode : {"Contendo", "Iniciado", "Finalizado", "="}) {
        for (const char* blank : {"", "   "}) {
            SCOPED_TRACE(std::string(mode) + " '" + blank + "'");
            setMode(QString::fromLatin1(mode));
            type("Edt_Documento", QString::fromLatin1(blank)); // a blank exit does not search
            EXPECT_FALSE(model().isOpen());
            messages.clear();
            click("B_Localizar");
            EXPECT_EQ(messages, QStringList{QStringLiteral("Atenção! Favor informar o documento para a opção \"") +
                                            QString::fromLatin1(mode) + QStringLiteral("\".")});
            EXPECT_FALSE(model().isOpen());
        }
    }
    // Unticked: the text is cleared, the combo empty, both disabled; the search lists everything.
    type("Edt_Documento", QStringLiteral("DOC"));
    ASSERT_TRUE(model().isOpen());
    tick("CkB_Documentos", false);
    EXPECT_FALSE(model().isOpen());
    EXPECT_TRUE(w<QLineEdit>("Edt_Documento")->text().isEmpty());
    EXPECT_TRUE(w<QComboBox>("ComboOperador")->currentText().isEmpty());
    EXPECT_FALSE(w<QWidget>("ComboOperador")->isEnabled());
    EXPECT_FALSE(w<QWidget>("Edt_Documento")->isEnabled());
    messages.clear();
    click("B_Localizar");
    EXPECT_EQ(documents(), QStringList{"DOC-1"});
    EXPECT_EQ(messages, QStringList());
}

TEST_P(DocumentsPageTest, sectorAndReasonCodesAreCheckedWhenLeft)
{
    plant->sector(12, 2, QStringLiteral("Produção"));
    plant->sector(13, 3, QStringLiteral("Manutenção"), 0);
    plant->sector(14, 4, QStringLiteral("Expedição"), QVariant());
    plant->reason(15, 5, QStringLiteral("Contaminação"), QStringLiteral("B"));
    plant->reason(16, 6, QStringLiteral("Embalagem rasgada"), QStringLiteral("B"), 0);
    plant->reason(17, 7, QStringLiteral("Liberação antiga"), QStringLiteral("D"), 0);
    form();
    struct Case
    {
        const char* field;
        const char* typed;
        QString caption;
        QString warning; // empty: none
    } cases[] = {
        {"edtSetorResponsavel", "2", QStringLiteral("Produção"), {}},
        {"edtSetorResponsavel", "0", QStringLiteral("<Todos>"), {}},
        {"edtSetorResponsavel", "99", {}, QStringLiteral("Setor Responsável inválido ou não cadastrado.")},
        {"edtSetorResponsavel", "1", QStringLiteral("Garantia da Qualidade"), {}},
        {"edtSetorResponsavel", "3", {}, QStringLiteral("Setor Responsável Manutenção inativo no sistema.")},
        {"edtSetorResponsavel", "4", {}, QStringLiteral("Setor Responsável Expedição inativo no sistema.")},
        {"edtMotivoBloqueio", "5", QStringLiteral("Contaminação"), {}},
        {"edtMotivoBloqueio", "0", QStringLiteral("<Todos>"), {}},
        {"edtMotivoBloqueio", "99", {}, QStringLiteral("Motivo Bloqueio inválido ou não cadastrado.")},
        {"edtMotivoBloqueio", "1", QStringLiteral("Temperatura fora do padrão"), {}},
        {"edtMotivoBloqueio", "6", {}, QStringLiteral("Motivo Bloqueio Embalagem rasgada inativo no sistema.")},
        {"edtMotivoBloqueio",
         "2",
         {},
         QStringLiteral("Motivo Bloqueio Liberado após reanálise não é do tipo de Bloqueio.")},
        {"edtMotivoBloqueio", "7", {}, QStringLiteral("Motivo Bloqueio Liberação antiga inativo no sistema.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const char* label =
            QByteArray(c.field) == "edtSetorResponsavel" ? "Lbl_SetorResponsavel" : "Lbl_MotivoBloqueio";
        messages.clear();
        type(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(label), c.caption);
        EXPECT_EQ(messages, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    }

    // The reason lookup offers the active reasons of type "B" only; a pick is checked and described.
    QStringList offered;
    whenModalShown([&offered](QWidget* modal) {
        auto* d = static_cast<TF_PesquisaGlobal5*>(modal);
        auto* m = d->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            offered << m->index(r, 0).data().toString();
            if (offered.last() == QStringLiteral("5"))
                d->DBGrid1->setCurrentIndex(m->index(r, 0));
        }
        d->B_OK->click();
    });
    click("btnMotivoBloqueio");
    EXPECT_EQ(offered, (QStringList{"1", "5"}));
    EXPECT_EQ(w<TNumEdit>("edtMotivoBloqueio")->value(), 5);
    EXPECT_EQ(text("Lbl_MotivoBloqueio"), QStringLiteral("Contaminação"));
}

TEST_P(DocumentsPageTest, sectorAndReasonNarrowTheListByTheirCodes)
{
    // Ids differ from codes, so a filter on the wrong column shows.
    plant->sector(12, 2, QStringLiteral("Produção"));
    plant->reason(15, 5, QStringLiteral("Contaminação"), QStringLiteral("B"));
    const struct
    {
        const char* documento;
        qint64 setor, motivo;
    } records[] = {{"S1-M1", 1, 1}, {"S2-M1", 12, 1}, {"S1-M5", 1, 15}};
    int hour = 8;
    for (const auto& r : records) {
        Block b;
        b.documento = QString::fromLatin1(r.documento);
        b.at = at(day, hour++);
        b.setor = r.setor;
        b.motivo = r.motivo;
        b.labels << plant->label();
        plant->block(b);
    }
    form();
    openPage();
    struct Case
    {
        const char* setor;
        const char* motivo;
        QStringList expected;
    } cases[] = {
        {"0", "0", {"S1-M1", "S2-M1", "S1-M5"}},
        {"1", "0", {"S1-M1", "S1-M5"}},
        {"2", "0", {"S2-M1"}},
        {"0", "5", {"S1-M5"}},
        {"2", "1", {"S2-M1"}},
        {"2", "5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setor) + "/" + c.motivo);
        type("edtSetorResponsavel", QString::fromLatin1(c.setor));
        type("edtMotivoBloqueio", QString::fromLatin1(c.motivo));
        click("B_Localizar");
        EXPECT_EQ(documents(), c.expected);
    }
    EXPECT_EQ(shown("CODIGO_SETOR"), QStringList()) << "the last case lists nothing";
    type("edtSetorResponsavel", QStringLiteral("2"));
    type("edtMotivoBloqueio", QStringLiteral("1"));
    click("B_Localizar");
    EXPECT_EQ(shown("CODIGO_SETOR"), QStringList{"2"});
    EXPECT_EQ(shown("DESCRICAO_SETOR"), QStringList{"Produção"});
    EXPECT_EQ(shown("CODIGO_MOTIVO_BLOQUEIO"), QStringList{"1"});
    EXPECT_EQ(shown("DESCRICAO_MOTIVO"), QStringList{"Temperatura fora do padrão"});
    EXPECT_EQ(messages, QStringList());
}

TEST_P(DocumentsPageTest, returnSwitchDecidesWhetherReturnRecordsAreListed)
{
    record(QStringLiteral("RNC-1"), at(day, 8));
    const qint64 returned = plant->label();
    const qint64 bo = plant->returned(returned);
    plant->block({returned}, at(day, 9), QStringLiteral("BO-1"), bo);
    plant->exec("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
    struct Case
    {
        QVariant value;
        QStringList expected;
    } cases[] = {
        {0, {"RNC-1", "BO-1"}},
        {1, {"RNC-1"}},
        {2, {}}, // neither branch of the switch holds
        {QVariant(), {"RNC-1", "BO-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        plant->setReturnSwitch(c.value);
        TF_BloqueioProducao window; // reads the switch when shown
        window.show();
        window.edtEmpresa->setText(QStringLiteral("1"));
        window.PgC_ControleQualidade->setCurrentIndex(1);
        ui::GridModel* m = window.TbS_DocumentosBloqueados->grid()->model();
        ASSERT_TRUE(m->isOpen());
        QStringList got;
        m->forEachShown([&](int r) { got << m->value(r, QStringLiteral("NUMERO_DOCUMENTO")).toString(); });
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(DocumentsPageTest, countAndWeightLeaveCancelledLabelsOut)
{
    Block partly;
    partly.documento = QStringLiteral("PARTLY");
    partly.at = at(day, 10);
    const std::pair<double, int> weights[] = {{1000.5, 0}, {234.25, 0}, {500.0, 1}};
    for (const auto& [peso, cancelado] : weights) {
        Label l;
        l.peso = peso;
        l.cancelado = cancelado;
        partly.labels << plant->label(l);
    }
    plant->block(partly);
    Block allCancelled = partly;
    allCancelled.documento = QStringLiteral("ALL CANCELLED");
    allCancelled.labels.clear();
    for (int i = 0; i < 2; ++i) {
        Label l;
        l.cancelado = 1;
        allCancelled.labels << plant->label(l);
    }
    plant->block(allCancelled);
    Block closed = partly;
    closed.documento = QStringLiteral("CLOSED");
    closed.labels = {plant->label()};
    closed.released = true;
    plant->block(closed);
    Block otherCompany = partly;
    otherCompany.documento = QStringLiteral("COMPANY 2");
    Label north;
    north.almoxarifado = 20;
    otherCompany.labels = {plant->label(north)};
    otherCompany.empresa = 2;
    plant->block(otherCompany);
    Block noHistory = partly;
    noHistory.documento = QStringLiteral("NO HISTORY");
    noHistory.labels.clear();
    plant->block(noHistory);
    record(QStringLiteral("EARLIER"), at(day, 7), {3});

    form();
    openPage();
    EXPECT_EQ(documents(), (QStringList{"EARLIER", "PARTLY"})) << "by block date";
    EXPECT_EQ(shown("QTDE_ETIQUETAS"), (QStringList{"1", "2"}));
    EXPECT_EQ(shown("PESO_ETIQUETAS"), (QStringList{"3,000", "1.234,750"}));
    EXPECT_EQ(footer("QTDE_ETIQUETAS"), QStringLiteral("3"));
    EXPECT_EQ(footer("PESO_ETIQUETAS"), QStringLiteral("1.237,750"));
}

TEST_P(DocumentsPageTest, toolbarFollowsTheListAndEveryCloseResetsIt)
{
    record(QStringLiteral("DOC-1"), plant->scalar("SELECT SYSDATE FROM DUAL").toDateTime(), {4, 6});
    form();
    openPage();
    ASSERT_EQ(documents(), QStringList{"DOC-1"});
    EXPECT_EQ(enabledButtons(), openButtons);

    struct Closer
    {
        const char* what;
        std::function<void()> act;
    } closers[] = {
        {"Data Bloqueio box", [this] { click("CkB_DataBloqueio"); }},
        {"its caption", [this] { clickLabel("Label4"); }},
        {"Número Documento box", [this] { click("CkB_Documentos"); }},
        {"its caption", [this] { clickLabel("Label13"); }},
        {"Limpar Filtros", [this] { click("B_LimparFiltro"); }},
    };
    for (const Closer& c : closers) {
        SCOPED_TRACE(c.what);
        tick("CkB_DataBloqueio", false);
        tick("CkB_Documentos", false);
        type("edtSetorResponsavel", QStringLiteral("1"));
        click("B_Localizar");
        ASSERT_EQ(documents(), QStringList{"DOC-1"});
        click("SpeedButton3");
        ASSERT_EQ(totals(), (QStringList{"2,00", "10,000"}));
        c.act();
        EXPECT_FALSE(model().isOpen());
        EXPECT_EQ(model().listRowCount(), 0);
        EXPECT_EQ(form().ContarSelecionados(), 0);
        EXPECT_EQ(enabledButtons(), QStringList());
        EXPECT_EQ(totals(), zeroTotals);
    }
    // "Limpar Filtros" also reset the page's filters.
    EXPECT_FALSE(w<QCheckBox>("CkB_DataBloqueio")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("CkB_Documentos")->isChecked());
    EXPECT_EQ(w<TNumEdit>("edtSetorResponsavel")->value(), 0);
    EXPECT_EQ(text("Lbl_SetorResponsavel"), QStringLiteral("<Todos>"));
    EXPECT_EQ(text("Lbl_MotivoBloqueio"), QStringLiteral("<Todos>"));

    // A list that opens empty enables nothing.
    plant->sector(12, 2, QStringLiteral("Produção"));
    type("edtSetorResponsavel", QStringLiteral("2"));
    click("B_Localizar");
    EXPECT_TRUE(model().isOpen());
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(enabledButtons(), QStringList());
    EXPECT_EQ(messages, QStringList());
}

// The hold tags go to the printer the chooser gives: one per ticked record, or the current row's.
TEST_P(DocumentsPageTest, holdTagsPrintForTheTickedRecordsOrTheCurrentOne)
{
    const qint64 p = record(QStringLiteral("P"), at(day, 8), {10, 20});
    const qint64 q = record(QStringLiteral("Q"), at(day, 9), {5});
    const qint64 r = record(QStringLiteral("R"), at(day, 10), {7});
    form();
    openPage();
    ASSERT_EQ(documents(), (QStringList{"P", "Q", "R"}));
    ASSERT_TRUE(w<QWidget>("Spb_ImprimirEtiquetaBloqueio")->isEnabled());

    QTemporaryDir dir;
    int printed = 0;
    PrinterChoice::setChooser([&](QWidget*) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath(QStringLiteral("tags%1.pdf").arg(++printed)));
        return printer;
    });
    auto pages = [&] {
        QProcess t;
        t.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("tags%1.pdf").arg(printed)), "-"});
        t.waitForFinished(60000);
        QStringList out;
        for (const QString& page : QString::fromUtf8(t.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts)) {
            const qsizetype at = page.indexOf(QStringLiteral("Bloqueio Nº "));
            if (at >= 0)
                out << page.mid(at).section(u'\n', 0, 0).trimmed();
        }
        return out;
    };
    click("Spb_ImprimirEtiquetaBloqueio");
    EXPECT_EQ(pages(), QStringList{QStringLiteral("Bloqueio Nº %1").arg(p)});
    tickRow(1);
    tickRow(2);
    click("Spb_ImprimirEtiquetaBloqueio");
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("Bloqueio Nº %1").arg(q), QStringLiteral("Bloqueio Nº %1").arg(r)}));
    PrinterChoice::setChooser({});
}

TEST_P(DocumentsPageTest, selectionBarTotalsCountEachRecordsLabels)
{
    record(QStringLiteral("P"), at(day, 8), {10, 20});
    record(QStringLiteral("Q"), at(day, 9), {5, 5, 5});
    form();
    openPage();
    ASSERT_EQ(documents(), (QStringList{"P", "Q"}));
    const QStringList p{"2,00", "30,000"}, q{"3,00", "15,000"}, both{"5,00", "45,000"};
    tickRow(0); // a single tick
    EXPECT_EQ(totals(), p);
    struct Step
    {
        const char* button;
        QStringList expected;
        int ticked;
    } steps[] = {
        {"SpeedButton1", q, 1}, // inverting adds each record's labels, not one per row
        {"SpeedButton1", p, 1},          {"SpeedButton3", both, 2}, {"SpeedButton3", both, 2},
        {"SpeedButton2", zeroTotals, 0}, {"SpeedButton1", both, 2},
    };
    for (const Step& s : steps) {
        click(s.button);
        EXPECT_EQ(totals(), s.expected) << s.button;
        EXPECT_EQ(form().ContarSelecionados(), s.ticked) << s.button;
    }
    // A grid filter keeps hidden records out of the mass operations and the totals.
    click("SpeedButton2");
    model().setFilter(model().columnOf(QStringLiteral("NUMERO_DOCUMENTO")), {QStringLiteral("Q")});
    click("SpeedButton3");
    EXPECT_EQ(totals(), q);
    model().clearFilters();
    EXPECT_EQ(model().checkedRows().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN"), 0) << "ticks are not written";
}

TEST_P(DocumentsPageTest, leavingTheDocumentFieldWithTextSearches)
{
    record(QStringLiteral("LAUDO 7"), at(day, 8));
    record(QStringLiteral("OUTRO"), at(day, 9));
    form();
    openPage();
    tick("CkB_Documentos");
    ASSERT_FALSE(model().isOpen());
    resets = 0;
    type("Edt_Documento", QStringLiteral("LAUDO"));
    EXPECT_GT(resets, 0);
    EXPECT_EQ(documents(), QStringList{"LAUDO 7"});

    // Another window or a menu taking the focus is no exit: the list and its ticks stay.
    tickRow(0);
    resets = 0;
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(w<QWidget>("Edt_Documento"), &out);
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model().checkedRows().size(), 1);

    // A blank text does not search.
    type("Edt_Documento", QStringLiteral("  "));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model().checkedRows().size(), 1);
    EXPECT_EQ(messages, QStringList());
}

TEST_P(DocumentsPageTest, changingToThePageSearchesWhenACompanyIsGiven)
{
    record(QStringLiteral("DOC-1"), at(day, 8));
    form();
    type("edtEmpresa", QStringLiteral("1"));
    form().PgC_ControleQualidade->setCurrentIndex(1);
    EXPECT_EQ(documents(), QStringList{"DOC-1"});
    EXPECT_EQ(enabledButtons(), openButtons);
    form().PgC_ControleQualidade->setCurrentIndex(0);
    record(QStringLiteral("DOC-2"), at(day, 9));
    form().PgC_ControleQualidade->setCurrentIndex(1);
    EXPECT_EQ(documents(), (QStringList{"DOC-1", "DOC-2"}));
    EXPECT_EQ(messages, QStringList());
}

TEST_P(DocumentsPageTest, releasingTwoTickedRecordsThroughTheToolbar)
{
    const qint64 first = record(QStringLiteral("RNC-1"), at(day, 8), {10, 12});
    const qint64 second = record(QStringLiteral("RNC-2"), at(day, 9), {7});
    const qint64 kept = record(QStringLiteral("RNC-3"), at(day, 10), {9});
    const QString openRecords =
        QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NULL");
    form();
    openPage();
    ASSERT_EQ(documents(), (QStringList{"RNC-1", "RNC-2", "RNC-3"}));
    tickRow(0);
    tickRow(1);
    const QString question = QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?");
    QStringList dialogs;
    // Fills the release dialog and leaves it with OK or "Sair".
    auto answerDialog = [&](bool ok) {
        whenModalShown([&dialogs, ok](QWidget* modal) {
            auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
            ASSERT_NE(d, nullptr);
            dialogs << d->tipoOperacao() + QString::number(d->V_TipoOperacaoDocumento());
            d->edtSetorResponsavel->setText(QStringLiteral("1"));
            d->edtMotivoBloqueio->setText(QStringLiteral("2"));
            d->Memo_Observacao->setPlainText(QStringLiteral("Reanálise aprovada pelo laboratório"));
            (ok ? d->B_Bloquear : child<QToolButton>(d, "B_Sair"))->click();
        });
    };

    // Answered No, then left with "Sair": no search, the ticks stay, nothing written.
    answerYes = false;
    resets = 0;
    click("B_Desbloquear");
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_EQ(dialogs, QStringList());
    answerYes = true;
    answerDialog(false);
    click("B_Desbloquear");
    EXPECT_EQ(dialogs, QStringList{"D1"});
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model().checkedRows().size(), 2);
    EXPECT_EQ(count(openRecords), 3);

    // OK: both records are released and the list, searched again, holds the third one.
    messages.clear();
    answerDialog(true);
    click("B_Desbloquear");
    ASSERT_EQ(messages, QStringList{question});
    EXPECT_EQ(dialogs, (QStringList{"D1", "D1"}));
    EXPECT_GT(resets, 0);
    EXPECT_EQ(documents(), QStringList{"RNC-3"});
    EXPECT_EQ(model().checkedRows().size(), 0);
    EXPECT_EQ(totals(), zeroTotals);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA IN (:A, :B)"
                    " AND DATA_DESBLOQUEIO IS NOT NULL AND ID_MOTIVO_BLOQUEIO = 2"
                    " AND PARECER_DESBLOQUEIO = 'Reanálise aprovada pelo laboratório'",
                    {{"A", first}, {"B", second}}),
              2);
    EXPECT_EQ(count(openRecords), 1);
    // Each label of the two records: unblocked, with one unblock row under its record.
    const QString labelsOf =
        QStringLiteral("SELECT H.ID_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H WHERE H.BLOQUEADO = 1"
                       " AND H.ID_BLOQUEIO_LOTE_ENTRADA = :R");
    const std::tuple<qint64, int, int> expected[] = {{first, 2, 0}, {second, 1, 0}, {kept, 1, 1}};
    for (const auto& [rec, labels, blocked] : expected) {
        SCOPED_TRACE(rec);
        EXPECT_EQ(count("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = :F AND ID_LOTE_ENTRADA IN (" +
                            labelsOf + ")",
                        {{"R", rec}, {"F", blocked}}),
                  labels);
        EXPECT_EQ(count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"
                        " AND ID_BLOQUEIO_LOTE_ENTRADA = :R",
                        {{"R", rec}}),
                  blocked ? 0 : labels);
        EXPECT_EQ(count("SELECT COUNT(DISTINCT ID_LOTE_ENTRADA) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                        " WHERE BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA = :R",
                        {{"R", rec}}),
                  blocked ? 0 : labels);
    }
}

// The list names each record's held origins in its last column: every kind in its own words,
// several joined; a record that holds an origin before any of its boxes exists is listed too, with
// nothing counted, and a record without a hold shows nothing there.
TEST_P(DocumentsPageTest, theListNamesTheOriginsEachRecordHolds)
{
    using originhold::Kind;
    const qint64 lot = plant->slaughterLot(QDate(2026, 1, 25), 1);
    plant->reception(77);
    const qint64 lotOnly = record(QStringLiteral("LOTE"), at(day, 9));
    const qint64 two = record(QStringLiteral("DOIS"), at(day, 10));
    record(QStringLiteral("SEM ORIGEM"), at(day, 11));
    Block empty;
    empty.documento = QStringLiteral("AINDA SEM CAIXAS");
    empty.at = at(day, 12);
    const qint64 nothingYet = plant->block(empty);
    Block none = empty;
    none.documento = QStringLiteral("VAZIO");
    plant->block(none); // no label and no hold: not listed, as before
    plant->hold(lotOnly, {Kind::SlaughterLot, lot});
    plant->hold(two, {Kind::Reception, 77});
    plant->hold(two, {Kind::ProductionOrder, 300});
    plant->hold(nothingYet, {Kind::ProductionOrder, 300});

    // Company typed, then the page's tab clicked: the change searches.
    auto* empresa = w<QLineEdit>("edtEmpresa");
    empresa->setFocus();
    QTest::keyClicks(empresa, QStringLiteral("1"));
    QTest::keyClick(empresa, Qt::Key_Tab);
    QTabBar* tabs = form().PgC_ControleQualidade->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(form().PgC_ControleQualidade->currentIndex(), 1);

    EXPECT_EQ(documents(), (QStringList{"LOTE", "DOIS", "SEM ORIGEM", "AINDA SEM CAIXAS"}));
    EXPECT_EQ(
        shown("ORIGEM_BLOQUEADA"),
        (QStringList{"Lote de Abate 25/01/2026-1", "Recepção 77, Ordem de Produção 300", "", "Ordem de Produção 300"}));
    EXPECT_EQ(shown("QTDE_ETIQUETAS"), (QStringList{"1", "1", "1", "0"}));
    EXPECT_EQ(shown("PESO_ETIQUETAS"), (QStringList{"10,000", "10,000", "10,000", "0,000"}));

    // The new column closes the visible ones, after "Observação".
    QStringList captions;
    for (int c : page().grid()->shownColumns())
        captions << model().headerData(c, Qt::Horizontal).toString();
    ASSERT_GE(captions.size(), 2);
    EXPECT_EQ(captions.mid(captions.size() - 2), (QStringList{"Observação", "Origem Bloqueada"}));
    EXPECT_EQ(messages, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Backends, DocumentsPageTest, testing::ValuesIn(kBackends));

} // namespace
