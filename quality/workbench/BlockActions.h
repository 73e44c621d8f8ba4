#pragma once

#include <BlockRequest.h>

class TF_BloqueioProducao;

// The workbench's block and unblock toolbar actions and its "Detalhes do Bloqueio" button. They
// check the active page's ticked rows, hand their ids to the block dialog, which puts them into the
// IN-list (key 1 labels, key 9 block records) and asks, and search again when it returns OK.
class BlockActions
{
public:
    explicit BlockActions(TF_BloqueioProducao& workbench);

    void B_BloquearClick();
    void B_DesbloquearClick();
    void Spb_DetalhesBloqueioClick();
    // Puts the ids of the active page's ticked rows into the request; false when none was ticked or,
    // blocking labels, when a ticked label may not be blocked: then the labels before it go to the
    // IN-list at once, no dialog follows, and its row is made current.
    bool GerarListaSelecionados(BlockRequest& request);

private:
    // The operation on the active page's rows, for the workbench's company.
    BlockRequest requestFor(BlockOperation operation) const;
    // Opens the block dialog and searches again after OK.
    void openBlockDialog(const BlockRequest& request);

    TF_BloqueioProducao& workbench_;
};
