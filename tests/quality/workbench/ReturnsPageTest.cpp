/*
 * Tests the returns page of the workbench form, the tab at index 2 of PgC_ControleQualidade, which
 * lists return block records with their situation, result, label count and weight. SetUp seeds
 * orders, reports and blocks through the plant. Helpers open the page, read the shown texts and
 * footers of a column, type the document filter with a chosen focus reason and answer the next
 * lookup dialog. Tests cover the tab's visibility and the company, situation, order, report,
 * document and period filters. They also cover the lookups, clearing the filters, and the release
 * and details dialogs reached from the toolbar.
 */
#include "LabelBuilderFixture.h"

#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <MaskedDateEdit.h>
#include <Query.h>
#include <ReturnsPage.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using Report = LabelPlant::Report;

// Builds a moment in 2026; hour, minute and second default to midnight.
QDateTime at(int month, int day, int h = 0, int m = 0, int s = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(h, m, s));
}

// The returns page of a workbench whose session company (1) has return blocking on, over three
// return records of company 1 in block-date order:
//   "NF 77/2026" (report C, order 30): 2 labels, both released, analysed  -> "Liberado Integral"
//   "DEV-0002"   (report B, order 20): 2 labels, 1 released, analysed     -> "Liberado parcial"
//   "DEV-0001"   (report A, order 20): 3 labels of 10, 20 and 30, open    -> "Não liberado"
// and two records the page never lists: a block without report and a return of company 2.
class ReturnsTab : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // A skipped base setup leaves nothing to seed, so the rest of SetUp does not run.
        if (IsSkipped())
            return;
        // Return blocking is on before any form is built; the hidden-tab test turns it off again
        // before its own form().
        plant->setReturnSwitch(1);
        plant->exec("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
        // Order dates feed the order captions, as in Data Emissão 01/02/2026 for order 20; order
        // 40 gets no report, so typing it is refused later.
        plant->order(20, QDate(2026, 2, 1));
        plant->order(30, QDate(2026, 2, 15));
        plant->order(40, QDate(2026, 2, 20));
        plant->order(50, QDate(2026, 1, 10));
        // Reports A and B share order 20, C alone is on order 30 and is the only one given 7001,
        // which later shows as its NOTA_ENTRADA.
        boA = plant->report({20, "I", 1, true, at(3, 5)});
        boB = plant->report({20, "I", 1, true, at(3, 6)});
        boC = plant->report({30, "P", 1, true, at(3, 7), 7001});
        boF = plant->report({50, "I", 0, true, at(3, 8)});  // not a physical return
        boL = plant->report({50, "I", 1, false, at(3, 9)}); // no return lot

        // Weights per record: pending 10 + 20 + 30 = 60, partial 5 + 7 = 12, whole 11 + 13 = 24,
        // so all three together give 7 labels and 96,000.
        pendingLabels = {weighing(10), weighing(20), weighing(30)};
        pending = plant->block(pendingLabels, at(3, 12), QStringLiteral("DEV-0001"), boA);
        const qint64 l4 = weighing(5), l5 = weighing(7);
        // Blocked at 23:59:59 on March 11, so the period test can show that the last day counts in
        // full.
        partial = plant->block({l4, l5}, at(3, 11, 23, 59, 59), QStringLiteral("DEV-0002"), boB);
        // Only l4 is released, so DEV-0002 reads Liberado parcial and still holds one blocked
        // label.
        plant->releaseUnder(partial, {l4}, at(3, 13, 10));
        const qint64 l6 = weighing(11), l7 = weighing(13);
        whole = plant->block({l6, l7}, at(3, 10, 8), QStringLiteral("NF 77/2026"), boC);
        plant->releaseUnder(whole, {l6, l7}, at(3, 13, 11));

        // A block with no report and a block moved to company 2 are seeded so the tests can show
        // that neither is listed.
        plant->block({weighing(100)}, at(3, 11, 9), QStringLiteral("DEV-0009"));
        const qint64 other = plant->block({weighing(200)}, at(3, 11, 10), QStringLiteral("DEV-0003"), boA);
        plant->exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET CODIGO_EMPRESA = 2 WHERE ID_BLOQUEIO_LOTE_ENTRADA = :B",
                    {{"B", other}});
    }

    // Creates a label with the given peso and returns its id.
    qint64 weighing(double peso)
    {
        LabelPlant::Label l;
        l.peso = peso;
        return plant->label(l);
    }

    // Company 1, the situation chosen, then the page (changing to it searches).
    void openPage(int situacao = 0)
    {
        type("edtEmpresa", QStringLiteral("1"));
        w<RadioGroup>("RdG_SituacaoDevolucao")->setItemIndex(situacao);
        // The radio is set before the tab switch, so the search that the switch starts already
        // uses that situation.
        form().PgC_ControleQualidade->setCurrentIndex(2);
    }

    ui::DataGrid* grid() { return form().TbS_Devolucoes->grid(); }
    // Collects the display text of the column in every shown row, in shown order; an unknown field
    // fails the check on the column index.
    QStringList values(const char* field)
    {
        ui::GridModel* m = grid()->model();
        QStringList out;
        const int c = m->columnOf(QString::fromLatin1(field));
        EXPECT_GE(c, 0) << field;
        m->forEachShown([&](int r) { out << m->displayText(r, c); });
        return out;
    }
    QString footer(const char* field)
    {
        // Reads the column's summary text, as the grid footer shows it.
        return grid()->model()->summaryText(grid()->model()->columnOf(QString::fromLatin1(field)));
    }
    bool enabled(const char* name) { return w<QWidget>(name)->isEnabled(); }
    QString id(qint64 v) { return QString::number(v); }
    std::string said() { return messages.join(u'|').toStdString(); }

    // Ticks the document box when needed, chooses the mode, types the text key by key and leaves
    // the edit.
    void typeDocument(const QString& mode, const QString& keys, Qt::FocusReason leaving = Qt::TabFocusReason)
    {
        tick("CkB_DocumentoDevolucao");
        w<QComboBox>("ComboOperadorDevolucao")->setCurrentText(mode);
        auto* edit = w<QLineEdit>("Edt_DocumentoDevolucao");
        edit->clear();
        QTest::keyClicks(edit, keys);
        // The focus reason is sent explicitly because the page searches for some reasons only; see
        // onlyLeavingTheDocumentFieldSearches.
        QFocusEvent out(QEvent::FocusOut, leaving);
        QApplication::sendEvent(edit, &out);
    }

    // Answers the next lookup: records its first column and chooses the row reading `pick`.
    void answerLookup(QStringList* rows, const QString& pick)
    {
        // The handler records the first column of every row and makes the matching row current
        // before OK; if no row matches, OK is clicked on whatever row is current.
        whenModalShown([rows, pick](QWidget* modal) {
            auto* d = static_cast<TF_PesquisaGlobal5*>(modal);
            auto* m = d->DBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                *rows << m->index(r, 0).data().toString();
                if (rows->last() == pick)
                    d->DBGrid1->setCurrentIndex(m->index(r, 0));
            }
            d->B_OK->click();
        });
    }

    // Ids of the seeded reports and blocks, kept for building the expected values.
    qint64 boA = 0, boB = 0, boC = 0, boF = 0, boL = 0;
    qint64 pending = 0, partial = 0, whole = 0;
    QList<qint64> pendingLabels;
};

