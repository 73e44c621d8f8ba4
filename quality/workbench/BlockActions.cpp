#include "BlockActions.h"

#include "LabelsPage.h"
#include "TF_BloqueioProducao.h"
#include "TF_BloqueioProducaoDetalhe.h"
#include "TF_BloqueioProducaoDetalheEtiqueta.h"

#include <ClausulaIn.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <GridSelection.h>
#include <Messages.h>

#include <QLineEdit>

#include <memory>

namespace {

const QString noSelection =
    QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");

} // namespace

BlockActions::BlockActions(TF_BloqueioProducao& workbench) : workbench_(workbench) {}

bool BlockActions::GerarListaSelecionados(const QString& operacao)
{
    LimparClausulaIn(1);
    LimparClausulaIn(9);
    WorkbenchPage* page = workbench_.currentPage();
    if (page->selectionKey() == 1 && operacao != QLatin1String("D")) {
        // The labels before the first one that may not be blocked are handed on; the walk stops there.
        const ui::GridModel& model = *page->grid()->model();
        if (const int refused = selection::firstNotBlockable(model); refused >= 0) {
            const int id = model.columnOf(QStringLiteral("ID_LOTE_ENTRADA"));
            for (int row : selection::actedRows(model)) {
                if (row == refused)
                    break;
                GravarClausulaIn(1, QVariant(model.value(row, id).toDouble()));
            }
            page->grid()->setCurrentListRow(refused);
            return false;
        }
    }
    const QVector<qint64> ids = page->tickedIds();
    // Ids travel as doubles: the IN-list takes 32-bit integers or floating point numbers.
    for (qint64 id : ids)
        GravarClausulaIn(page->selectionKey(), QVariant(double(id)));
    return !ids.isEmpty();
}

void BlockActions::openBlockDialog(const QString& operacao, int tipoOperacaoDocumento, const QString& numeroDocumento)
{
    auto dialog = std::make_unique<TF_BloqueioProducaoDetalhe>(&workbench_);
    dialog->tipoOperacao = operacao;
    dialog->V_CodigoEmpresa = double(workbench_.codigoEmpresa());
    dialog->V_TipoOperacaoDocumento = tipoOperacaoDocumento;
    if (!numeroDocumento.isEmpty())
        dialog->Edt_NumeroDocumento->setText(numeroDocumento);
    const int result = dialog->exec();
    dialog.reset();
    if (result == QDialog::Accepted)
        workbench_.B_LocalizarClick();
}

void BlockActions::B_BloquearClick()
{
    if (!workbench_.TbS_Etiquetas->holdsRows())
        return;
    if (workbench_.ContarSelecionados() == 0) {
        ui::warning(noSelection, &workbench_);
        throw ui::Abort();
    }
    workbench_.ValidarSelecaoEtiquetas(u'B');
    if (!GerarListaSelecionados(QStringLiteral("B"))) {
        ui::warning(QStringLiteral("ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | "
                                   "Devolvida | Recepcionada) para realizar esta operação. Por favor verifique."),
                    &workbench_);
        return;
    }
    if (!ui::confirm(QStringLiteral("Confirma o ") + QStringLiteral("Bloqueio") +
                         QStringLiteral(" dos Produtos selecionados?"),
                     &workbench_))
        return;
    openBlockDialog(QStringLiteral("B"), 0, QString());
}

void BlockActions::B_DesbloquearClick()
{
    WorkbenchPage* page = workbench_.currentPage();
    const bool labels = page->selectionKey() == 1;
    const QString question = labels ? QStringLiteral("Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?")
                                    : QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?");
    if (!page->holdsRows())
        return;
    const int n = workbench_.ContarSelecionados();
    if (n == 0) {
        ui::warning(noSelection, &workbench_);
        throw ui::Abort();
    }
    workbench_.ValidarSelecaoEtiquetas(u'D');
    GerarListaSelecionados(QStringLiteral("D"));
    if (!ui::confirm(question, &workbench_))
        return;
    // With one ticked record the dialog shows its document number (the row under the cursor).
    const QString numeroDocumento = n == 1 && !labels ? page->currentDocument() : QString();
    openBlockDialog(QStringLiteral("D"), labels ? 0 : 1, numeroDocumento);
}

void BlockActions::Spb_DetalhesBloqueioClick()
{
    LabelsPage* labels = workbench_.TbS_Etiquetas;
    if (!labels->holdsRows())
        return;
    auto dialog = std::make_unique<TF_BloqueioProducaoDetalheEtiqueta>(&workbench_);
    dialog->Qr_HistBloqueioLoteEntrada.close();
    dialog->Qr_HistBloqueioLoteEntrada.setParam(
        QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA"),
        labels->grid()->currentValue(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA")));
    dialog->Qr_HistBloqueioLoteEntrada.open();
    dialog->V_TipoOperacao = QStringLiteral("B");
    dialog->makeReadOnly();
    const int result = dialog->exec();
    dialog.reset();
    if (result == QDialog::Accepted)
        workbench_.B_LocalizarClick();
}
