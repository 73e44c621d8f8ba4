/*
 * Builds the "Etiquetas" page: the filter panel, the label grid beside the block-details button,
 * and the selection bar, and keeps the toolbar's block and unblock buttons in step with the grid.
 * search() first lets the label field's scanner fill the filters, then loads the grid from two
 * queries, the first rows and the rest, and runs the open and scroll events that set the buttons.
 * closeList() runs the close event that resets them. The totals under the grid follow the grid's
 * ticks one at a time and are counted again when its shown rows change.
 */
#include "LabelsPage.h"

#include "LabelFilters.h"
#include "LabelGrid.h"
#include "LabelScanner.h"
#include "RadioGroup.h"
#include "SelectionBar.h"
#include "WorkbenchWidgets.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <LabelSearchRequest.h>
#include <LabelSearchSql.h>
#include <LabelSelectionRules.h>
#include <Messages.h>
#include <TF_Single_Form5.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

LabelsPage::LabelsPage(WorkbenchShell& shell, QWidget* parent) : WorkbenchPage(parent), shell_(shell)
{
    setObjectName(QStringLiteral("TbS_Etiquetas"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    filters = new LabelFilters(shell, this);
    v->addWidget(filters);

    auto* gridRow = new QHBoxLayout;
    cxGridLoteEntrada = new ui::DataGrid(this);
    cxGridLoteEntrada->setObjectName(QStringLiteral("cxGridLoteEntrada"));
    cxGridLoteEntrada->setColumns(labelgrid::columns());
    cxGridLoteEntrada->setSummaries(labelgrid::summaries());
    cxGridLoteEntrada->setGridStyle(ui::GridStyle::windowsStandard());
    cxGridLoteEntrada->setFooterVisible(true);
    TF_Single_Form5::markClassicGrid(cxGridLoteEntrada->view());
    gridRow->addWidget(cxGridLoteEntrada, 1);
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("pnlDetalhesBloqueio"));
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(2, 0, 2, 0);
    Spb_DetalhesBloqueio = wb::detailsButton(QStringLiteral("Spb_DetalhesBloqueio"), right);
    rv->addWidget(Spb_DetalhesBloqueio);
    rv->addStretch(1);
    gridRow->addWidget(right);
    v->addLayout(gridRow, 1);

    selectionBar = new SelectionBar({QStringLiteral("b_SelecionarTodos"), QStringLiteral("b_DesmarcarTodos"),
                                     QStringLiteral("b_InverterSelecao"), QStringLiteral("Spb_ExportaExcel"),
                                     QStringLiteral("Lbl_QtdeSelecionado"), QStringLiteral("Lbl_PesoSelecionado")},
                                    QStringLiteral("Quantidade Selecionada"), this);
    v->addWidget(selectionBar);

    // Wraps a page routine in ui::guarded and hands it the page, so each connection below only
    // names the routine.
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { body(this); }); }; };
    connect(filters, &LabelFilters::listInvalidated, this, [this] { closeList(); });
    connect(filters, &LabelFilters::reloadRequested, this, slot([](LabelsPage* p) { p->RecarregarEtiquetas(); }));
    connect(selectionBar->selectAll(), &QToolButton::clicked, this, slot([](LabelsPage* p) { p->MarcarEtiquetas(1); }));
    connect(selectionBar->clearAll(), &QToolButton::clicked, this, slot([](LabelsPage* p) { p->MarcarEtiquetas(0); }));
    connect(selectionBar->invert(), &QToolButton::clicked, this,
            slot([](LabelsPage* p) { p->InverterSelecaoEtiquetas(); }));
    connect(selectionBar->exportExcel(), &QToolButton::clicked, this,
            slot([](LabelsPage* p) { p->Spb_ExportaExcelClick(); }));
    connect(Spb_DetalhesBloqueio, &QToolButton::clicked, this, &LabelsPage::detailsRequested);
    // The totals count the ticked rows the grid shows: a filter or sort counts them again.
    connect(cxGridLoteEntrada, &ui::DataGrid::shownRowsChanged, this, [this] { ui::guarded([&] { updateTotals(); }); });
    // Each tick or untick updates the running totals one row at a time before rowTicked is sent.
    connect(cxGridLoteEntrada, &ui::DataGrid::tickChanged, this, [this](int row, bool ticked) {
        ui::guarded([&] {
            tickedTotals_.tick(*cxGridLoteEntrada->model(), row, ticked);
            emit rowTicked();
        });
    });
    // A row below zero means the grid has no current row, so no row state is read.
    connect(cxGridLoteEntrada, &ui::DataGrid::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ui::guarded([this] { Q_LoteEntradaAfterScroll(); });
    });
    connect(cxGridLoteEntrada, &ui::DataGrid::rowDoubleClicked, this, &LabelsPage::inquiryRequested);
}

