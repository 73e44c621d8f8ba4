/*
 * Drives the workbench form's filter panel once per backend in kBackends. The tests check the
 * state the form opens in, type codes into filter fields and read the captions and warnings
 * produced when each field is left, answer lookup dialogs through pickInLookup, toggle the date
 * and label boxes, clear the filters and switch tabs. Every step goes through the WorkbenchTest
 * helpers (form, type, text, tick, choose, click, w). Warnings are read from the fixture's
 * messages list, so a test clears it before any step whose warnings it checks.
 */
#include "LabelBuilderFixture.h"

#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <MaskedDateEdit.h>
#include <TNumEdit.h>

#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Adds only a lookup answerer to the shared workbench fixture; the plant data, the form and the
// widget helpers all come from WorkbenchTest.
class WorkbenchFilters : public WorkbenchTest
{
protected:
    // Answers the next lookup by choosing the row whose first column reads `code`.
    void pickInLookup(const QString& code)
    {
        // The handler has to be armed before the click or key press that opens the lookup, because
        // the expectations that follow that action rely on the lookup having already been
        // answered.
        whenModalShown([code](QWidget* modal) {
            // The cast assumes that the modal which appears is the generic lookup form, with a
            // DBGrid1 grid and a B_OK button.
            auto* d = static_cast<TF_PesquisaGlobal5*>(modal);
            auto* m = d->DBGrid1->model();
            // Scans every row and makes each match current, so when several rows match the last
            // one wins; when none matches, the current row is left unchanged.
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 0).data().toString() == code)
                    d->DBGrid1->setCurrentIndex(m->index(r, 0));
            // OK is pressed whether or not a row matched, so the dialog always closes.
            d->B_OK->click();
        });
    }
};

