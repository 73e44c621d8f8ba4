/*
 * Drives the label list of the workbench form through its mass tick buttons, single ticks, a grid
 * filter, the block and unblock selection check and the spreadsheet export. After each step it
 * compares the quantity and weight total labels and the form's ticked count. Each test builds its
 * labels through the fixture's plant, opens the form, picks a situation and calls
 * searchWarehouse10, then acts either on the grid model directly or through buttons found by name.
 * The suite runs once for each backend in kBackends.
 */
#include "LabelBuilderFixture.h"

#include <DataGrid.h>
#include <EventGuard.h>

#include <QLabel>

namespace {

using Label = LabelPlant::Label;

class LabelSelection : public WorkbenchTest
{
protected:
    // Labels of weights 10, 20 and 30 on three production days, listed in that order.
    void threeLabels()
    {
        // The three labels sum to 10 + 20 + 30 = 60, the weight total that every full selection
        // below expects.
        for (int i = 0; i < 3; ++i) {
            Label l;
            l.peso = 10 * (i + 1);
            l.producao = QDate(2026, 3, 2 + i);
            ids << plant->label(l);
        }
    }
    // Quantity first, weight second, as the shown text with comma decimals, so each comparison
    // also checks the formatting.
    QStringList totals() { return {text("Lbl_QtdeSelecionado"), text("Lbl_PesoSelecionado")}; }
    ui::GridModel& model() { return *form().labelGrid()->model(); }
    // Maps a shown row to its list row before ticking, so the intended record is ticked even when
    // a filter hides rows.
    void tickRow(int shownRow) { model().setTicked(model().listRow(shownRow), true); }

