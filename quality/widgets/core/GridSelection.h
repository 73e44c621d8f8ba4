#pragma once

#include <QString>
#include <QVector>

namespace ui {
class GridModel;
}

// The tick column's mass operations and the totals of the ticked rows, shared by the
// workbench's three grids. Every routine walks the rows as the grid shows them, so rows
// hidden by a grid filter are never ticked, counted or checked.
namespace selection {

// The columns a grid's totals read.
struct TotalColumns
{
    QString id;
    QString quantity;
    QString weight;
};
const TotalColumns& labelColumns();    // labels tab
const TotalColumns& documentColumns(); // documents and returns tabs

struct Totals
{
    qint64 quantity = 0;
    double weight = 0;
};

enum class Mark { Tick, Untick, Invert };
void mark(ui::GridModel& model, Mark how);
// The bars' mode numbers. The labels bar: 1 ticks, any other unticks.
Mark labelBarMark(int mode);
// The documents and returns bars and a return's labels: 0 ticks, 1 unticks, any other inverts.
Mark recordBarMark(int mode);

// Ticked rows, each adding its quantity (as an integer) and weight, except a row whose id equals
// the id of the row counted just before it: two adjacent ticked rows of one id count once.
Totals tickedTotals(const ui::GridModel& model, const TotalColumns& columns);
// Ticked rows, each counting 1 and its weight, with no comparison of ids.
Totals tickedRowTotals(const ui::GridModel& model, const TotalColumns& columns);
// Ticked rows, each adding its quantity (as an integer) and weight, with no comparison of ids.
Totals tickedSums(const ui::GridModel& model, const TotalColumns& columns);

int tickedCount(const ui::GridModel& model);

// One of the three totals above kept up to date tick by tick: a single tick costs its own row and,
// under the ids rule, the ticked rows either side of it; a new list, a sort, a filter or a mass
// change is counted again in full.
class TickedTotals
{
public:
    enum class Rule { AdjacentIdsOnce, Rows, Sums }; // tickedTotals, tickedRowTotals, tickedSums
    TickedTotals(Rule rule, const TotalColumns& columns) : rule_(rule), columns_(columns) {}

    const Totals& recount(const ui::GridModel& model);
    // After the model ticked or unticked one row.
    const Totals& tick(const ui::GridModel& model, int listRow, bool ticked);
    // The totals of the model as it stands: those kept tick by tick while its shown rows are still the
    // ones last counted, else counted again.
    const Totals& current(const ui::GridModel& model);
    const Totals& totals() const { return totals_; }

private:
    bool stale(const ui::GridModel& model) const;

    Rule rule_;
    TotalColumns columns_;
    Totals totals_;
    const ui::GridModel* model_ = nullptr;
    quint64 version_ = 0;
};

// Whether a label of this status may be blocked: "Produzida", "Devolvida" or "Recepcionada", without
// regard to case; the boxes still in stock.
bool mayBeBlocked(const QString& status);

// The rows an operation on the ticked rows acts on, in list order: the ticked rows the grid shows.
// A ticked row that a grid filter hides takes no part, as it takes no part in the checks and the
// totals, so what is written is what the user was shown and told.
QVector<int> actedRows(const ui::GridModel& model);

// The list row of the first acted-on label (see actedRows), in list order, whose status is none of
// those a label may be blocked from ("Produzida", "Devolvida", "Recepcionada", without regard to
// case); -1 when every one may be blocked.
int firstNotBlockable(const ui::GridModel& model);

QString quantityText(qint64 quantity); // "###,###,##0.00"
QString weightText(double weight);     // "###,###,##0.000"

} // namespace selection
