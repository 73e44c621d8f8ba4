/*
 * Runs the toolbar's block and release actions on the active page's ticked rows, and opens a
 * label's block history. Block and release both need rows, warn and throw ui::Abort when nothing
 * is ticked, and then run the workbench's selection check. They build a BlockRequest for the
 * company and the current page's target, and fill its ids through GerarListaSelecionados. Next
 * comes the detail dialog, and a true result from it starts a new search on the workbench.
 */
#include "BlockActions.h"

#include "TF_BloqueioProducao.h"
#include "TF_BloqueioProducaoDetalhe.h"
#include "TF_BloqueioProducaoDetalheEtiqueta.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <GridSelection.h>
#include <Messages.h>

namespace {

// The one warning block and release both give when no row is ticked.
const QString noSelection =
    QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");

} // namespace

BlockActions::BlockActions(TF_BloqueioProducao& workbench) : workbench_(workbench) {}

BlockRequest BlockActions::requestFor(BlockOperation operation) const
{
    BlockRequest request;
    request.operation = operation;
    request.codigoEmpresa = workbench_.codigoEmpresa();
    // The target follows the page that is current when the request is built.
    request.target = workbench_.currentPage()->blockTarget();
    return request;
}

bool BlockActions::GerarListaSelecionados(BlockRequest& request)
{
    WorkbenchPage* page = workbench_.currentPage();
    // Statuses are checked only when blocking labels. Releases, and blocks on the record pages,
    // take every ticked id.
    if (page->blockTarget() == BlockTarget::Labels && request.operation == BlockOperation::Block) {
        // The labels before the first one that may not be blocked are handed on; the walk stops there.
        const ui::GridModel& model = *page->grid()->model();
        if (const int refused = selection::firstNotBlockable(model); refused >= 0) {
            const int id = model.columnOf(QStringLiteral("ID_LOTE_ENTRADA"));
            QVector<qint64> before;
            // actedRows and firstNotBlockable walk the same list order, so the loop stops exactly
            // at the refused row and before holds the labels ahead of it.
            for (int row : selection::actedRows(model)) {
                if (row == refused)
                    break;
                before.append(model.value(row, id).toLongLong());
            }
            handOnIds(BlockTarget::Labels, before);
            // Making the refused row current shows which label stopped the block.
            page->grid()->setCurrentListRow(refused);
            return false;
        }
    }
    request.ids = page->tickedIds();
    // False when the page yields no ticked id.
    return !request.ids.isEmpty();
}

void BlockActions::openBlockDialog(const BlockRequest& request)
{
    if (TF_BloqueioProducaoDetalhe::run(&workbench_, request))
        workbench_.B_LocalizarClick();
}

void BlockActions::B_BloquearClick()
{
    // This guard looks at the labels page whatever page is current, while the request's target
    // comes from the current page.
    if (!workbench_.labelsPage()->holdsRows())
        return;
    if (workbench_.ContarSelecionados() == 0) {
        ui::warning(noSelection, &workbench_);
        throw ui::Abort();
    }
    workbench_.ValidarSelecaoEtiquetas(BlockOperation::Block);
    BlockRequest request = requestFor(BlockOperation::Block);
    // On false no dialog opens, and the warning names the three statuses a block accepts.
    if (!GerarListaSelecionados(request)) {
        ui::warning(QStringLiteral("ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | "
                                   "Devolvida | Recepcionada) para realizar esta operação. Por favor verifique."),
                    &workbench_);
        return;
    }
    request.question =
        QStringLiteral("Confirma o ") + QStringLiteral("Bloqueio") + QStringLiteral(" dos Produtos selecionados?");
    openBlockDialog(request);
}

void BlockActions::B_DesbloquearClick()
{
    WorkbenchPage* page = workbench_.currentPage();
    const bool labels = page->blockTarget() == BlockTarget::Labels;
    // The wording is chosen by target before the rows are checked.
    const QString question = labels ? QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")
                                    : QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?");
    if (!page->holdsRows())
        return;
    const int n = workbench_.ContarSelecionados();
    if (n == 0) {
        ui::warning(noSelection, &workbench_);
        throw ui::Abort();
    }
    workbench_.ValidarSelecaoEtiquetas(BlockOperation::Release);
    BlockRequest request = requestFor(BlockOperation::Release);
    // The return value is not used here, so the dialog opens with whatever ids were collected.
    GerarListaSelecionados(request);
    request.question = question;
    // With one ticked record the dialog shows its document number (the row under the cursor).
    if (n == 1 && !labels)
        request.numeroDocumento = page->currentDocument();
    openBlockDialog(request);
}

void BlockActions::Spb_DetalhesBloqueioClick()
{
    WorkbenchPage* labels = workbench_.labelsPage();
    if (!labels->holdsRows())
        return;
    // The history id comes from the labels grid's current row, not from the ticked rows.
    const QVariant history = labels->grid()->currentValue(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA"));
    // Only an accepted dialog starts a new search.
    if (TF_BloqueioProducaoDetalheEtiqueta::openForHistory(&workbench_, history) == QDialog::Accepted)
        workbench_.B_LocalizarClick();
}