void LabelsPage::FormShow()
{
    filters->FormShow();
    // Enabled while the grid has rows; the first scroll after an open sets it again from the
    // current row's block state.
    Spb_DetalhesBloqueio->setEnabled(cxGridLoteEntrada->hasRows());
}

void LabelsPage::colourInputs()
{
    filters->colourInputs();
}

void LabelsPage::clearFilters()
{
    filters->clear();
    closeList();
}

void LabelsPage::RecarregarEtiquetas()
{
    closeList();
    // The list is closed even when no search follows for lack of a company or warehouse.
    if (shell_.codigoEmpresa() != 0 && filters->almoxarifado() != 0)
        shell_.searchAgain();
}

// ---------------------------------------------------------------------------------------------
// Search

void LabelsPage::search()
{
    const QString etiqueta = filters->edtEtiqueta->text().trimmed();
    // While the scanner's own search runs, the field has already been read, and reading it again
    // would start another search.
    if (!etiqueta.isEmpty() && !filters->scanner->searchingFromTheField()) {
        // A pallet typed in the label field lists the pallet, as leaving the field does.
        if (etiqueta.startsWith(u'P')) {
            // Returns because the scanner searches itself when the field is left with
            // ScanUse::Search, and a second search would repeat it.
            filters->scanner->edtEtiquetaExit(ScanUse::Search);
            return;
        }
        // Fills company, warehouse, product and order from the scan without searching; a scan it
        // refuses throws ui::Abort and stops this search too.
        filters->scanner->edtEtiquetaExit(ScanUse::FillOnly);
    }
    filters->check();
    const labelsearch::Request request = filters->request();
    // With no filter at all the user must confirm; declining aborts without a list.
    if (request.filterCount() == 0 &&
        !ui::confirm(
            QStringLiteral("ATENÇÃO! Não foi utilizado nenhum filtro de consulta, isto poderá deixar a consulta "
                           "lenta. Deseja prosseguir?"),
            this))
        throw ui::Abort();
    // Both queries get the same request, one limited to the first rows and one for the whole list,
    // and the grid takes its rows from them.
    labelsearch::prepare(Q_LoteEntrada, request, labelsearch::Part::FirstRows);
    labelsearch::prepare(Q_LoteEntradaResto, request, labelsearch::Part::Whole);
    cxGridLoteEntrada->load(ui::PagedRows{Q_LoteEntrada, labelsearch::firstRows, Q_LoteEntradaResto});
    // The queries are closed once loaded; the events below read the grid, not the queries.
    Q_LoteEntrada.close();
    Q_LoteEntradaResto.close();
    Q_LoteEntradaAfterOpen();
}

// ---------------------------------------------------------------------------------------------
// The label list's events

