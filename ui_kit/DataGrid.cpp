/*
 * Builds a table widget over a GridModel, with the progress bar and footer stacked beneath it and
 * a memo pop-up beside it, and keeps the view in step with the model's signals. Column visibility
 * and widths come from the model's GridColumn entries. They are reapplied after setColumns, after
 * a fit-mode change and after a model reset once the header has caught up, and fit mode also
 * rescales them on each viewport resize. Callers address rows by list row, translated through the
 * model's listRow and shownRow because the shown order follows filters and sorting. An event
 * filter on the view and its viewport turns Space, F2 or Alt+Down, and clicks near a memo cell's
 * right edge into ticking and memo pop-ups.
 */
#include "DataGrid.h"

#include "EventGuard.h"
#include "GridFooter.h"
#include "GridLoader.h"
#include "GridMemoPopup.h"
#include "WorkProgress.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

// Width in pixels at a memo cell's right edge where a mouse release opens the pop-up instead of
// only selecting the cell.
constexpr int memoButtonWidth = 16;
// Used for any column whose set width is zero or less, both when laying out and when sharing width
// in fit mode.
constexpr int defaultColumnWidth = 100;
// Caption of the filter entry that clears the column's filter.
const QString allValues = QStringLiteral("(Todos)");

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    model_ = new GridModel(this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("gridView"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    // Rows are one text line plus 4 pixels high, and Fixed mode stops the user from resizing them.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->hide();
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // -1 shows no sort arrow until a header is clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setSortingEnabled(true);
    // The footer is given the view and the model so it can line its summaries up with the columns.
    footer_ = new GridFooter(view_, model_, this);
    memo_ = new GridMemoPopup(this);
    progress_ = new WorkProgress(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(progress_);
    layout->addWidget(footer_);
    // Runs after the footer exists, because setGridStyle also sets the footer's font and
    // background.
    setGridStyle(GridStyle::windowsStandard());

    connect(model_, &GridModel::tickChanged, this, &DataGrid::tickChanged);
    connect(model_, &GridModel::shownRowsChanged, this, &DataGrid::shownRowsChanged);
    connect(model_, &GridModel::modelReset, this, &DataGrid::afterReset);
    connect(model_, &GridModel::opened, this, &DataGrid::startAtFirstRow);
    // Re-emitted as a list row, or -1 when the view has no current index.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        emit currentRowChanged(current.isValid() ? model_->listRow(current.row()) : -1);
    });
    connect(view_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rowDoubleClicked(model_->listRow(i.row())); });
    // Each right-click builds a fresh menu for the clicked section; a click past the last section
    // gives -1 and shows nothing.
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        const int column = header->logicalIndexAt(pos);
        if (column >= 0)
            headerMenu(column)->popup(header->mapToGlobal(pos));
    });
    // Both are watched: key presses arrive at the view, while mouse releases and resizes arrive at
    // its viewport.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
}

void DataGrid::setColumns(const QVector<GridColumn>& columns)
{
    model_->setColumns(columns);
    applyColumnLayout();
}

void DataGrid::setSummaries(const QVector<GridSummary>& summaries)
{
    model_->setSummaries(summaries);
}

void DataGrid::setGridStyle(const GridStyle& style)
{
    style.applyTo(view_);
    footer_->setFont(style.font);
    footer_->setBackground(style.footer);
    // Lets the layout pick up the footer's new size hint after the font change.
    footer_->updateGeometry();
}

void DataGrid::setFooterVisible(bool visible)
{
    footer_->setVisible(visible);
}

void DataGrid::setFitWidths(bool fit)
{
    fit_ = fit;
    // In fit mode the columns are sized to the viewport, so a horizontal scroll bar is never
    // needed.
    view_->setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyColumnLayout();
}

void DataGrid::applyColumnLayout()
{
    const auto& columns = model_->columns();
    for (int c = 0; c < columns.size(); ++c) {
        view_->setColumnHidden(c, !columns[c].visible);
        view_->setColumnWidth(c, columns[c].width > 0 ? columns[c].width : defaultColumnWidth);
    }
    if (fit_)
        fitWidths();
}

