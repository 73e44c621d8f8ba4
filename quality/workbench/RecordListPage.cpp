/*
 * Lays out a block-record list page and runs its list, filters and refusals for the pages built on
 * it. A page calls addFilterPanel() first, since it creates the page's column and the panel's
 * rows. It then adds its filter rows, addList(), its record buttons, addSelectionBar() and
 * connectSelectionBar(), in that order, because each uses what the one before created. search()
 * and closeList() call the page's beforeOpen(), afterOpen() and afterClose() around the grid's
 * load and clear. Every refusal shows a warning and throws ui::Abort to stop the action in
 * progress.
 */
#include "RecordListPage.h"

#include "CodeField.h"
#include "DateRangeFilter.h"
#include "MaskedDateEdit.h"
#include "SelectionBar.h"
#include "WorkbenchWidgets.h"

#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <DocumentSearch.h>
#include <EventGuard.h>
#include <Messages.h>
#include <Query.h>
#include <TF_Single_Form5.h>
#include <TypedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QVector<ui::GridSummary> summaries()
{
    // The footer sums the label count with no decimals and the label weight with three decimals.
    return {{QStringLiteral("QTDE_ETIQUETAS"), ui::SummaryKind::Sum, QStringLiteral(",0"), false},
            {QStringLiteral("PESO_ETIQUETAS"), ui::SummaryKind::Sum, QStringLiteral(",0.000"), false}};
}

} // namespace

RecordListPage::RecordListPage(WorkbenchShell& shell, QWidget* parent) : WorkbenchPage(parent), shell_(shell) {}

// ---------------------------------------------------------------------------------------------
// Layout

QWidget* RecordListPage::addFilterPanel(const QString& objectName)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(4, 4, 4, 4);
    filters_ = new QWidget(this);
    filters_->setObjectName(objectName);
    filterRows_ = new QVBoxLayout(filters_);
    filterRows_->setContentsMargins(0, 0, 0, 0);
    filterRows_->setSpacing(2);
    column_->addWidget(filters_);
    return filters_;
}

void RecordListPage::addFilterRow(QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addStretch(1);
    filterRows_->addLayout(row);
}

// Each field gets the common caption width (150) and a description at least 320 wide, so the code
// fields line up in one column.
void RecordListPage::addCodeFields(std::initializer_list<CodeField*> fields)
{
    for (CodeField* f : fields) {
        f->setCaptionWidth(kCaptionWidth);
        f->description()->setMinimumWidth(320);
        addFilterRow(f);
    }
}