TEST_P(ReturnsTab, hiddenWithTheSwitchOffAndStaysHiddenForAnotherCompany)
{
    plant->setReturnSwitch(0);
    plant->exec("INSERT INTO QUARN_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVA_BLOQUEIO_DEVOLUCAO) VALUES (2, 1)");
    form();
    // With the switch off, the tab is hidden from the start.
    EXPECT_FALSE(form().PgC_ControleQualidade->isTabVisible(2));
    type("edtEmpresa", QStringLiteral("2"));
    // Company 2 has the switch on in QUARN_VEN.PARAMETROS, yet after a search for it
    // V_AtivaBloqueioDevolucao stays 0 and the tab stays hidden.
    click("B_Localizar");
    EXPECT_EQ(form().V_AtivaBloqueioDevolucao, 0);
    EXPECT_FALSE(form().PgC_ControleQualidade->isTabVisible(2));
}

TEST_P(ReturnsTab, companyZeroWarnsAndLeavesTheListClosed)
{
    form();
    ASSERT_TRUE(form().PgC_ControleQualidade->isTabVisible(2));
    form().PgC_ControleQualidade->setCurrentIndex(2); // no company: no search
    EXPECT_TRUE(messages.isEmpty()) << said();
    // Searching with the company blank gives exactly one warning and leaves the list closed.
    click("B_Localizar");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Atenção! Informe o campo Empresa!")});
    EXPECT_FALSE(grid()->model()->isOpen());

    type("edtEmpresa", QStringLiteral("1"));
    click("B_Localizar");
    ASSERT_TRUE(grid()->hasRows());
    // After a result was listed, blanking the company and searching must close the list instead of
    // keeping the old rows, and turn B_Desbloquear off.
    type("edtEmpresa", QString());
    messages.clear();
    click("B_Localizar");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Atenção! Informe o campo Empresa!")});
    EXPECT_FALSE(grid()->model()->isOpen()) << "no earlier result shown again";
    EXPECT_FALSE(enabled("B_Desbloquear"));
}

