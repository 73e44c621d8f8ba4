/*
 * Builds the Devoluções tab. Its filter block holds the situation, the period, the order and
 * report code fields, and a document-number operator and text. Below it sit the block-record grid
 * with a details button and a selection bar that shows tick totals. Changing a filter closes the
 * list instead of searching, and search() itself only closes it. Ticked rows are read back as
 * ID_BLOQUEIO_LOTE_ENTRADA values. Every signal handler runs inside ui::guarded through the local
 * slot helper.
 */
#include "ReturnsPage.h"

#include "CodeField.h"
#include "DateRangeFilter.h"
#include "MaskedDateEdit.h"
#include "RadioGroup.h"
#include "SelectionBar.h"
#include "WorkbenchWidgets.h"

#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <GridSelection.h>
#include <TNumEdit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

ReturnsPage::ReturnsPage(WorkbenchShell& shell, QWidget* parent) : WorkbenchPage(parent), shell_(shell)
{
    setObjectName(QStringLiteral("TbS_Devolucoes"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("Pnl_DadosDevolucao"));
    auto* g = new QVBoxLayout(filters);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);

    // Index 0, "Pendente de Análise", is the option clearFilters restores.
    RdG_SituacaoDevolucao = new RadioGroup(
        QStringLiteral("RdG_SituacaoDevolucao"), QStringLiteral("Situação"),
        {QStringLiteral("Pendente de Análise"), QStringLiteral("Analisado"), QStringLiteral("Todos")}, 3, filters);
    auto* top = new QHBoxLayout;
    top->addWidget(RdG_SituacaoDevolucao);
    top->addStretch(1);
    g->addLayout(top);

    periodo = new DateRangeFilter(QStringLiteral("Período"),
                                  {QStringLiteral("CkB_Periodo"), QStringLiteral("Label10"),
                                   QStringLiteral("Edt_PeriodoInicio"), QStringLiteral("Edt_PeriodoFinal")},
                                  filters);
    // The range filter's box and edits are kept as direct members so the click handler and
    // clearFilters can reach them.
    CkB_Periodo = periodo->box();
    Edt_PeriodoInicio = periodo->from();
    Edt_PeriodoFinal = periodo->to();
    auto* dates = new QHBoxLayout;
    dates->addWidget(periodo);
    dates->addStretch(1);
    g->addLayout(dates);

    pedido = new CodeField(QStringLiteral("Pedido"),
                           {QStringLiteral("Edt_Pedido"), QStringLiteral("SpB_PedidoDevolucao"),
                            QStringLiteral("Lbl_DescricaoPedido"), QStringLiteral("Label11")},
                           QStringLiteral("<Todos>"), filters);
    boletim = new CodeField(QStringLiteral("B.O."),
                            {QStringLiteral("Edt_BO"), QStringLiteral("SpB_BODevolucao"),
                             QStringLiteral("Lbl_DescricaoBO"), QStringLiteral("Label12")},
                            QStringLiteral("<Todos>"), filters);
    // Both code fields get the same 96-pixel caption width so their edits line up. Each field sits
    // in its own row with trailing stretch.
    for (CodeField* f : {pedido, boletim}) {
        f->setCaptionWidth(96);
        auto* row = new QHBoxLayout;
        row->addWidget(f);
        row->addStretch(1);
        g->addLayout(row);
    }
    Edt_Pedido = pedido->number();
    Edt_BO = boletim->number();

    CkB_DocumentoDevolucao = new QCheckBox(filters);
    CkB_DocumentoDevolucao->setObjectName(QStringLiteral("CkB_DocumentoDevolucao"));
    Label16 = wb::caption(QStringLiteral("Número Documento"), filters, QStringLiteral("Label16"));
    ComboOperadorDevolucao = new QComboBox(filters);
    ComboOperadorDevolucao->setObjectName(QStringLiteral("ComboOperadorDevolucao"));
    // The combo starts with no item (-1) and disabled. CkB_DocumentoDevolucaoClick selects
    // "Contendo" (index 0) only while the box is ticked.
    ComboOperadorDevolucao->addItems(
        {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("=")});
    ComboOperadorDevolucao->setCurrentIndex(-1);
    ComboOperadorDevolucao->setEnabled(false);
    ComboOperadorDevolucao->setFixedWidth(100);
    Edt_DocumentoDevolucao = new QLineEdit(filters);
    Edt_DocumentoDevolucao->setObjectName(QStringLiteral("Edt_DocumentoDevolucao"));
    Edt_DocumentoDevolucao->setEnabled(false);
    Edt_DocumentoDevolucao->setFixedWidth(260);
    // Forces upper case as the user types and restores the cursor, which setText would otherwise
    // move to the end. Example: typing "a" after "NF" at position 2 gives "NFA" with the cursor at
    // 3. textEdited is not emitted by setText, so the handler does not call itself again.
    connect(Edt_DocumentoDevolucao, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = Edt_DocumentoDevolucao->cursorPosition();
            Edt_DocumentoDevolucao->setText(t.toUpper());
            Edt_DocumentoDevolucao->setCursorPosition(at);
        }
    });
    auto* doc = new QHBoxLayout;
    doc->setSpacing(4);
    doc->addWidget(CkB_DocumentoDevolucao);
    doc->addWidget(Label16);
    doc->addWidget(ComboOperadorDevolucao);
    doc->addWidget(Edt_DocumentoDevolucao);
    doc->addStretch(1);
    g->addLayout(doc);
    v->addWidget(filters);

    auto* gridRow = new QHBoxLayout;
    Grid_Devolucao = new ui::DataGrid(this);
    Grid_Devolucao->setObjectName(QStringLiteral("Grid_Devolucao"));
    gridRow->addWidget(Grid_Devolucao, 1);
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel12"));
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(2, 0, 2, 0);
    Spb_DetalhesDevolucaoBloqueio = wb::detailsButton(QStringLiteral("Spb_DetalhesDevolucaoBloqueio"), right);
    rv->addWidget(Spb_DetalhesDevolucaoBloqueio);
    rv->addStretch(1);
    gridRow->addWidget(right);
    v->addLayout(gridRow, 1);

    // The six names go to the selection bar's three buttons and two total labels. The bar's own
    // layout decides the order.
    selectionBar = new SelectionBar(
        {QStringLiteral("SpeedButton7"), QStringLiteral("SpeedButton8"), QStringLiteral("SpeedButton9"),
         QStringLiteral("SpeedButton10"), QStringLiteral("Lbl_QtdeDevolucaoSelecionado"),
         QStringLiteral("Lbl_PesoDevolucaoSelecionado")},
        QStringLiteral("Quantidade Etiquetas Selecionadas"), this);
    v->addWidget(selectionBar);

    // Turns a handler taking the page into a slot with no arguments that runs under ui::guarded.
    // Signal arguments such as clicked(bool) are dropped because the returned lambda takes none.
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { body(this); }); }; };
    wb::clickThrough(Label16, CkB_DocumentoDevolucao);
    connect(periodo, &DateRangeFilter::clicked, this, slot([](ReturnsPage* p) { p->CkB_PeriodoClick(); }));
    connect(CkB_DocumentoDevolucao, &QCheckBox::clicked, this,
            slot([](ReturnsPage* p) { p->CkB_DocumentoDevolucaoClick(); }));
    connect(pedido, &CodeField::exited, this, slot([](ReturnsPage* p) { p->Edt_PedidoExit(); }));
    connect(boletim, &CodeField::exited, this, slot([](ReturnsPage* p) { p->Edt_BOExit(); }));
    // The buttons map to modes 0 (tick), 1 (untick) and 2 (invert). Ticking a single row also
    // recomputes the totals.
    connect(selectionBar->selectAll(), &QToolButton::clicked, this, slot([](ReturnsPage* p) { p->MarcarDevolucoes(0); }));
    connect(selectionBar->clearAll(), &QToolButton::clicked, this, slot([](ReturnsPage* p) { p->MarcarDevolucoes(1); }));
    connect(selectionBar->invert(), &QToolButton::clicked, this, slot([](ReturnsPage* p) { p->MarcarDevolucoes(2); }));
    connect(Grid_Devolucao, &ui::DataGrid::tickChanged, this, slot([](ReturnsPage* p) { p->updateTotals(); }));
}