    // Holds the ids that threeLabels creates, in creation order.
    QList<qint64> ids;
};

TEST_P(LabelSelection, massOperationsAndTheirTotals)
{
    threeLabels();
    searchWarehouse10();
    const QStringList zero{QStringLiteral("0,00"), QStringLiteral("0,000")};
    const QStringList all{QStringLiteral("3,00"), QStringLiteral("60,000")};
    // Inverting with all three ticked clears every tick, and inverting with none ticked ticks all
    // three, so the steps alternate between the full and the zero totals.
    struct Step
    {
        const char* button;
        QStringList expected;
        int ticked;
    } steps[] = {
        {"b_SelecionarTodos", all, 3},  {"b_DesmarcarTodos", zero, 0}, {"b_InverterSelecao", all, 3},
        {"b_InverterSelecao", zero, 0}, {"b_SelecionarTodos", all, 3},
    };
    for (const Step& s : steps) {
        click(s.button);
        EXPECT_EQ(totals(), s.expected) << s.button;
        EXPECT_EQ(form().ContarSelecionados(), s.ticked) << s.button;
    }
    // A new search drops the ticks and the totals.
    click("B_Localizar");
    EXPECT_EQ(totals(), zero);
    EXPECT_EQ(form().ContarSelecionados(), 0);
}

TEST_P(LabelSelection, adjacentRowsOfOneLabelCountOnceExceptWhenInverted)
{
    // A box consumed by two deboning weighings is listed twice, each row with quantity 2.
    Label twice;
    twice.peso = 7;
    twice.cancelado = 1;
    const qint64 id = plant->label(twice);
    plant->weighing(id);
    plant->weighing(id);
    form();
    choose("RdG_SituacaoEtiquetas", 1);
    searchWarehouse10();
    // Both rows carry the same ID_LOTE_ENTRADA and sit next to each other in the list.
    ASSERT_EQ(column("ID_LOTE_ENTRADA"), (QStringList{QString::number(id), QString::number(id)}));
    tickRow(0);
    tickRow(1); // single ticks: the second row repeats the last counted id
    EXPECT_EQ(totals(), (QStringList{QStringLiteral("2,00"), QStringLiteral("7,000")}));
    click("b_DesmarcarTodos");
    // Selecting all counts the repeated id once as well: the weight stays 7, not 14.
    click("b_SelecionarTodos");
    EXPECT_EQ(totals(), (QStringList{QStringLiteral("2,00"), QStringLiteral("7,000")}));
    click("b_DesmarcarTodos");
    click("b_InverterSelecao"); // one per ticked row, no comparison of ids
    // Inverting adds the weight of each ticked row, 7 + 7 = 14.
    EXPECT_EQ(totals(), (QStringList{QStringLiteral("2,00"), QStringLiteral("14,000")}));
}

TEST_P(LabelSelection, gridFilterKeepsHiddenRowsOutOfMassOperations)
{
    threeLabels();
    Label b;
    b.bloqueado = 1;
    b.peso = 5;
    plant->label(b);
    form();
    choose("RdG_Situacao", 2);
    searchWarehouse10();
    const int status = model().columnOf(QStringLiteral("STATUS"));
    // Only rows whose STATUS reads Produzida stay shown: the three unblocked labels, not the
    // blocked one of weight 5.
    model().setFilter(status, {QStringLiteral("Produzida")});
    ASSERT_EQ(model().shownRowCount(), 3);
    // Select all, then invert, then invert leaves the three shown rows ticked again; at each step
    // the form's count must match the model's checked rows, so hidden rows are never counted.
    for (const char* button : {"b_SelecionarTodos", "b_InverterSelecao", "b_InverterSelecao"}) {
        click(button);
        EXPECT_EQ(form().ContarSelecionados(), model().checkedRows().size()) << button;
    }
    // 60 is 10 + 20 + 30; counting the hidden blocked label would have given 4,00 and 65,000.
    EXPECT_EQ(totals(), (QStringList{QStringLiteral("3,00"), QStringLiteral("60,000")}));
    model().clearFilter(status);
    EXPECT_EQ(form().ContarSelecionados(), 3); // the blocked row was never ticked
    // The buttons follow the last row visited, an unblocked one.
    EXPECT_TRUE(w<QWidget>("B_Bloquear")->isEnabled());
}

TEST_P(LabelSelection, labelSelectionRules)
{
    const qint64 free = plant->label();
    Label b;
    b.bloqueado = 1;
    const qint64 blockedNoDoc = plant->label(b);
    const qint64 blockedDoc = plant->label();
    // blockedDoc is blocked with the document number NC-5, which puts it under the document
    // warning for 'D'.
    plant->block({blockedDoc}, QDateTime(QDate(2026, 3, 1), QTime(8, 0)), QStringLiteral("NC-5"));
    const QString mixed =
        QStringLiteral("Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao mesmo tempo! "
                       "Por favor, refaça a seleção!");
    const QString needUnblocked = QStringLiteral("Para utilizar o botão \"Bloquear\" é necessário selecionar registros "
                                                 "desbloqueados! Por favor, refaça a seleção!");
    const QString needBlocked =
        QStringLiteral("Para utilizar o botão \"Desbloquear\" é necessário selecionar registros "
                       "bloqueados! Por favor, refaça a seleção!");
    const QString document = QStringLiteral("Para desbloquear etiquetas que possuem Número de Documento, utilize a aba "
                                            "Documentos Bloqueados! Por favor, refaça a seleção!");
    struct Case
    {
        QList<qint64> ticked;
        char operation;
        QString warning; // empty: accepted
    } cases[] = {
        {{free, blockedNoDoc}, 'B', mixed},
        {{blockedNoDoc}, 'B', needUnblocked},
        {{free}, 'D', needBlocked},
        {{blockedDoc}, 'D', document},
        {{free}, 'B', {}},
        {{blockedNoDoc}, 'D', {}},
    };
    form();
    choose("RdG_Situacao", 2);
    searchWarehouse10();
    const int idColumn = model().columnOf(QStringLiteral("ID_LOTE_ENTRADA"));
    // For each case the ticks are cleared, rows are ticked by their ID_LOTE_ENTRADA, and
    // ValidarSelecaoEtiquetas gets the operation letter; a ui::Abort counts as refusal, and the
    // expected warning must be the only message.
    for (const Case& c : cases) {
        click("b_DesmarcarTodos");
        for (int r = 0; r < model().listRowCount(); ++r)
            if (c.ticked.contains(model().value(r, idColumn).toLongLong()))
                model().setTicked(r, true);
        messages.clear();
        bool aborted = false;
        try {
            form().ValidarSelecaoEtiquetas(QChar::fromLatin1(c.operation));
        } catch (const ui::Abort&) {
            aborted = true;
        }
        EXPECT_EQ(aborted, !c.warning.isEmpty()) << c.operation << c.warning.toStdString();
        EXPECT_EQ(messages, c.warning.isEmpty() ? QStringList{} : QStringList{c.warning});
    }
}

TEST_P(LabelSelection, exportWithoutRowsDoesNothing)
{
    // The form is built before any search, so the first export click happens with the list still
    // closed.
    form();
    click("Spb_ExportaExcel"); // closed list: no file dialog would ever return
    choose("RdG_Situacao", 1);
    searchWarehouse10();
    click("Spb_ExportaExcel"); // empty list
    EXPECT_TRUE(messages.isEmpty());
    // The SELECIONADO column is still visible after both export clicks.
    EXPECT_TRUE(form().labelGrid()->isColumnVisible(QStringLiteral("SELECIONADO")));
}

// Each test runs once per entry of kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, LabelSelection, testing::ValuesIn(kBackends));

} // namespace
