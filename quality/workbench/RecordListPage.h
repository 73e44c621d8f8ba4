#pragma once

#include "DateRangeFilter.h"
#include "SelectionBar.h"
#include "WorkbenchPage.h"

#include <DayRange.h>
#include <GridSelection.h>

#include <functional>
#include <initializer_list>

class CodeField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace engine {
class Query;
}

namespace ui {
struct GridColumn;
}

// A page listing block records: a query loaded into a grid with a selection bar whose totals count
// each record once, a block-date range and a document-number filter. Ticked records go to the
// toolbar's release by their ID_BLOQUEIO_LOTE_ENTRADA. The pages keep the list's events; this
// class runs them in the list's order.
class RecordListPage : public WorkbenchPage
{
    Q_OBJECT

public:
    RecordListPage(WorkbenchShell& shell, QWidget* parent);

    // Closes the list, runs beforeOpen(), loads the grid, closes the query again, runs afterOpen().
    void search() override;
    void closeList() override;
    ui::DataGrid* grid() const override { return listGrid_; }
    BlockTarget blockTarget() const override { return BlockTarget::Records; }
    QVector<qint64> tickedIds() const override;
    QString currentDocument() const override;
    void colourInputs() override;
    void updateTotals() override;

protected:
    // A check box and its caption take the width of a code field's caption.
    static constexpr int kCaptionWidth = 150;
    static constexpr int kBoxWidth = 22;

    // The list's events; afterClose() runs once the grid is empty and the totals are reset.
    virtual void beforeOpen() = 0;
    virtual void afterOpen() = 0;
    virtual void afterClose() = 0;
    // The document field was left.
    virtual void documentExited() = 0;

    // The page from top to bottom: the filters' panel, the list beside its record buttons, the
    // selection bar. Each filter takes a row of the panel, at its left.
    QWidget* addFilterPanel(const QString& objectName);
    void addFilterRow(QWidget* field);
    // Code fields, a row each, their captions in the caption column.
    void addCodeFields(std::initializer_list<CodeField*> fields);
    // The grid of `query`'s rows with its columns and the footer's sums, beside the panel of the
    // record's buttons.
    ui::DataGrid* addList(engine::Query& query, const QString& gridName, const QVector<ui::GridColumn>& columns,
                          const QString& panelName);
    // A button of the record's panel, disabled until the list opens.
    QToolButton* addRecordButton(const QString& objectName);
    // The bar under the list; its totals follow the grid's ticks from here on.
    SelectionBar* addSelectionBar(const SelectionBar::Names& names);
    // The bar's buttons: the selection routines by mode (0, 1, 2) and the export.
    void connectSelectionBar(const std::function<void(int)>& mark, const std::function<void()>& exportList);

    // The block-date range, its caption in the caption column.
    DateRangeFilter* addDateFilter(const QString& caption, const DateRangeFilter::Names& names);
    // Ticking fills in the server's day and moves to the first date; the list closes.
    void switchDates();
    // The typed range while ticked, refused when incomplete; off when unticked.
    DayRange checkedDates();

    struct DocumentFilterNames
    {
        QString box;
        QString caption;
        QString mode;
        QString text;
    };
    // The row "Número Documento": box, caption, match mode and text, off until the box is ticked.
    void addDocumentFilter(const DocumentFilterNames& names);
    // The box was clicked: mode and text follow it, the text empties; the list closes.
    void switchDocumentFilter();
    // A typed document searches again on leaving its field.
    void searchIfDocumentTyped();
    // The match mode of the typed document; a ticked box without text, or a text longer than the
    // column, is refused.
    int checkedDocumentMode();

    // Refuses the search without a company.
    void requireEmpresa();
    // Shows `text`, moves the focus to `focus` when it can take it, and aborts.
    [[noreturn]] void refuse(const QString& text, QWidget* focus);
    // Shows a field check's warning, empties the description, returns the focus and aborts.
    [[noreturn]] void refuseField(CodeField* field, const QString& text);
    // Opens the current record in `open` (a detail dialog); searches again when it was accepted.
    void openCurrentRecord(const std::function<int(QWidget*, const QVariant&)>& open);

    bool eventFilter(QObject* watched, QEvent* event) override;

    WorkbenchShell& shell_;

    DateRangeFilter* dates_ = nullptr;
    QCheckBox* documentBox_ = nullptr;
    QLabel* documentCaption_ = nullptr;
    QComboBox* documentMode_ = nullptr;
    QLineEdit* documentText_ = nullptr;

private:
    QVBoxLayout* column_ = nullptr;
    QWidget* filters_ = nullptr;
    QVBoxLayout* filterRows_ = nullptr;
    QVBoxLayout* recordButtons_ = nullptr;
    engine::Query* listQuery_ = nullptr;
    ui::DataGrid* listGrid_ = nullptr;
    SelectionBar* listBar_ = nullptr;
    selection::TickedTotals tickedTotals_{selection::TickedTotals::Rule::AdjacentIdsOnce, selection::documentColumns()};
};