void ReturnsPage::search()
{
    // No query runs here. A search leaves the grid empty, the details button disabled, the totals
    // empty and the toolbar state reset.
    closeList();
}

void ReturnsPage::closeList()
{
    Grid_Devolucao->clear();
    Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
    // Empty totals and an empty toolbar state keep the bar and the workbench toolbar in step with
    // the cleared grid.
    selectionBar->showTotals({});
    setToolbarState({});
}

void ReturnsPage::colourInputs()
{
    periodo->colourInputs();
    wb::colourByState(ComboOperadorDevolucao);
    wb::colourByState(Edt_DocumentoDevolucao);
}

void ReturnsPage::CkB_PeriodoClick()
{
    const bool on = CkB_Periodo->isChecked();
    // When ticked, the range is filled from the server's date rather than the local clock. When
    // unticked, a null QDate goes to switchTo.
    periodo->switchTo(on, on ? ObterDataServidor().date() : QDate());
    // setFocus on a hidden edit would not take effect, so the focus moves only when the start edit
    // is visible.
    if (on && Edt_PeriodoInicio->isVisible())
        Edt_PeriodoInicio->setFocus();
    // Any period change closes the list, so rows from the previous filters are never shown under
    // the new ones.
    closeList();
}

void ReturnsPage::CkB_DocumentoDevolucaoClick()
{
    const bool on = CkB_DocumentoDevolucao->isChecked();
    // The text is cleared first, so a re-tick always starts empty. The combo then shows "Contendo"
    // when on and nothing when off, and both inputs are recoloured for their new enabled state.
    Edt_DocumentoDevolucao->clear();
    ComboOperadorDevolucao->setEnabled(on);
    Edt_DocumentoDevolucao->setEnabled(on);
    ComboOperadorDevolucao->setCurrentIndex(on ? 0 : -1);
    wb::colourByState(ComboOperadorDevolucao);
    wb::colourByState(Edt_DocumentoDevolucao);
    closeList();
}

