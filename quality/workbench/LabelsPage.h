#pragma once

#include "WorkbenchPage.h"

#include <GridSelection.h>
#include <Query.h>

class LabelFilters;
class QToolButton;
class SelectionBar;

namespace ui {
class DataGrid;
}

// "Etiquetas": the labels of a company's warehouse by many filters, ticked for the toolbar's
// block and unblock. Ids go to IN-list key 1.
class LabelsPage : public WorkbenchPage
{
    Q_OBJECT

public:
    LabelsPage(WorkbenchShell& shell, QWidget* parent = nullptr);

    void search() override;
    void closeList() override;
    void clearFilters() override;
    ui::DataGrid* grid() const override { return cxGridLoteEntrada; }
    BlockTarget blockTarget() const override { return BlockTarget::Labels; }
    // Every ticked row of the list, whatever a grid filter hides, in list order.
    QVector<qint64> tickedIds() const override;
    void colourInputs() override;
    void updateTotals() override;

    void FormShow();
    // Closes the list and, when company and warehouse are given, searches again.
    void RecarregarEtiquetas();
    // Warns and aborts silently when the ticked labels may not take this operation.
    void ValidarSelecaoEtiquetas(BlockOperation operation);

    // The label list's events.
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterScroll();
    void Q_LoteEntradaAfterClose();

    // Selection bar.
    void MarcarEtiquetas(int modo);
    void InverterSelecaoEtiquetas();
    void Spb_ExportaExcelClick();

    LabelFilters* filters = nullptr;
    ui::DataGrid* cxGridLoteEntrada = nullptr;
    QToolButton* Spb_DetalhesBloqueio = nullptr;
    SelectionBar* selectionBar = nullptr;
    selection::TickedTotals tickedTotals_{selection::TickedTotals::Rule::AdjacentIdsOnce, selection::labelColumns()};
    // The list's first rows, and the rest when there are more (see labelsearch::firstRows).
    engine::Query Q_LoteEntrada{QStringLiteral("Data_Base")};
    engine::Query Q_LoteEntradaResto{QStringLiteral("Data_Base")};

signals:
    void detailsRequested(); // "Detalhes do Bloqueio"
    void inquiryRequested(); // a double click on a row

private:
    void showTotals(const selection::Totals& totals);
    void applyRowState(bool afterOpen);

    WorkbenchShell& shell_;
};
