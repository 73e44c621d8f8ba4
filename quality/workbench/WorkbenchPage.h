#pragma once

#include <BlockOperation.h>
#include <GridSelection.h>

#include <QVector>
#include <QWidget>

namespace ui {
class DataGrid;
}

// What a page of the workbench needs from the window around it: the company filter, the
// company's return-blocking switch, the window's search, and one focus rule for all fields.
class WorkbenchShell
{
public:
    virtual ~WorkbenchShell() = default;

    virtual qint64 codigoEmpresa() const = 0;
    // Writes the company field and runs its check, as leaving the field does.
    virtual void setEmpresa(qint64 code) = 0;
    virtual void focusEmpresa() = 0;
    virtual int ativaBloqueioDevolucao() const = 0;
    // The company of the lowest-numbered active line; narrows some lookups (0 = none).
    virtual qint64 empresaCorrenteLinhas() const = 0;
    // "Localizar": closes every list and opens the active page's.
    virtual void searchAgain() = 0;
    // Moves the focus back to a refused field. While it moves, exits of other fields must not run
    // their checks (refocusing() is true), or two refused fields would pull the focus forever.
    virtual void focusBack(QWidget* field) = 0;
    virtual bool refocusing() const = 0;
};

// Which toolbar buttons the page's list allows.
struct ToolbarState
{
    bool bloquear = false;
    bool desbloquear = false;
    bool consultaEtiqueta = false;
};

// One page of the workbench: its filters, its list and what the toolbar's actions act on.
// Contract: search() opens the list from the filters, or shows why not and aborts silently
// (ui::Abort) with the list closed; closeList() empties the grid, drops its ticks, resets the
// totals to "0,00"/"0,000" and disables what needs rows; the toolbar reads toolbarState() after
// every toolbarStateChanged().
class WorkbenchPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void search() = 0;
    virtual void closeList() = 0;
    // "Limpar Filtros" on this page; the list closes.
    virtual void clearFilters() = 0;
    virtual ui::DataGrid* grid() const = 0;
    // What the toolbar's block and unblock act on with this page's ticked ids.
    virtual BlockTarget blockTarget() const = 0;
    virtual QVector<qint64> tickedIds() const = 0;
    // The document number the block dialog shows when one row is ticked; empty when none.
    virtual QString currentDocument() const { return {}; }
    virtual ToolbarState toolbarState() const { return state_; }
    // Colours the page's inputs by their enabled state (show sequence).
    virtual void colourInputs() {}
    // Shows the totals of the ticked rows (CalcularTotaisSelecao): kept up to date tick by tick,
    // counted again once the shown rows or their ticks changed in bulk.
    virtual void updateTotals() = 0;

    bool holdsRows() const;
    int tickedCount() const;

signals:
    void toolbarStateChanged();
    // The user ticked or unticked one row; the window shows the page's totals.
    void rowTicked();

protected:
    // The shared selection routines: tick, untick or invert the shown rows, ending on the last one.
    void markShown(selection::Mark how);
    // The ids of the ticked rows as the grid shows them.
    QVector<qint64> tickedShownIds(const QString& idField) const;
    // Exports the grid to a spreadsheet without its tick column, which is shown again afterwards.
    void exportGrid();

    void setToolbarState(const ToolbarState& state)
    {
        state_ = state;
        emit toolbarStateChanged();
    }

private:
    ToolbarState state_;
};
