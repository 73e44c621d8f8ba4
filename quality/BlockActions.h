#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui {
class DataGrid;
}

// The workbench's block and unblock toolbar actions and its "Detalhes do Bloqueio"
// button. They check the ticked rows, hand their ids to the block dialog through the
// IN-list (key 1 labels, key 9 block records), ask, open the dialog and search again
// when it returns OK. The workbench gives them what they need through Host.
class BlockActions
{
public:
    enum Tab { Etiquetas = 0, DocumentosBloqueados = 1, Devolucoes = 2 };

    struct Host
    {
        QWidget* owner = nullptr;          // owns the dialogs while they are shown
        ui::DataGrid* labels = nullptr;    // "Etiquetas"
        ui::DataGrid* documents = nullptr; // "Documentos Bloqueados"; may be null until that tab exists
        ui::DataGrid* returns = nullptr;   // "Devoluções"; may be null until that tab exists
        std::function<int()> activeTab;    // one of Tab
        std::function<double()> company;   // the company filter's value
        std::function<void()> searchAgain; // the workbench's search (B_LocalizarClick)
    };

    explicit BlockActions(Host host);

    void B_BloquearClick();
    void B_DesbloquearClick();
    void Spb_DetalhesBloqueioClick();
    // Refills the IN-list from the active tab's ticked rows; false when none was added or,
    // blocking labels, at the first ticked label that may not be blocked (left current).
    bool GerarListaSelecionados(const QString& operacao);

private:
    ui::DataGrid* gridOf(int tab) const;
    int ContarSelecionados() const;
    void ValidarSelecaoEtiquetas(const QString& operacao) const;
    // Opens the block dialog in the given mode and searches again after OK.
    void openBlockDialog(const QString& operacao, int tipoOperacaoDocumento, const QString& numeroDocumento);

    Host host_;
};
