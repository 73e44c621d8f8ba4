// The road of one request, through the real workbench: search, tick two labels, block
// them in the block dialog, and see them blocked after the search that follows; a label
// blocked under a document is then refused by the tab's unblock.
#include "LabelBuilderFixture.h"

#include <GridModel.h>
#include <DataGrid.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TNumEdit.h>

#include "UiTestHelpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class WorkbenchBlock : public WorkbenchTest
{
protected:
    ui::GridModel& model() { return *form().labelGrid()->model(); }
    void tickRow(int shownRow) { model().setTicked(model().listRow(shownRow), true); }

    // Answers the block dialog the next action opens.
    void fillDialog(const QString& document, const QString& memo)
    {
        whenModalShown([=, this](QWidget* modal) {
            auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
            ASSERT_NE(d, nullptr);
            modes << d->tipoOperacao();
            d->edtSetorResponsavel->setText(QStringLiteral("1"));
            d->edtMotivoBloqueio->setText(QStringLiteral("1"));
            if (d->Edt_NumeroDocumento->isEnabled())
                d->Edt_NumeroDocumento->setText(document);
            d->Memo_Observacao->setPlainText(memo);
            d->B_Bloquear->click();
        });
    }

    QStringList modes;
};

TEST_P(WorkbenchBlock, blockTwoLabelsFromTheWorkbench)
{
    const qint64 first = plant->label(), second = plant->label(), third = plant->label();
    searchWarehouse10();
    choose("RdG_Situacao", 2); // "Todos": blocked and unblocked labels stay in the list
    ASSERT_EQ(column("STATUS").size(), 3);
    tickRow(0);
    tickRow(1);

    fillDialog(QStringLiteral("NC-2026/15"), QStringLiteral("Temperatura de 9 °C na câmara 3"));
    click("B_Bloquear");
    ASSERT_EQ(modes, QStringList{"B"}) << messages.join(" | ").toStdString();

    // The workbench searched again: the two labels read "Bloqueada", the third is untouched.
    EXPECT_EQ(column("STATUS"), (QStringList{"Bloqueada", "Bloqueada", "Produzida"}));
    EXPECT_EQ(plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NULL")
                  .toInt(),
              1);
    EXPECT_EQ(plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 1").toInt(), 2);
    EXPECT_EQ(plant->scalar("SELECT SUM(BLOQUEADO) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA IN (:A, :B)",
                            {{"A", first}, {"B", second}})
                  .toInt(),
              2);
    EXPECT_EQ(plant->scalar("SELECT NVL(BLOQUEADO, 0) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :C",
                            {{"C", third}})
                  .toInt(),
              0);

    // A label blocked under a document is released from the documents tab, not from here.
    tickRow(0);
    messages.clear();
    click("B_Desbloquear");
    EXPECT_EQ(modes, QStringList{"B"}); // no dialog opened
    EXPECT_EQ(messages, QStringList{"Para desbloquear etiquetas que possuem Número de Documento, utilize a aba "
                                    "Documentos Bloqueados! Por favor, refaça a seleção!"});
    EXPECT_EQ(column("STATUS"), (QStringList{"Bloqueada", "Bloqueada", "Produzida"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkbenchBlock, testing::ValuesIn(kBackends));

} // namespace