void LabelsPage::applyRowState(bool afterOpen)
{
    const bool rows = cxGridLoteEntrada->hasRows();
    // A row counts as blocked when the current row's SITUACAO_BLOQUEIO is 1; without rows nothing
    // is blocked.
    const bool blocked = rows && cxGridLoteEntrada->currentValue(QStringLiteral("SITUACAO_BLOQUEIO")).toInt() == 1;
    // Starts from the toolbar's current state so that flags this page does not set keep their
    // values.
    ToolbarState s = toolbarState();
    if (afterOpen)
        s.consultaEtiqueta = rows;
    // With the third status option (index 2) a scroll enables both block and unblock. After an
    // open the buttons follow the current row, and with rows the scroll that follows the open then
    // widens them again.
    if (filters->RdG_Situacao->itemIndex() == 2 && !afterOpen) {
        s.bloquear = true;
        s.desbloquear = true;
    } else {
        s.bloquear = rows && !blocked;
        s.desbloquear = rows && blocked;
    }
    Spb_DetalhesBloqueio->setEnabled(blocked);
    setToolbarState(s);
}

void LabelsPage::Q_LoteEntradaAfterOpen()
{
    // The first call sets the label-inquiry button from whether rows came back; the scroll call
    // then sets the buttons from the current row.
    applyRowState(true);
    if (cxGridLoteEntrada->hasRows())
        Q_LoteEntradaAfterScroll();
}

void LabelsPage::Q_LoteEntradaAfterScroll()
{
    applyRowState(false);
}

void LabelsPage::Q_LoteEntradaAfterClose()
{
    Spb_DetalhesBloqueio->setEnabled(false);
    showTotals({});
    // A default toolbar state turns the list's buttons off.
    setToolbarState({});
}

void LabelsPage::closeList()
{
    Q_LoteEntrada.close();
    Q_LoteEntradaResto.close();
    cxGridLoteEntrada->clear();
    // Runs after the grid is cleared, so the close event sees an empty list.
    Q_LoteEntradaAfterClose();
}

// ---------------------------------------------------------------------------------------------
// Selection

void LabelsPage::showTotals(const selection::Totals& totals)
{
    selectionBar->showTotals(totals);
}

void LabelsPage::updateTotals()
{
    showTotals(tickedTotals_.current(*cxGridLoteEntrada->model()));
}

// A mass operation ends on the last row shown, and the buttons follow that row.
void LabelsPage::MarcarEtiquetas(int modo)
{
    ui::GridModel& model = *cxGridLoteEntrada->model();
    // The bar's mode number is turned into a mark by selection::labelBarMark, and the totals are
    // counted again over the whole model.
    selection::mark(model, selection::labelBarMark(modo));
    showTotals(selection::tickedTotals(model, selection::labelColumns()));
    // Making the last shown row current fires currentRowChanged, which sets the buttons from that
    // row.
    if (model.shownRowCount() > 0)
        cxGridLoteEntrada->setCurrentListRow(model.listRow(model.shownRowCount() - 1));
}

void LabelsPage::InverterSelecaoEtiquetas()
{
    ui::GridModel& model = *cxGridLoteEntrada->model();
    selection::mark(model, selection::Mark::Invert);
    showTotals(selection::tickedRowTotals(model, selection::labelColumns()));
    if (model.shownRowCount() > 0)
        cxGridLoteEntrada->setCurrentListRow(model.listRow(model.shownRowCount() - 1));
}

void LabelsPage::ValidarSelecaoEtiquetas(BlockOperation operation)
{
    const QString refusal = labelrules::selectionRefusal(*cxGridLoteEntrada->model(), operation);
    // An empty refusal means the ticked labels may take the operation.
    if (refusal.isEmpty())
        return;
    ui::warning(refusal, this);
    throw ui::Abort();
}

QVector<qint64> LabelsPage::tickedIds() const
{
    QVector<qint64> ids;
    const ui::GridModel& model = *cxGridLoteEntrada->model();
    // A closed model gives no ids.
    if (!model.isOpen())
        return ids;
    const int id = model.columnOf(QStringLiteral("ID_LOTE_ENTRADA"));
    // Reads ID_LOTE_ENTRADA from each row selection::actedRows returns, in that order.
    for (int row : selection::actedRows(model))
        ids.append(model.value(row, id).toLongLong());
    return ids;
}

void LabelsPage::Spb_ExportaExcelClick()
{
    exportGrid();
}