TEST_P(ReturnsTab, situationChoosesTheRecordsAndTheFirstRowSetsTheToolbar)
{
    struct Case
    {
        int situacao;
        QStringList documents, situations, results, counts, weights;
        bool desbloquear; // from the first row only
    } cases[] = {
        {0, {"DEV-0001"}, {"Pendente de análise"}, {"Não liberado"}, {"3"}, {"60,000"}, true},
        {1,
         {"NF 77/2026", "DEV-0002"},
         {"Analisado", "Analisado"},
         {"Liberado Integral", "Liberado parcial"},
         {"2", "2"},
         {"24,000", "12,000"}, // every label blocked under the record weighs, released or not
         false},
        {2,
         {"NF 77/2026", "DEV-0002", "DEV-0001"},
         {"Analisado", "Analisado", "Pendente de análise"},
         {"Liberado Integral", "Liberado parcial", "Não liberado"},
         {"2", "2", "3"},
         {"24,000", "12,000", "60,000"},
         false},
    };
    // B_Desbloquear and the details button are on when the first row is DEV-0001 or DEV-0002 and
    // off when it is NF 77/2026, so situation 2 turns them off although DEV-0001 is listed last.
    openPage(1);
    for (const Case& c : cases) {
        choose("RdG_SituacaoDevolucao", c.situacao); // searches again
        EXPECT_EQ(values("NUMERO_DOCUMENTO"), c.documents) << c.situacao;
        EXPECT_EQ(values("SITUACAO_DESCRICAO"), c.situations) << c.situacao;
        EXPECT_EQ(values("RESULTADO"), c.results) << c.situacao;
        EXPECT_EQ(values("QTDE_ETIQUETAS"), c.counts) << c.situacao;
        EXPECT_EQ(values("PESO_ETIQUETAS"), c.weights) << c.situacao;
        EXPECT_EQ(enabled("B_Desbloquear"), c.desbloquear) << c.situacao;
        EXPECT_EQ(enabled("Spb_DetalhesDevolucaoBloqueio"), c.desbloquear) << c.situacao;
        EXPECT_FALSE(enabled("B_Bloquear")) << c.situacao;
        EXPECT_FALSE(enabled("B_ConsultaEtiqueta")) << c.situacao;
    }
    // Footers after situation 2: 2 + 2 + 3 = 7 labels and 24 + 12 + 60 = 96,000.
    EXPECT_EQ(footer("QTDE_ETIQUETAS"), QStringLiteral("7"));
    EXPECT_EQ(footer("PESO_ETIQUETAS"), QStringLiteral("96,000"));
    EXPECT_EQ(values("ID_BOLETIM_OCORRENCIA_DEV"), (QStringList{id(boC), id(boB), id(boA)}));
    // Only report C carries 7001, so only its row shows a NOTA_ENTRADA.
    EXPECT_EQ(values("NOTA_ENTRADA"), (QStringList{"7001", "", ""}));
    EXPECT_EQ(values("ESPECIE").first(), QStringLiteral("NFD"));
    EXPECT_EQ(values("SERIE").first(), QStringLiteral("2"));
    EXPECT_EQ(values("SEQUENCIAL_PEDIDO"), (QStringList{"30", "20", "20"}));
    EXPECT_EQ(values("RAZAO_CLIENTE").first(), QStringLiteral("Cliente Um"));
    EXPECT_FALSE(grid()->isColumnVisible(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")));
    EXPECT_TRUE(messages.isEmpty()) << said();

    // Ticks and totals of this page.
    click("SpeedButton7");
    // After SpeedButton7 the totals equal the footer sums, so every row was ticked; SpeedButton9
    // brings them back to zero.
    EXPECT_EQ(text("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("7,00"));
    EXPECT_EQ(text("Lbl_PesoDevolucaoSelecionado"), QStringLiteral("96,000"));
    click("SpeedButton9");
    EXPECT_EQ(text("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("0,00"));
    EXPECT_EQ(text("Lbl_PesoDevolucaoSelecionado"), QStringLiteral("0,000"));
}

TEST_P(ReturnsTab, orderAndReportNarrowTheList)
{
    struct Case
    {
        QString pedido, boletim;
        QStringList documents;
        bool desbloquear;
        QString pedidoCaption, boletimCaption;
    } cases[] = {
        {"20", "", {"DEV-0002", "DEV-0001"}, true, "Data Emissão 01/02/2026", "<Todos>"},
        {"20", id(boB), {"DEV-0002"}, true, "Data Emissão 01/02/2026", "Pedido: 20 - Integral"},
        {"", id(boC), {"NF 77/2026"}, false, "<Todos>", "Pedido: 30 - Parcial"},
        {"30", id(boC), {"NF 77/2026"}, false, "Data Emissão 15/02/2026", "Pedido: 30 - Parcial"},
        {"", id(boA), {"DEV-0001"}, true, "<Todos>", "Pedido: 20 - Integral"},
    };
    openPage(2);
    for (const Case& c : cases) {
        // Edt_BO is blanked first so that the order typed next is not checked against the previous
        // case's report, which could refuse it.
        type("Edt_BO", QString());
        type("Edt_Pedido", c.pedido);
        type("Edt_BO", c.boletim);
        click("B_Localizar");
        EXPECT_EQ(values("NUMERO_DOCUMENTO"), c.documents) << c.pedido.toStdString() << "/" << c.boletim.toStdString();
        EXPECT_EQ(enabled("B_Desbloquear"), c.desbloquear) << c.pedido.toStdString();
        EXPECT_EQ(text("Lbl_DescricaoPedido"), c.pedidoCaption);
        EXPECT_EQ(text("Lbl_DescricaoBO"), c.boletimCaption);
    }
    EXPECT_TRUE(messages.isEmpty()) << said();
}

TEST_P(ReturnsTab, orderAndReportChecksInEitherOrderOfTyping)
{
    struct Step
    {
        const char* field;
        QString typed;
        QString warning; // empty: none
        const char* label;
        QString caption;
    } steps[] = {
        {"Edt_Pedido", "999", "Pedido inválido ou não cadastrado.", "Lbl_DescricaoPedido", ""},
        {"Edt_Pedido", "40", "Pedido 40 não pertence a um Boletim de Ocorrência.", "Lbl_DescricaoPedido", ""},
        {"Edt_Pedido", "", "", "Lbl_DescricaoPedido", "<Todos>"},
        {"Edt_BO", "999999", "Boletim de Ocorrência inválido ou não cadastrado.", "Lbl_DescricaoBO", ""},
        {"Edt_BO", id(boF), "Boletim de Ocorrência Pedido: 50 - Integral não é do tipo de Devolução Física.",
         "Lbl_DescricaoBO", ""},
        // Report first, then an order it does not belong to.
        {"Edt_BO", id(boC), "", "Lbl_DescricaoBO", "Pedido: 30 - Parcial"},
        {"Edt_Pedido", "20", "Pedido 20 não pertence ao Boletim de Ocorrência " + id(boC) + ".", "Lbl_DescricaoPedido",
         ""},
        {"Edt_BO", "", "", "Lbl_DescricaoBO", "<Todos>"},
        // Order first, then a report of another order.
        {"Edt_Pedido", "20", "", "Lbl_DescricaoPedido", "Data Emissão 01/02/2026"},
        {"Edt_BO", id(boC), "Boletim de Ocorrência Pedido: 30 - Parcial não pertence ao Pedido 20.", "Lbl_DescricaoBO",
         ""},
        // Order 20 has reports A and B: the report's side sees its own order...
        {"Edt_BO", id(boB), "", "Lbl_DescricaoBO", "Pedido: 20 - Integral"},
        // ...the order's side compares only its first report.
        {"Edt_Pedido", "20", "Pedido 20 não pertence ao Boletim de Ocorrência " + id(boB) + ".", "Lbl_DescricaoPedido",
         ""},
        {"Edt_BO", id(boA), "", "Lbl_DescricaoBO", "Pedido: 20 - Integral"},
        {"Edt_Pedido", "20", "", "Lbl_DescricaoPedido", "Data Emissão 01/02/2026"},
    };
    // The steps run in sequence on one page, so each starts from the field values that the earlier
    // steps left.
    openPage();
    for (const Step& s : steps) {
        messages.clear();
        // A refused value gets exactly one warning and an empty caption, but stays in the edit.
        type(s.field, s.typed);
        EXPECT_EQ(messages, s.warning.isEmpty() ? QStringList{} : QStringList{s.warning})
            << s.field << " " << s.typed.toStdString();
        EXPECT_EQ(text(s.label), s.caption) << s.field << " " << s.typed.toStdString();
        EXPECT_EQ(w<QLineEdit>(s.field)->text(), s.typed) << "a refused value stays to be corrected";
    }
}

TEST_P(ReturnsTab, lookupsListOrdersOncePerReportAndOnlyPhysicalReportsWithALot)
{
    openPage();
    struct Case
    {
        const char* field;
        QString other; // the other field's value
        QStringList rows;
        QString pick, caption;
    } cases[] = {
        {"Edt_Pedido", "", {"30", "20", "20", "50", "50"}, "30", "Data Emissão 15/02/2026"},
        {"Edt_Pedido", id(boA), {"20"}, "20", "Data Emissão 01/02/2026"},
        {"Edt_BO", "", {id(boC), id(boB), id(boA)}, id(boC), "Pedido: 30 - Parcial"},
        {"Edt_BO", "20", {id(boB), id(boA)}, id(boB), "Pedido: 20 - Integral"},
    };
    for (const Case& c : cases) {
        // Orders are looked up with F3 in Edt_Pedido and reports with SpB_BODevolucao; the
        // looked-up field is blanked and the other one set first, since the other field narrows
        // the list.
        const bool order = QByteArray(c.field) == "Edt_Pedido";
        type(order ? "Edt_Pedido" : "Edt_BO", QString());
        type(order ? "Edt_BO" : "Edt_Pedido", c.other);
        QStringList rows;
        answerLookup(&rows, c.pick);
        if (order)
            pressKey(w<QWidget>("Edt_Pedido"), Qt::Key_F3);
        else
            click("SpB_BODevolucao");
        // With no report set, the order lookup lists one row per report, so orders 20 and 50 each
        // appear twice; the report lookup lists A, B and C but neither F nor L.
        EXPECT_EQ(rows, c.rows) << c.field << " " << c.other.toStdString();
        // The picked value lands in the field and its caption is filled in.
        EXPECT_EQ(w<QLineEdit>(c.field)->text(), c.pick);
        EXPECT_EQ(text(order ? "Lbl_DescricaoPedido" : "Lbl_DescricaoBO"), c.caption);
    }
    EXPECT_TRUE(messages.isEmpty()) << said();
}

TEST_P(ReturnsTab, documentMatchModesOnUpperCaseText)
{
    struct Case
    {
        QString mode, keys, shown;
        QStringList documents;
    } cases[] = {
        {"Contendo", "dev-000", "DEV-000", {"DEV-0002", "DEV-0001"}},
        {"Iniciado", "nf", "NF", {"NF 77/2026"}},
        {"Finalizado", "0002", "0002", {"DEV-0002"}},
        {"=", "dev-0001", "DEV-0001", {"DEV-0001"}},
        {"=", "dev-000", "DEV-000", {}},
        {"Contendo", "_", "_", {}}, // matched as text, not as a wildcard
    };
    openPage(2);
    for (const Case& c : cases) {
        typeDocument(c.mode, c.keys); // leaving the edit searches
        // Typed letters are shown in upper case before matching.
        EXPECT_EQ(w<QLineEdit>("Edt_DocumentoDevolucao")->text(), c.shown);
        EXPECT_TRUE(grid()->model()->isOpen()) << c.keys.toStdString();
        // Contendo with dev-000 lists both DEV records, Iniciado with nf only NF 77/2026,
        // Finalizado with 0002 only DEV-0002, and = with dev-000 lists nothing because the whole
        // text must match.
        EXPECT_EQ(values("NUMERO_DOCUMENTO"), c.documents) << c.mode.toStdString() << " " << c.keys.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << said();

    // Iniciado with no text is refused by the search with a warning, and the list is closed.
    typeDocument(QStringLiteral("Iniciado"), QString());
    click("B_Localizar");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Atenção! Favor informar o documento para a opção \"Iniciado\".")});
    EXPECT_FALSE(grid()->model()->isOpen());
}

// Switching to another window or opening a menu is no exit from the document field: no search
// then, as in the other fields (one of those switches comes while the window is being destroyed).
TEST_P(ReturnsTab, onlyLeavingTheDocumentFieldSearches)
{
    openPage(2);
    // These focus-out reasons come from window activation and popups; after each of them the list
    // must stay closed.
    for (Qt::FocusReason notLeaving : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        typeDocument(QStringLiteral("="), QStringLiteral("dev-0001"), notLeaving);
        EXPECT_FALSE(grid()->model()->isOpen()) << notLeaving;
    }
    for (Qt::FocusReason leaving : {Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
        // The list is closed before each leaving reason, so each one must open it by its own
        // search.
        form().TbS_Devolucoes->closeList();
        typeDocument(QStringLiteral("="), QStringLiteral("dev-0001"), leaving);
        EXPECT_EQ(values("NUMERO_DOCUMENTO"), QStringList{QStringLiteral("DEV-0001")}) << leaving;
    }
    EXPECT_TRUE(messages.isEmpty()) << said();
}

TEST_P(ReturnsTab, periodCountsTheWholeLastDay)
{
    const QString noStart =
        QStringLiteral("ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.");
    const QString noEnd = QStringLiteral("ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.");
    const QString reversed = QStringLiteral(
        "ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.");
    // From 10 to 11 the list holds NF 77/2026 (March 10, 08:00) and DEV-0002 (March 11, 23:59:59);
    // 12 to 12 holds DEV-0001, blocked at midnight of the 12th, which an end on the 11th leaves
    // out.
    struct Case
    {
        QDate from, to;
        QStringList documents;
        QString warning;
    } cases[] = {
        {{2026, 3, 11}, {2026, 3, 11}, {"DEV-0002"}, {}}, // 23:59:59 in, next midnight out
        {{2026, 3, 10}, {2026, 3, 11}, {"NF 77/2026", "DEV-0002"}, {}},
        {{2026, 3, 12}, {2026, 3, 12}, {"DEV-0001"}, {}},
        {{}, {2026, 3, 11}, {}, noStart},
        {{2026, 3, 11}, {}, {}, noEnd},
        {{2026, 3, 12}, {2026, 3, 11}, {}, reversed},
    };
    openPage(2);
    tick("CkB_Periodo");
    EXPECT_FALSE(grid()->model()->isOpen()) << "ticking the period closes the list";
    // Both dates are set in every case; an empty QDate leaves its date unset, which the
    // missing-date cases expect to be refused.
    for (const Case& c : cases) {
        messages.clear();
        w<MaskedDateEdit>("Edt_PeriodoInicio")->setDate(c.from);
        w<MaskedDateEdit>("Edt_PeriodoFinal")->setDate(c.to);
        click("B_Localizar");
        EXPECT_EQ(messages, c.warning.isEmpty() ? QStringList{} : QStringList{c.warning})
            << c.from.toString().toStdString();
        // A refused period leaves the list closed, while an accepted one opens it.
        EXPECT_EQ(grid()->model()->isOpen(), c.warning.isEmpty());
        if (c.warning.isEmpty())
            EXPECT_EQ(values("NUMERO_DOCUMENTO"), c.documents) << c.from.toString().toStdString();
    }
}

TEST_P(ReturnsTab, clearFiltersResetsThePage)
{
    // Every filter is set and all rows are ticked first, so each reset checked below undoes a
    // changed value.
    openPage(2);
    type("Edt_Pedido", QStringLiteral("20"));
    type("Edt_BO", id(boB));
    tick("CkB_Periodo");
    w<MaskedDateEdit>("Edt_PeriodoInicio")->setDate(QDate(2026, 3, 1));
    w<MaskedDateEdit>("Edt_PeriodoFinal")->setDate(QDate(2026, 3, 31));
    typeDocument(QStringLiteral("Iniciado"), QStringLiteral("dev"));
    ASSERT_TRUE(grid()->hasRows());
    click("SpeedButton7");
    click("B_LimparFiltro");
    EXPECT_EQ(w<RadioGroup>("RdG_SituacaoDevolucao")->itemIndex(), 0);
    for (const char* box : {"CkB_Periodo", "CkB_DocumentoDevolucao"})
        EXPECT_FALSE(w<QCheckBox>(box)->isChecked()) << box;
    for (const char* input :
         {"Edt_PeriodoInicio", "Edt_PeriodoFinal", "ComboOperadorDevolucao", "Edt_DocumentoDevolucao"})
        EXPECT_FALSE(enabled(input)) << input;
    EXPECT_TRUE(w<MaskedDateEdit>("Edt_PeriodoInicio")->isBlank());
    EXPECT_TRUE(w<QLineEdit>("Edt_DocumentoDevolucao")->text().isEmpty());
    EXPECT_EQ(w<QComboBox>("ComboOperadorDevolucao")->currentIndex(), -1);
    for (const char* field : {"Edt_Pedido", "Edt_BO"})
        EXPECT_TRUE(w<QLineEdit>(field)->text().isEmpty()) << field;
    EXPECT_EQ(text("Lbl_DescricaoPedido"), QStringLiteral("<Todos>"));
    EXPECT_EQ(text("Lbl_DescricaoBO"), QStringLiteral("<Todos>"));
    // Clearing the filters closes the list and zeroes the totals that SpeedButton7 had set.
    EXPECT_FALSE(grid()->model()->isOpen());
    EXPECT_EQ(text("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("0,00"));
    EXPECT_EQ(text("Lbl_PesoDevolucaoSelecionado"), QStringLiteral("0,000"));
    EXPECT_FALSE(enabled("Spb_DetalhesDevolucaoBloqueio"));
    EXPECT_TRUE(messages.isEmpty()) << said();
}

TEST_P(ReturnsTab, toolbarReleaseOfOneTickedReturnShowsItsDocument)
{
    openPage(0);
    ASSERT_EQ(values("NUMERO_DOCUMENTO"), QStringList{"DEV-0001"});
    // Ticking the pending record alone gives its 3 labels and 60,000.
    grid()->model()->setTicked(0, true);
    EXPECT_EQ(text("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("3,00"));
    EXPECT_EQ(text("Lbl_PesoDevolucaoSelecionado"), QStringLiteral("60,000"));

    QStringList seen;
    QList<qint64> listed;
    // The handler records the dialog's operation, document kind and number, and reads
    // QUARN.CLAUSULA_IN key 9 while the dialog is open; it then fills the required fields and
    // confirms with the dialog's B_Bloquear.
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
        ASSERT_NE(d, nullptr);
        seen = {d->tipoOperacao(), QString::number(d->V_TipoOperacaoDocumento()), d->Edt_NumeroDocumento->text()};
        listed = {plant->scalar("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 9").toLongLong(),
                  plant->scalar("SELECT MIN(NUMERO) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 9").toLongLong()};
        d->edtSetorResponsavel->setText(QStringLiteral("1"));
        d->edtMotivoBloqueio->setText(QStringLiteral("2"));
        d->Memo_Observacao->setPlainText(QStringLiteral("Análise laboratorial aprovada."));
        d->B_Bloquear->click();
    });
    click("B_Desbloquear");
    EXPECT_EQ(seen, (QStringList{"D", "1", "DEV-0001"}));
    EXPECT_EQ(listed, (QList<qint64>{1, pending})) << "IN-list key 9 holds the ticked record";
    // The confirmation question is the only message.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?")});
    // The record gets a release date, and each of its labels is left unblocked.
    EXPECT_FALSE(plant
                     ->scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                              " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :B",
                              {{"B", pending}})
                     .isNull());
    for (qint64 l : pendingLabels)
        EXPECT_EQ(plant->scalar("SELECT BLOQUEADO FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L", {{"L", l}})
                      .toInt(),
                  0)
            << l;
    // Searched again: nothing pending is left; among all it reads analysed and released whole.
    EXPECT_TRUE(grid()->model()->isOpen());
    // The release searched again under situation 0, where no pending record is left.
    EXPECT_FALSE(grid()->hasRows());
    choose("RdG_SituacaoDevolucao", 2);
    EXPECT_EQ(values("RESULTADO").last(), QStringLiteral("Liberado Integral"));
    EXPECT_EQ(values("SITUACAO_DESCRICAO").last(), QStringLiteral("Analisado"));
    // Under situation 2 the released record keeps its weight of 60,000.
    EXPECT_EQ(values("PESO_ETIQUETAS").last(), QStringLiteral("60,000"));
}

// The details button opens the current return in its detail; leaving it does not search again.
TEST_P(ReturnsTab, detailsOpenTheCurrentReturn)
{
    openPage(0);
    ASSERT_TRUE(enabled("Spb_DetalhesDevolucaoBloqueio"));
    // With situation 0 only DEV-0001 is listed, so the last row is row 0.
    const int last = grid()->model()->listRowCount() - 1;
    grid()->setCurrentListRow(last);
    const QString document = grid()->currentValue(QStringLiteral("NUMERO_DOCUMENTO")).toString();
    grid()->model()->setTicked(0, true);
    QString shown, caption;
    // Captures the dialog's title and document number, then rejects it.
    whenModalShown([&](QWidget* modal) {
        caption = modal->windowTitle();
        if (auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("Edt_NumeroDocumento")))
            shown = edit->text();
        static_cast<QDialog*>(modal)->reject();
    });
    click("Spb_DetalhesDevolucaoBloqueio");
    EXPECT_EQ(caption, QStringLiteral("Detalhes Bloqueio"));
    EXPECT_EQ(shown, document);
    // The tick set before opening the dialog is still there, showing that no search ran after it
    // closed.
    EXPECT_EQ(grid()->model()->checkedRows().size(), 1) << "no new search after leaving";
}

// Each test runs once per entry of kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, ReturnsTab, testing::ValuesIn(kBackends));

} // namespace