// Example: visible widths 100, 100 and 100 in a 500-pixel viewport give a total of 300 and shares
// of 166 each, so 498 are used and the last column gets 168. The 8-pixel floor can make the sum
// exceed the viewport; the last column is then left as it is.
void DataGrid::fitWidths()
{
    const auto& columns = model_->columns();
    int total = 0;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].visible)
            total += columns[c].width > 0 ? columns[c].width : defaultColumnWidth;
    }
    const int available = view_->viewport()->width();
    // With no visible column, or a viewport not yet laid out (width 0), the widths stay as
    // applyColumnLayout set them.
    if (total <= 0 || available <= 0)
        return;
    // Shares of the width in proportion to the set widths; the last visible column takes the rounding.
    int used = 0, last = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].visible)
            continue;
        const int w = (columns[c].width > 0 ? columns[c].width : defaultColumnWidth) * available / total;
        view_->setColumnWidth(c, std::max(w, 8));
        used += std::max(w, 8);
        last = c;
    }
    if (last >= 0 && used < available)
        view_->setColumnWidth(last, view_->columnWidth(last) + available - used);
}

void DataGrid::load(engine::Query& query)
{
    // streamRows returns false when the user cancels; Abort makes guarded drop the rest of the
    // action without a message.
    if (!streamRows(query, *this))
        throw Abort();
}

void DataGrid::load(const PagedRows& pages)
{
    if (!streamRows(pages, *this))
        throw Abort();
}

void DataGrid::finishLoad(quint64 token)
{
    model_->finishLoad(token);
}

void DataGrid::clear()
{
    model_->clear();
}

void DataGrid::afterReset()
{
    QHeaderView* header = view_->horizontalHeader();
    // The new list has no sort column, so an arrow left from the last list would claim an order
    // that isn't there.
    if (model_->sortColumn() < 0 && header->sortIndicatorSection() >= 0)
        header->setSortIndicator(-1, Qt::AscendingOrder);
    // Only applied when the header has one section for each model column, since applyColumnLayout
    // addresses every model column.
    if (header->count() == model_->columnCount())
        applyColumnLayout();
    // A new list starts at its first cell. Column 0 may be hidden or moved off the left edge, where
    // scrolling to it keeps or makes a sideways scroll; the last list's scroll position must not stay.
    view_->horizontalScrollBar()->setValue(0);
    view_->verticalScrollBar()->setValue(0);
    startAtFirstRow();
}

void DataGrid::startAtFirstRow()
{
    if (model_->isLoading())
        return; // the current row moves once every row is in
    // The current cell goes to the first shown row's leftmost visible column in header order, so
    // it never lands on a hidden column. With no rows, -1 is emitted directly because no selection
    // change will fire.
    if (model_->shownRowCount() > 0) {
        const QVector<int> shown = shownColumns();
        view_->setCurrentIndex(model_->index(0, shown.isEmpty() ? 0 : shown.first()));
    } else {
        emit currentRowChanged(-1);
    }
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    const int c = model_->columnOf(field);
    if (c < 0)
        return;
    // The flag is also written into the model's column, so a later applyColumnLayout, such as the
    // one after a reset, keeps the user's choice. An unknown field is ignored.
    model_->column(c).visible = visible;
    view_->setColumnHidden(c, !visible);
    if (fit_)
        fitWidths();
}

bool DataGrid::isColumnVisible(const QString& field) const
{
    const int c = model_->columnOf(field);
    // Reads the view's hidden state, not the model flag.
    return c >= 0 && !view_->isColumnHidden(c);
}

QVector<int> DataGrid::shownColumns() const
{
    QVector<int> columns;
    const QHeaderView* header = view_->horizontalHeader();
    // Walks visual positions and maps each to its logical index, so the result follows columns the
    // user has dragged.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!header->isSectionHidden(c))
            columns.push_back(c);
    }
    return columns;
}

int DataGrid::currentListRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? model_->listRow(i.row()) : -1;
}

void DataGrid::setCurrentListRow(int listRow)
{
    const int row = model_->shownRow(listRow);
    // A negative shown row (the list row is not shown) leaves the current cell where it is. The
    // current column is kept, or 0 when there is no current index.
    if (row >= 0)
        view_->setCurrentIndex(model_->index(row, std::max(0, view_->currentIndex().column())));
}

