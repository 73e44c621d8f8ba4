#pragma once

#include <GridSelection.h>

#include <QWidget>

class QLabel;
class QToolButton;

// The bar under a workbench grid: "Selecionar Todos", "Desmarcar Todos", "Inverter Seleção",
// "Exportar para Excel", and at its right the quantity and weight of the ticked rows.
class SelectionBar : public QWidget
{
    Q_OBJECT

public:
    struct Names
    {
        QString selectAll;
        QString clearAll;
        QString invert;
        QString exportExcel;
        QString quantity;
        QString weight;
    };

    SelectionBar(const Names& names, const QString& quantityCaption, QWidget* parent);

    QToolButton* selectAll() const { return selectAll_; }
    QToolButton* clearAll() const { return clearAll_; }
    QToolButton* invert() const { return invert_; }
    QToolButton* exportExcel() const { return export_; }
    QLabel* quantity() const { return quantity_; }
    QLabel* weight() const { return weight_; }
    // The panel at the right holding the totals' captions and values.
    QWidget* totalsPanel() const { return totals_; }

    // "###,###,##0.00" and "###,###,##0.000"; a closed list shows "0,00" and "0,000".
    void showTotals(const selection::Totals& totals);

private:
    QToolButton* selectAll_ = nullptr;
    QToolButton* clearAll_ = nullptr;
    QToolButton* invert_ = nullptr;
    QToolButton* export_ = nullptr;
    QLabel* quantity_ = nullptr;
    QLabel* weight_ = nullptr;
    QWidget* totals_ = nullptr;
};
