#pragma once

#include "WorkbenchPage.h"

class CodeField;
class DateRangeFilter;
class MaskedDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class RadioGroup;
class SelectionBar;
class TNumEdit;

// "Devoluções": the block records of returned goods by situation, period, order, occurrence
// report and document. Ticked records go to IN-list key 9 for the toolbar's release.
class ReturnsPage : public WorkbenchPage
{
    Q_OBJECT

public:
    ReturnsPage(WorkbenchShell& shell, QWidget* parent = nullptr);

    // The returns list arrives with its own statement; until then the page's list stays closed.
    void search() override;
    void closeList() override;
    void clearFilters() override;
    ui::DataGrid* grid() const override { return Grid_Devolucao; }
    int selectionKey() const override { return 9; }
    QVector<qint64> tickedIds() const override;
    QString currentDocument() const override;
    void colourInputs() override;
    void updateTotals() override;

    void CkB_PeriodoClick();
    void CkB_DocumentoDevolucaoClick();
    void Edt_PedidoExit();
    void Edt_BOExit();
    // Selection bar: 0 ticks the unticked rows, 1 unticks every row, 2 inverts.
    void MarcarDevolucoes(int modo);

    RadioGroup* RdG_SituacaoDevolucao = nullptr;
    DateRangeFilter* periodo = nullptr;
    QCheckBox* CkB_Periodo = nullptr;
    MaskedDateEdit* Edt_PeriodoInicio = nullptr;
    MaskedDateEdit* Edt_PeriodoFinal = nullptr;
    CodeField* pedido = nullptr;
    TNumEdit* Edt_Pedido = nullptr;
    CodeField* boletim = nullptr;
    TNumEdit* Edt_BO = nullptr;
    QCheckBox* CkB_DocumentoDevolucao = nullptr;
    QLabel* Label16 = nullptr;
    QComboBox* ComboOperadorDevolucao = nullptr;
    QLineEdit* Edt_DocumentoDevolucao = nullptr;
    ui::DataGrid* Grid_Devolucao = nullptr;
    QToolButton* Spb_DetalhesDevolucaoBloqueio = nullptr;
    SelectionBar* selectionBar = nullptr;

private:
    WorkbenchShell& shell_;
};
