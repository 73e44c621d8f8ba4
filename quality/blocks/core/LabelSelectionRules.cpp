/*
 * Counts the ticked rows the grid shows as blocked or not, and as carrying a document number, then
 * turns the first broken rule into its warning text; an empty text lets the operation go on.
 */
#include "LabelSelectionRules.h"

#include <GridModel.h>

namespace labelrules {

QString selectionRefusal(const ui::GridModel& model, BlockOperation operation)
{
    if (!model.isOpen())
        return {};
    const int state = model.columnOf(QStringLiteral("SITUACAO_BLOQUEIO"));
    const int document = model.columnOf(QStringLiteral("NUMERO_DOCUMENTO"));
    // A missing SITUACAO_BLOQUEIO column counts every ticked row as unblocked, and a missing
    // NUMERO_DOCUMENTO column counts none as documented.
    int blocked = 0, unblocked = 0, withDocument = 0;
    model.forEachShown([&](int r) {
        if (!model.isTicked(r))
            return;
        if (state >= 0 && model.displayText(r, state) == QLatin1String("1"))
            ++blocked;
        else
            ++unblocked;
        if (document >= 0 && !model.displayText(r, document).isEmpty())
            ++withDocument;
    });
    const bool block = operation == BlockOperation::Block;
    // The checks run in this order, so a mixed selection gets the mixing warning whichever button
    // was pressed; nothing ticked passes every check.
    if (blocked > 0 && unblocked > 0)
        return QStringLiteral("Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao mesmo tempo! "
                              "Por favor, refaça a seleção!");
    if (block && blocked > 0)
        return QStringLiteral("Para utilizar o botão \"Bloquear\" é necessário selecionar registros desbloqueados! "
                              "Por favor, refaça a seleção!");
    if (!block && unblocked > 0)
        return QStringLiteral("Para utilizar o botão \"Desbloquear\" é necessário selecionar registros bloqueados! "
                              "Por favor, refaça a seleção!");
    if (!block && withDocument > 0)
        return QStringLiteral("Para desbloquear etiquetas que possuem Número de Documento, utilize a aba Documentos "
                              "Bloqueados! Por favor, refaça a seleção!");
    return {};
}

} // namespace labelrules