ui::DataGrid* RecordListPage::addList(engine::Query& query, const QString& gridName,
                                      const QVector<ui::GridColumn>& columns, const QString& panelName)
{
    // Kept so that search() and closeList() work on the query the page gave here.
    listQuery_ = &query;
    auto* row = new QHBoxLayout;
    listGrid_ = new ui::DataGrid(this);
    listGrid_->setObjectName(gridName);
    listGrid_->setColumns(columns);
    listGrid_->setSummaries(summaries());
    listGrid_->setGridStyle(ui::GridStyle::windowsStandard());
    listGrid_->setFooterVisible(true);
    TF_Single_Form5::markClassicGrid(listGrid_->view());
    row->addWidget(listGrid_, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(panelName);
    recordButtons_ = new QVBoxLayout(panel);
    recordButtons_->setContentsMargins(2, 0, 2, 0);
    // The stretch keeps the record buttons at the top of the panel; addRecordButton() inserts
    // above it.
    recordButtons_->addStretch(1);
    row->addWidget(panel);
    column_->addLayout(row, 1);
    return listGrid_;
}

QToolButton* RecordListPage::addRecordButton(const QString& objectName)
{
    QWidget* panel = recordButtons_->parentWidget();
    QToolButton* b = wb::detailsButton(objectName, panel);
    // Inserting at count() - 1 keeps the stretch last: the first button goes in at 0 and the
    // second at 1.
    recordButtons_->insertWidget(recordButtons_->count() - 1, b);
    return b;
}

SelectionBar* RecordListPage::addSelectionBar(const SelectionBar::Names& names)
{
    listBar_ = new SelectionBar(names, QStringLiteral("Quantidade Etiquetas Selecionadas"), this);
    column_->addWidget(listBar_);
    ui::DataGrid* grid = listGrid_;
    // A grid filter or sort changes the shown rows, so the totals are counted again over them.
    connect(grid, &ui::DataGrid::shownRowsChanged, this, [this] { ui::guarded([&] { updateTotals(); }); });
    // Each tick changes the totals one row at a time, counted once per record, and rowTicked tells
    // the shell.
    connect(grid, &ui::DataGrid::tickChanged, this, [this](int row, bool ticked) {
        ui::guarded([&] {
            tickedTotals_.tick(*listGrid_->model(), row, ticked);
            emit rowTicked();
        });
    });
    return listBar_;
}

void RecordListPage::connectSelectionBar(const std::function<void(int)>& mark, const std::function<void()>& exportList)
{
    // Each button keeps its own mode: select all passes 0, clear all 1, invert 2.
    const auto markBy = [mark](int modo) { return [mark, modo] { ui::guarded([&] { mark(modo); }); }; };
    connect(listBar_->selectAll(), &QToolButton::clicked, this, markBy(0));
    connect(listBar_->clearAll(), &QToolButton::clicked, this, markBy(1));
    connect(listBar_->invert(), &QToolButton::clicked, this, markBy(2));
    connect(listBar_->exportExcel(), &QToolButton::clicked, this, [exportList] { ui::guarded(exportList); });
}

// ---------------------------------------------------------------------------------------------
// The list

void RecordListPage::search()
{
    // Closed first so beforeOpen() finds the query closed; afterOpen() reads the grid, since the
    // query is closed again after the load.
    listQuery_->close();
    beforeOpen();
    listGrid_->load(*listQuery_);
    listQuery_->close();
    afterOpen();
}

void RecordListPage::closeList()
{
    listQuery_->close();
    listGrid_->clear();
    listBar_->showTotals({});
    afterClose();
}

void RecordListPage::updateTotals()
{
    listBar_->showTotals(tickedTotals_.current(*listGrid_->model()));
}

QVector<qint64> RecordListPage::tickedIds() const
{
    return tickedShownIds(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
}

QString RecordListPage::currentDocument() const
{
    return listGrid_->currentValue(QStringLiteral("NUMERO_DOCUMENTO")).toString();
}

void RecordListPage::openCurrentRecord(const std::function<int(QWidget*, const QVariant&)>& open)
{
    // Nothing opens on an empty list.
    if (!listGrid_->hasRows())
        return;
    const QVariant id = listGrid_->currentValue(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
    // Only an accepted dialog lists again, since it may have changed the record.
    if (open(this, id) == QDialog::Accepted)
        shell_.searchAgain();
}

// ---------------------------------------------------------------------------------------------
// Filters

DateRangeFilter* RecordListPage::addDateFilter(const QString& caption, const DateRangeFilter::Names& names)
{
    dates_ = new DateRangeFilter(caption, names, filters_);
    // The caption is narrower than a code field's caption by the box width (150 - 22 = 128), so
    // box and caption together end where the code captions end.
    dates_->captionLabel()->setFixedWidth(kCaptionWidth - kBoxWidth);
    addFilterRow(dates_);
    return dates_;
}

void RecordListPage::switchDates()
{
    const bool on = dates_->isChecked();
    // Ticking starts the range on the server's day; unticking passes a null date.
    dates_->switchTo(on, on ? ObterDataServidor().date() : QDate());
    // The focus moves only when the first date is shown, so a hidden field never takes it.
    if (on && dates_->from()->isVisible())
        dates_->from()->setFocus();
    closeList();
}

DayRange RecordListPage::checkedDates()
{
    // An unticked box gives an empty range, which filters no dates.
    if (!dates_->isChecked())
        return {};
    // Both pages' ranges filter the block date and are named by it.
    if (const auto refusal = dates_->refusal(QStringLiteral("Data Bloqueio")))
        refuse(refusal->text, refusal->edit);
    return dates_->range();
}

void RecordListPage::addDocumentFilter(const DocumentFilterNames& names)
{
    QWidget* parent = filters_;
    documentBox_ = new QCheckBox(parent);
    documentBox_->setObjectName(names.box);
    documentCaption_ = wb::caption(QStringLiteral("Número Documento"), parent, names.caption);
    documentCaption_->setFixedWidth(kCaptionWidth - kBoxWidth);
    documentMode_ = new QComboBox(parent);
    documentMode_->setObjectName(names.mode);
    documentMode_->addItems(
        {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("=")});
    // No mode is chosen and both inputs stay off until the box is ticked.
    documentMode_->setCurrentIndex(-1);
    documentMode_->setEnabled(false);
    documentMode_->setFixedWidth(100);
    documentText_ = new QLineEdit(parent);
    documentText_->setObjectName(names.text);
    documentText_->setEnabled(false);
    documentText_->setFixedWidth(260);
    // Watched so that leaving the text runs the page's documentExited().
    documentText_->installEventFilter(this);
    // A click on the caption goes to the box.
    wb::clickThrough(documentCaption_, documentBox_);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(documentBox_);
    row->addWidget(documentCaption_);
    row->addWidget(documentMode_);
    row->addWidget(documentText_);
    row->addStretch(1);
    filterRows_->addLayout(row);
}

void RecordListPage::switchDocumentFilter()
{
    const bool on = documentBox_->isChecked();
    // The text is emptied both ways, so an unticked filter never keeps a stale number.
    documentText_->clear();
    documentMode_->setEnabled(on);
    documentText_->setEnabled(on);
    // Ticking starts on "Contendo"; unticking removes the mode.
    documentMode_->setCurrentIndex(on ? 0 : -1);
    wb::colourByState(documentMode_);
    wb::colourByState(documentText_);
    closeList();
}

void RecordListPage::searchIfDocumentTyped()
{
    if (!documentText_->text().trimmed().isEmpty())
        shell_.searchAgain();
}

int RecordListPage::checkedDocumentMode()
{
    // The mode is read from the chosen item and the typed text before the checks, and is returned
    // unchanged once they pass.
    const int mode = documentsearch::matchMode(documentMode_->currentText(), documentText_->text());
    // A ticked box with blank text is refused with no field to focus.
    if (documentBox_->isChecked() && documentText_->text().trimmed().isEmpty())
        refuse(QStringLiteral("Atenção! Favor informar o documento para a opção \"") + documentMode_->currentText() +
                   QStringLiteral("\"."),
               nullptr);
    // Searched as typed; a text longer than the column could only be found cut, so it is refused.
    if (mode != documentsearch::SemDocumento)
        ui::requireTypedText(documentText_, documentText_->text(), documentCaption_->text(), 100, this);
    return mode;
}

void RecordListPage::colourInputs()
{
    dates_->colourInputs();
    wb::colourByState(documentMode_);
    wb::colourByState(documentText_);
}

bool RecordListPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the document text is watched here; the event still goes on to the base filter.
    if (watched == documentText_ && wb::leavesField(event))
        ui::guarded([this] { documentExited(); });
    return WorkbenchPage::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Refusals

void RecordListPage::requireEmpresa()
{
    // Any company code other than 0 passes.
    if (shell_.codigoEmpresa() != 0)
        return;
    ui::warning(QStringLiteral("Atenção! Informe o campo Empresa!"), this);
    // The shell's company field takes the focus before the abort.
    shell_.focusEmpresa();
    throw ui::Abort();
}

void RecordListPage::refuse(const QString& text, QWidget* focus)
{
    ui::warning(text, this);
    // A disabled or hidden field cannot take the focus, so the warning only shows.
    if (focus && focus->isEnabled() && focus->isVisible())
        focus->setFocus();
    throw ui::Abort();
}

void RecordListPage::refuseField(CodeField* field, const QString& text)
{
    ui::warning(text, this);
    // The description is emptied so it no longer shows a value the check refused.
    field->description()->clear();
    if (field->edit()->isEnabled())
        shell_.focusBack(field->edit());
    throw ui::Abort();
}
