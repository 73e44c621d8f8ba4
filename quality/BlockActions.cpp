/*
 * Carries out the block, unblock and block-detail buttons of the workbench's three tabs, reaching
 * grids, owner window, company and refresh through the Host value it holds. A button checks that
 * its grid holds rows, that something is ticked and, on the labels tab, that the selection passes
 * the selection rules. It then fills IN-list 1 with label ids or IN-list 9 with block ids and
 * opens a detail dialog. A refusal warns and throws ui::Abort or returns quietly; an accepted
 * dialog makes the host search again.
 */
#include "BlockActions.h"

#include <GridSelection.h>
#include "TF_BloqueioProducaoDetalhe.h"
#include "TF_BloqueioProducaoDetalheEtiqueta.h"

#include <ClausulaIn.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <Messages.h>

#include <QLineEdit>

#include <memory>

namespace {

const QString noSelection =
    QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");

// A null grid, a closed model and an empty list all mean nothing to act on, and the button returns
// without a message.
bool holdsRows(const ui::DataGrid* grid)
{
    return grid && grid->model()->isOpen() && grid->model()->listRowCount() > 0;
}

// Ids travel as doubles: the IN-list takes 32-bit integers or floating point numbers.
QVariant idValue(const QVariant& id)
{
    // For example, id 123456 stored as a 64-bit integer goes into the list as 123456.0.
    return QVariant(id.toDouble());
}

} // namespace

BlockActions::BlockActions(Host host) : host_(std::move(host)) {}

ui::DataGrid* BlockActions::gridOf(int tab) const
{
    // Any tab other than the two named ones, the labels tab included, maps to the labels grid.
    switch (tab) {
    case DocumentosBloqueados:
        return host_.documents;
    case Devolucoes:
        return host_.returns;
    default:
        return host_.labels;
    }
}

int BlockActions::ContarSelecionados() const
{
    const ui::DataGrid* grid = gridOf(host_.activeTab());
    // Counts the ticked rows of the active tab's grid, or 0 when that grid is null.
    return grid ? selection::tickedCount(*grid->model()) : 0;
}

// On the other tabs no label is ticked as far as these rules go.
void BlockActions::ValidarSelecaoEtiquetas(const QString& operacao) const
{
    if (host_.activeTab() != Etiquetas || !host_.labels)
        return;
    // Only the first character is passed, for example 'B' of "B", so operacao must not be empty.
    const QString refusal = selection::labelSelectionRefusal(*host_.labels->model(), operacao.at(0));
    if (!refusal.isEmpty()) {
        ui::warning(refusal, host_.owner);
        throw ui::Abort();
    }
}