QVariant DataGrid::currentValue(const QString& field) const
{
    const int r = currentListRow();
    return r < 0 ? QVariant() : model_->value(r, field);
}

void DataGrid::showMemo(int shownRow, int column)
{
    // value() gives a default-constructed column for an out-of-range index instead of reading past
    // the end.
    const GridColumn& c = model_->columns().value(column);
    if (c.memoPopup.isEmpty() || shownRow < 0 || shownRow >= model_->shownRowCount())
        return;
    const QRect cell = view_->visualRect(model_->index(shownRow, column));
    // The pop-up is placed at the cell's bottom-left in screen coordinates, so it drops below the
    // cell.
    const QPoint at = view_->viewport()->mapToGlobal(cell.bottomLeft());
    memo_->showText(model_->displayText(model_->listRow(shownRow), column), at, c.memoPopup);
}

QMenu* DataGrid::headerMenu(int column)
{
    // Only one header menu lives at a time: the pointer returned earlier is invalid after the next
    // call.
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("gridHeaderMenu"));
    const GridColumn& col = model_->columns()[column];
    // The tick column never gets a value filter.
    if (col.filterable && column != model_->tickColumn()) {
        QMenu* values = menu_->addMenu(QStringLiteral("Filtrar"));
        values->setObjectName(QStringLiteral("gridFilterMenu"));
        // The group makes the entries exclusive: one value, or all values.
        auto* group = new QActionGroup(values);
        QAction* all = values->addAction(allValues);
        all->setCheckable(true);
        all->setChecked(!model_->hasFilter(column));
        group->addAction(all);
        connect(all, &QAction::triggered, this, [this, column] { model_->clearFilter(column); });
        const QSet<QString> current = model_->filter(column);
        for (const QString& text : model_->distinctTexts(column)) {
            // An empty text is captioned "(Vazios)", but its filter still holds the empty string.
            QAction* a = values->addAction(text.isEmpty() ? QStringLiteral("(Vazios)") : text);
            a->setCheckable(true);
            // An entry is checked only when the filter is exactly that one value; a filter holding
            // several values leaves every value unchecked.
            a->setChecked(current.size() == 1 && current.contains(text));
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, column, text] { model_->setFilter(column, {text}); });
        }
    }
    QMenu* chooser = menu_->addMenu(QStringLiteral("Colunas"));
    chooser->setObjectName(QStringLiteral("gridColumnChooser"));
    const auto& columns = model_->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].customizable)
            continue;
        QAction* a = chooser->addAction(columns[c].caption.isEmpty() ? columns[c].field : columns[c].caption);
        a->setCheckable(true);
        a->setChecked(!view_->isColumnHidden(c));
        a->setData(columns[c].field);
        const QString field = columns[c].field;
        // The action refers to its column by field, not by index, and toggled fires for both
        // showing and hiding.
        connect(a, &QAction::toggled, this, [this, field](bool on) { setColumnVisible(field, on); });
    }
    return menu_;
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = view_->currentIndex();
        // With a tick column, Space flips the current row's tick, and the event is consumed so the
        // view does not act on it.
        if (current.isValid() && key->key() == Qt::Key_Space && model_->tickColumn() >= 0) {
            const int r = model_->listRow(current.row());
            model_->setTicked(r, !model_->isTicked(r));
            return true;
        }
        const bool dropDown =
            key->key() == Qt::Key_F2 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        if (current.isValid() && dropDown && !model_->columns()[current.column()].memoPopup.isEmpty()) {
            showMemo(current.row(), current.column());
            return true;
        }
    }
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex i = view_->indexAt(mouse->position().toPoint());
        if (i.isValid() && !model_->columns()[i.column()].memoPopup.isEmpty() &&
            mouse->position().x() >= view_->visualRect(i).right() - memoButtonWidth) {
            showMemo(i.row(), i.column());
            return true;
        }
    }
    // Resizes refit the columns but are not consumed.
    if (watched == view_->viewport() && event->type() == QEvent::Resize && fit_)
        fitWidths();
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