// Checks the defaults of a freshly built form: hidden extra panels and tab, disabled action
// buttons with only the search enabled, placeholder captions and zero totals.
TEST_P(WorkbenchFilters, showSequence)
{
    // The switch is set before form() first builds the form. With the switch owned by another
    // company, the return-block flag stays 0 and the third tab stays hidden.
    plant->setReturnSwitch(1); // of company 1, which is not the session's company
    TF_BloqueioProducao& f = form();
    EXPECT_EQ(f.objectName(), QStringLiteral("F_BloqueioProducao"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Controle de Qualidade"));
    EXPECT_EQ(f.V_AtivaBloqueioDevolucao, 0);
    EXPECT_FALSE(f.PgC_ControleQualidade->isTabVisible(2));
    EXPECT_EQ(f.PgC_ControleQualidade->currentIndex(), 0);
    EXPECT_EQ(text("lblMostrarMenosMais"), QStringLiteral("Mostar Mais"));
    EXPECT_FALSE(w<QWidget>("pnlFiltros2")->isVisible());
    EXPECT_FALSE(w<QWidget>("pnlFiltrosRastreioOrigem")->isVisible());
    for (const char* b : {"B_Bloquear", "B_Desbloquear", "B_ConsultaEtiqueta", "Spb_DetalhesBloqueio",
                          "Spb_DetalhesDocumentosBloqueio", "Spb_DetalhesDevolucaoBloqueio"})
        EXPECT_FALSE(w<QWidget>(b)->isEnabled()) << b;
    EXPECT_TRUE(w<QWidget>("B_Localizar")->isEnabled());
    for (const char* l : {"lblEmpresa", "lblLinhaProd", "txtOrdemProducao", "txtCamara", "txtPallet"})
        EXPECT_EQ(text(l), QStringLiteral("<Todas>")) << l;
    for (const char* l : {"lblAlmoxarifado", "txtProduto", "txtEndereco", "txtBO", "txtDestino"})
        EXPECT_EQ(text(l), QStringLiteral("<Todos>")) << l;
    // Totals use a comma as the decimal sign, with two places for quantity and three for weight.
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("0,00"));
    EXPECT_EQ(text("Lbl_PesoSelecionado"), QStringLiteral("0,000"));
}

TEST_P(WorkbenchFilters, codeFieldsAreCheckedAndDescribedWhenLeft)
{
    // caption is what the description label must read after the field is left; an empty QString
    // means the label is blank, not a placeholder.
    struct Case
    {
        const char* field;
        const char* typed;
        const char* label;
        QString caption;
        QString warning; // empty: none
    } cases[] = {
        {"edtEmpresa", "1", "lblEmpresa", QStringLiteral("Frigorífico Teste"), {}},
        {"edtEmpresa", "0", "lblEmpresa", QStringLiteral("<Todas>"), {}},
        {"edtEmpresa", "9", "lblEmpresa", QString(), QStringLiteral("Empresa não Encontrada!")},
        {"edtEmpresa", "1", "lblEmpresa", QStringLiteral("Frigorífico Teste"), {}},
        {"edtAlmoxarifado", "10", "lblAlmoxarifado", QStringLiteral("Expedição"), {}},
        {"edtAlmoxarifado", "20", "lblAlmoxarifado", QStringLiteral("<Todos>"),
         QStringLiteral("Almoxarifado inválido ou não cadastrado no Sistema!")},
        {"edtLinhaProd", "7", "lblLinhaProd", QStringLiteral("Desossa"), {}},
        {"edtLinhaProd", "8", "lblLinhaProd", QStringLiteral("<Todas>"),
         QStringLiteral("Linha de produção inválida ou não cadastrada no Sistema!")},
        {"edtOrdemProducao", "300", "txtOrdemProducao", QStringLiteral("Desossa do dia"), {}},
        {"edtOrdemProducao", "301", "txtOrdemProducao", QStringLiteral("<Todas>"),
         QStringLiteral("Ordem de produção inválida ou não cadastrada no Sistema!")},
        {"edtProduto", "5001", "txtProduto", QStringLiteral("Picanha"), {}},
        {"edtProduto", "0", "txtProduto", QStringLiteral("<Todos>"), {}},
        {"edtCamara", "31", "txtCamara", QStringLiteral("Câmara 1 - 31"), {}},
        {"edtCamara", "32", "txtCamara", QString(),
         QStringLiteral("ATENÇÃO! Camara não localizada.Por favor verifique.")},
        {"edtPallet", "", "txtPallet", QStringLiteral("<Todas>"), {}},
        {"edtRecepcao", "4", "txtRecepcao", QString(),
         QStringLiteral("ATENÇÃO! Recepcao não localizada.Por favor verifique.")},
        {"edtRastreioOrigem", "12", "txtRastreioOrigem", QString(), {}},
        {"edtRastreioOrigem", "0", "txtRastreioOrigem", QStringLiteral("<Todos>"), {}},
        {"edtDocumento", "NF-1", "txtDocumento", QString(), {}},
    };
    form();
    // The cases run in order on one form, so each starts from what the previous case left. For
    // example, the unknown company 9 blanks the field, and the next case types 1 again.
    for (const Case& c : cases) {
        // Cleared per case so each comparison sees only the warning raised by that field.
        messages.clear();
        type(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(c.label), c.caption) << c.field << " " << c.typed;
        EXPECT_EQ(messages, c.warning.isEmpty() ? QStringList{} : QStringList{c.warning}) << c.field << " " << c.typed;
    }
    EXPECT_EQ(w<TNumEdit>("edtEmpresa")->value(), 1);       // an unknown company was emptied, then 1 typed again
    EXPECT_EQ(w<TNumEdit>("edtAlmoxarifado")->value(), 20); // the warehouse keeps its value
}

TEST_P(WorkbenchFilters, lookups)
{
    form();
    // The company lookup offers 0 / "<Todas>".
    type("edtEmpresa", QStringLiteral("1"));
    // Code 0 in the company lookup maps back to the "<Todas>" caption, just as typing 0 does.
    pickInLookup(QStringLiteral("0"));
    click("btnEmpresa");
    EXPECT_EQ(w<TNumEdit>("edtEmpresa")->value(), 0);
    EXPECT_EQ(text("lblEmpresa"), QStringLiteral("<Todas>"));

    // The warehouse lookup needs a company.
    form().activateWindow();
    messages.clear();
    click("btnAlmoxarifado");
    EXPECT_EQ(messages, QStringList{QStringLiteral("A empresa deve ser informada para realizar esta pesquisa.")});

    // F3 in a generic field opens its lookup; the pick is described.
    pickInLookup(QStringLiteral("5002"));
    // F3 opens the same lookup a button would, and the picked code is described in txtProduto.
    pressKey(w<QWidget>("edtProduto"), Qt::Key_F3);
    EXPECT_EQ(w<TNumEdit>("edtProduto")->value(), 5002);
    EXPECT_EQ(text("txtProduto"), QStringLiteral("Acém"));

    // Company 1 is typed again so that the warehouse lookup is allowed to open.
    type("edtEmpresa", QStringLiteral("1"));
    pickInLookup(QStringLiteral("11"));
    click("btnAlmoxarifado");
    EXPECT_EQ(text("lblAlmoxarifado"), QStringLiteral("Túnel"));
}

TEST_P(WorkbenchFilters, togglesDatesAndTheLabelSwitch)
{
    form();
    // The caption alternates on each click: the first click shows "Mostar Menos" and the second
    // returns to "Mostar Mais".
    for (const char* caption : {"Mostar Menos", "Mostar Mais"}) {
        clickLabel("lblMostrarMenosMais");
        EXPECT_EQ(text("lblMostrarMenosMais"), QString::fromLatin1(caption));
    }
    clickLabel("lblMostrarRastreioOrigem");
    EXPECT_EQ(text("lblMostrarRastreioOrigem"), QStringLiteral("Ocultar Rastreio Origem"));
    EXPECT_TRUE(w<QWidget>("pnlFiltrosRastreioOrigem")->isVisible());

    // Today is taken from the database server rather than the local clock, because the date fields
    // are expected to match the server.
    const QDate today = plant->scalar("SELECT SYSDATE FROM DUAL").toDateTime().date();
    tick("ckbEtiqueta");
    w<QLineEdit>("edtEtiqueta")->setText(QStringLiteral("123"));
    // Date and label filters exclude each other: ticking a date unticks ckbEtiqueta and disables
    // and empties edtEtiqueta.
    clickLabel("lblDataBloqueio"); // the caption ticks its box
    EXPECT_TRUE(w<QCheckBox>("ckbDataBloqueio")->isChecked());
    EXPECT_EQ(w<MaskedDateEdit>("edtDataBloqueioIni")->date(), today);
    EXPECT_EQ(w<MaskedDateEdit>("edtDataBloqueioFim")->date(), today);
    EXPECT_FALSE(w<QCheckBox>("ckbEtiqueta")->isChecked());
    EXPECT_FALSE(w<QWidget>("edtEtiqueta")->isEnabled());
    EXPECT_TRUE(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
    tick("ckbDataProducao");
    EXPECT_EQ(w<MaskedDateEdit>("edtDataProducaoIni")->date(), today);
    // The slaughter date starts blank, unlike the block and production dates, which start at
    // today.
    tick("ckbDataAbate");
    EXPECT_TRUE(w<MaskedDateEdit>("edtDataAbateIni")->isBlank());

    // Ticking the label box again reverses the exclusion: all three date boxes are unticked and
    // their fields are disabled.
    tick("ckbEtiqueta");
    for (const char* box : {"ckbDataBloqueio", "ckbDataProducao", "ckbDataAbate"})
        EXPECT_FALSE(w<QCheckBox>(box)->isChecked()) << box;
    EXPECT_FALSE(w<QWidget>("edtDataProducaoIni")->isEnabled());
    EXPECT_TRUE(w<QWidget>("edtEtiqueta")->isEnabled());
}

TEST_P(WorkbenchFilters, clearFiltersKeepsCompanyAndOrigin)
{
    // One label exists so the grid is open with rows before the clear, which the ASSERT below
    // checks.
    plant->label();
    form();
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("10"));
    type("edtProduto", QStringLiteral("5001"));
    choose("RdG_Situacao", 2);
    choose("RdG_SituacaoEtiquetas", 1);
    ASSERT_TRUE(form().labelGrid()->hasRows());
    type("edtOrdemRecebimento", QStringLiteral("77"));
    type("edtDocumento", QStringLiteral("NF-1"));
    w<QLineEdit>("edtSIF")->setText(QStringLiteral("4321"));
    tick("ckbxListarSomenteProdSemLinha");
    tick("ckbDataProducao");
    tick("CkB_Documentos");
    // The clear closes the grid and resets the filters except company, receiving order and
    // document, which keep their values.
    click("B_LimparFiltro");
    EXPECT_FALSE(form().labelGrid()->model()->isOpen());
    EXPECT_EQ(w<TNumEdit>("edtEmpresa")->value(), 1);
    EXPECT_EQ(text("lblEmpresa"), QStringLiteral("Frigorífico Teste"));
    EXPECT_EQ(w<TNumEdit>("edtOrdemRecebimento")->value(), 77);
    EXPECT_EQ(w<QLineEdit>("edtDocumento")->text(), QStringLiteral("NF-1"));
    EXPECT_EQ(w<TNumEdit>("edtAlmoxarifado")->value(), 0);
    EXPECT_EQ(w<TNumEdit>("edtProduto")->value(), 0);
    EXPECT_EQ(text("txtProduto"), QStringLiteral("<Todos>"));
    EXPECT_TRUE(w<QLineEdit>("edtSIF")->text().isEmpty());
    EXPECT_EQ(w<RadioGroup>("RdG_Situacao")->itemIndex(), 0);
    EXPECT_EQ(w<RadioGroup>("RdG_SituacaoEtiquetas")->itemIndex(), 0);
    for (const char* box : {"ckbxListarSomenteProdSemLinha", "ckbDataProducao", "CkB_Documentos"})
        EXPECT_FALSE(w<QCheckBox>(box)->isChecked()) << box;
    // After the clear, the production line field is enabled, while Edt_Documento and the label
    // query button are disabled.
    EXPECT_TRUE(w<QWidget>("edtLinhaProd")->isEnabled());
    EXPECT_FALSE(w<QWidget>("Edt_Documento")->isEnabled());
    EXPECT_FALSE(w<QWidget>("B_ConsultaEtiqueta")->isEnabled());
}

TEST_P(WorkbenchFilters, tabChangeDisablesLabelButtonsAndSearchesAgain)
{
    plant->label();
    form();
    searchWarehouse10();
    ASSERT_TRUE(w<QWidget>("B_Bloquear")->isEnabled());
    // Leaving the labels tab closes its grid and disables the buttons that act on ticked labels.
    form().PgC_ControleQualidade->setCurrentIndex(1);
    EXPECT_FALSE(form().labelGrid()->model()->isOpen());
    for (const char* b : {"B_Bloquear", "B_ConsultaEtiqueta", "Spb_DetalhesBloqueio"})
        EXPECT_FALSE(w<QWidget>(b)->isEnabled()) << b;
    form().PgC_ControleQualidade->setCurrentIndex(0); // company and warehouse given: the labels come back
    EXPECT_TRUE(form().labelGrid()->hasRows());
    EXPECT_TRUE(w<QWidget>("B_Bloquear")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkbenchFilters, testing::ValuesIn(kBackends));

} // namespace