// The order and report checks come with the returns list; an empty field does not filter.
void ReturnsPage::Edt_PedidoExit()
{
    // Only the zero case is handled. A non-zero order is left as typed, with no lookup or
    // description check here.
    if (pedido->value() == 0)
        pedido->showEmpty();
}

void ReturnsPage::Edt_BOExit()
{
    if (boletim->value() == 0)
        boletim->showEmpty();
}

void ReturnsPage::clearFilters()
{
    // Each check box is unticked and then its handler is called by hand, because setChecked does
    // not emit clicked. This resets the enabled state, dates and colours as a user click would.
    RdG_SituacaoDevolucao->setItemIndex(0);
    CkB_Periodo->setChecked(false);
    CkB_PeriodoClick();
    CkB_DocumentoDevolucao->setChecked(false);
    CkB_DocumentoDevolucaoClick();
    // Both code fields go back to 0, the value their exit handlers treat as "no filter".
    pedido->setValue(0, true);
    boletim->setValue(0, true);
    closeList();
}

void ReturnsPage::updateTotals()
{
    // Quantity and weight totals cover only ticked rows, found through the document column set
    // that selection shares with the other document grid.
    selectionBar->showTotals(selection::tickedTotals(*Grid_Devolucao->model(), selection::documentColumns()));
}

void ReturnsPage::MarcarDevolucoes(int modo)
{
    ui::GridModel& model = *Grid_Devolucao->model();
    // Any modo other than 0 or 1 inverts, so 5 behaves like 2.
    selection::mark(model, modo == 0   ? selection::Mark::Tick
                           : modo == 1 ? selection::Mark::Untick
                                       : selection::Mark::Invert);
    updateTotals();
}

QVector<qint64> ReturnsPage::tickedIds() const
{
    QVector<qint64> ids;
    const ui::GridModel& model = *Grid_Devolucao->model();
    // A model that is not open, as after closeList, gives an empty vector, which callers can treat
    // as "nothing ticked".
    if (!model.isOpen())
        return ids;
    const int id = model.columnOf(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
    // Only rows that forEachShown visits are read. Each ticked one adds its
    // ID_BLOQUEIO_LOTE_ENTRADA as a 64-bit id, in visiting order.
    model.forEachShown([&](int row) {
        if (model.isTicked(row))
            ids.append(model.value(row, id).toLongLong());
    });
    return ids;
}

QString ReturnsPage::currentDocument() const
{
    // The current row's NUMERO_DOCUMENTO is returned as text for the details action.
    return Grid_Devolucao->currentValue(QStringLiteral("NUMERO_DOCUMENTO")).toString();
}
