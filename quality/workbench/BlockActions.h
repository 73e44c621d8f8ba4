#pragma once

#include <QString>

class TF_BloqueioProducao;

// The workbench's block and unblock toolbar actions and its "Detalhes do Bloqueio" button. They
// check the active page's ticked rows, hand their ids to the block dialog through the IN-list
// (key 1 labels, key 9 block records), ask, open the dialog and search again when it returns OK.
class BlockActions
{
public:
    explicit BlockActions(TF_BloqueioProducao& workbench);

    void B_BloquearClick();
    void B_DesbloquearClick();
    void Spb_DetalhesBloqueioClick();
    // Refills the IN-list from the active page's ticked rows; false when none was added or,
    // blocking labels, when a ticked label may not be blocked (that row is made current).
    bool GerarListaSelecionados(const QString& operacao);

private:
    // Opens the block dialog in the given mode and searches again after OK.
    void openBlockDialog(const QString& operacao, int tipoOperacaoDocumento, const QString& numeroDocumento);

    TF_BloqueioProducao& workbench_;
};
