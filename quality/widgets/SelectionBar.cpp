/*
 * Lays out four flat action buttons at the left and a totals panel at the right. It connects none
 * of the buttons; the owner wires them and calls showTotals with the ticked rows' totals.
 */
#include "SelectionBar.h"

#include "WorkbenchWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

SelectionBar::SelectionBar(const Names& names, const QString& quantityCaption, QWidget* parent) : QWidget(parent)
{
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    selectAll_ = wb::barButton(names.selectAll, QStringLiteral("Selecionar Todos"), QStringLiteral("edit-select-all"),
                               this);
    clearAll_ = wb::barButton(names.clearAll, QStringLiteral("Desmarcar Todos"), QStringLiteral("edit-clear"), this);
    invert_ = wb::barButton(names.invert, QStringLiteral("Inverter Seleção"), QStringLiteral("view-refresh"), this);
    export_ = wb::barButton(names.exportExcel, QStringLiteral("Exportar para Excel"), QStringLiteral("document-save"),
                            this);
    for (QToolButton* b : {selectAll_, clearAll_, invert_, export_})
        bar->addWidget(b);
    totals_ = new QWidget(this);
    auto* totals = new QHBoxLayout(totals_);
    totals->setContentsMargins(0, 0, 0, 0);
    // totalsPanel creates the two value labels and writes them through these pointers; showTotals
    // depends on this call having set quantity_ and weight_.
    wb::totalsPanel(totals, quantityCaption, names.quantity, names.weight, totals_, &quantity_, &weight_);
    // Stretch 1 lets the totals panel take all the spare width, so the buttons stay packed at the
    // left.
    bar->addWidget(totals_, 1);
}

void SelectionBar::showTotals(const selection::Totals& totals)
{
    // The formatting is left to selection::quantityText and weightText.
    quantity_->setText(selection::quantityText(totals.quantity));
    weight_->setText(selection::weightText(totals.weight));
}