bool BlockActions::GerarListaSelecionados(const QString& operacao)
{
    // Both lists are emptied first, so an earlier selection never carries into this one, whichever
    // tab is active.
    LimparClausulaIn(1);
    LimparClausulaIn(9);
    const int tab = host_.activeTab();
    ui::DataGrid* grid = gridOf(tab);
    if (!grid || !grid->model()->isOpen())
        return false;
    const ui::GridModel& model = *grid->model();
    bool added = false;
    if (tab == Etiquetas) {
        // The cursor row is remembered because a refused row is made current below, and it is
        // restored only after a full pass.
        const int remembered = grid->currentListRow();
        // Every row of the list, whatever a grid filter hides.
        for (int row = 0; row < model.listRowCount(); ++row) {
            if (!model.isTicked(row))
                continue;
            // Unblocking skips the status check. When blocking, any ticked row whose upper-cased
            // status is not one of the three stops the build: the cursor is left on that row, list
            // 1 stays partly filled, and the result is false.
            if (operacao != QLatin1String("D")) {
                const QString status = model.value(row, QStringLiteral("STATUS")).toString().toUpper();
                if (status != QLatin1String("PRODUZIDA") && status != QLatin1String("DEVOLVIDA") &&
                    status != QLatin1String("RECEPCIONADA")) {
                    grid->setCurrentListRow(row);
                    return false;
                }
            }
            GravarClausulaIn(1, idValue(model.value(row, QStringLiteral("ID_LOTE_ENTRADA"))));
            added = true;
        }
        // Restored only while the remembered row still lies inside the list.
        if (remembered >= 0 && remembered < model.listRowCount())
            grid->setCurrentListRow(remembered);
        return added;
    }
    // On the documents and returns tabs, the block ids of the checked rows go into list 9 with no
    // status check.
    for (int row : grid->checkedRows()) {
        GravarClausulaIn(9, idValue(model.value(row, QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"))));
        added = true;
    }
    return added;
}

void BlockActions::openBlockDialog(const QString& operacao, int tipoOperacaoDocumento, const QString& numeroDocumento)
{
    auto dialog = std::make_unique<TF_BloqueioProducaoDetalhe>(host_.owner);
    dialog->tipoOperacao = operacao;
    dialog->V_CodigoEmpresa = host_.company();
    dialog->V_TipoOperacaoDocumento = tipoOperacaoDocumento;
    if (!numeroDocumento.isEmpty())
        dialog->Edt_NumeroDocumento->setText(numeroDocumento);
    // The dialog is destroyed before the search, so it no longer exists while the grids reload.
    const int result = dialog->exec();
    dialog.reset();
    if (result == QDialog::Accepted)
        host_.searchAgain();
}

void BlockActions::B_BloquearClick()
{
    if (!holdsRows(host_.labels))
        return;
    // No ticked row is a hard refusal that aborts, while a bad status below only warns and
    // returns.
    if (ContarSelecionados() == 0) {
        ui::warning(noSelection, host_.owner);
        throw ui::Abort();
    }
    ValidarSelecaoEtiquetas(QStringLiteral("B"));
    if (!GerarListaSelecionados(QStringLiteral("B"))) {
        ui::warning(QStringLiteral("ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | "
                                   "Devolvida | Recepcionada) para realizar esta operação. Por favor verifique."),
                    host_.owner);
        return;
    }
    if (!ui::confirm(QStringLiteral("Confirma o ") + QStringLiteral("Bloqueio") +
                         QStringLiteral(" dos Produtos selecionados?"),
                     host_.owner))
        return;
    openBlockDialog(QStringLiteral("B"), 0, QString());
}

void BlockActions::B_DesbloquearClick()
{
    const int tab = host_.activeTab();
    const ui::DataGrid* grid = gridOf(tab);
    const QString question = tab == Etiquetas
                                 ? QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")
                                 : QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?");
    if (!holdsRows(grid))
        return;
    const int n = ContarSelecionados();
    if (n == 0) {
        ui::warning(noSelection, host_.owner);
        throw ui::Abort();
    }
    ValidarSelecaoEtiquetas(QStringLiteral("D"));
    // For unblocking the result is not needed: every ticked row has already been added.
    GerarListaSelecionados(QStringLiteral("D"));
    if (!ui::confirm(question, host_.owner))
        return;
    // With one ticked record the dialog shows its document number (the row under the cursor).
    QString numeroDocumento;
    if (n == 1 && tab != Etiquetas)
        numeroDocumento = grid->currentValue(QStringLiteral("NUMERO_DOCUMENTO")).toString();
    // Document type 1 marks an unblock from the documents or returns tab; the labels tab passes 0.
    openBlockDialog(QStringLiteral("D"), tab == Etiquetas ? 0 : 1, numeroDocumento);
}

void BlockActions::Spb_DetalhesBloqueioClick()
{
    if (!holdsRows(host_.labels))
        return;
    auto dialog = std::make_unique<TF_BloqueioProducaoDetalheEtiqueta>(host_.owner);
    // The query is closed, given the current label's history id, then reopened, so it reads that
    // one block record.
    dialog->Qr_HistBloqueioLoteEntrada.close();
    dialog->Qr_HistBloqueioLoteEntrada.setParam(
        QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA"),
        host_.labels->currentValue(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA")));
    dialog->Qr_HistBloqueioLoteEntrada.open();
    dialog->V_TipoOperacao = QStringLiteral("B");
    // Opened with operation "B" and read-only, so the dialog shows the current label's block
    // history without editing it.
    dialog->makeReadOnly();
    const int result = dialog->exec();
    dialog.reset();
    if (result == QDialog::Accepted)
        host_.searchAgain();
}
