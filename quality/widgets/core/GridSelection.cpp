/*
 * Handles a grid's tick column: mass ticking and unticking, three ways of totalling the ticked
 * rows, the rows an operation acts on, the first ticked label whose status refuses a block, and
 * text for the totals. Each routine looks up its columns by name through bind on every call and
 * walks only the rows the model shows. It skips unticked rows. TickedTotals keeps one rule's
 * totals together with the model pointer and that model's shownVersion. While both still match,
 * tick adjusts the kept totals by one row's share. Otherwise recount walks the whole grid again
 * and stores the new pair.
 */
#include "GridSelection.h"

#include <GridFormat.h>
#include <GridModel.h>

#include <cmath>

namespace selection {

namespace {

// A column's value as a whole number: integers as they are, reals truncated, texts parsed, else 0.
qint64 wholeAt(const ui::GridColumnData& d, int row)
{
    // A null cell gives 0 before its kind is looked at, so intAt, realAt and textAt are never
    // asked for a null.
    if (d.isNull(row))
        return 0;
    switch (d.kind()) {
    case ui::CellKind::Integer:
        return d.intAt(row);
    case ui::CellKind::Real:
        // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(std::trunc(d.realAt(row)));
    case ui::CellKind::Text: {
        bool ok = false;
        // Surrounding spaces are dropped before parsing, so " 42 " gives 42. "4.5" or "abc" fail
        // to parse and give 0.
        const qint64 v = QString::fromUtf8(d.textAt(row)).trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    default:
        return 0;
    }
}

// The column data behind the three TotalColumns names. A pointer stays null when the model has no
// column of that name, and every reader then counts that column as 0.
struct Bound
{
    const ui::GridColumnData* id = nullptr;
    const ui::GridColumnData* quantity = nullptr;
    const ui::GridColumnData* weight = nullptr;
};

// Each total binds anew on its own call instead of keeping pointers from an earlier one.
Bound bind(const ui::GridModel& model, const TotalColumns& columns)
{
    Bound b;
    if (const int c = model.columnOf(columns.id); c >= 0)
        b.id = &model.columnData(c);
    if (const int c = model.columnOf(columns.quantity); c >= 0)
        b.quantity = &model.columnData(c);
    if (const int c = model.columnOf(columns.weight); c >= 0)
        b.weight = &model.columnData(c);
    return b;
}

} // namespace

const TotalColumns& labelColumns()
{
    // A function-local static, built on the first call and returned by reference, so a caller may
    // keep the reference.
    static const TotalColumns c{QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("QUANTIDADE_ETIQUETA"),
                                QStringLiteral("PESO")};
    return c;
}

const TotalColumns& documentColumns()
{
    static const TotalColumns c{QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), QStringLiteral("QTDE_ETIQUETAS"),
                                QStringLiteral("PESO_ETIQUETAS")};
    return c;
}

void mark(ui::GridModel& model, Mark how)
{
    // A closed model is left as it is.
    if (!model.isOpen())
        return;
    // The lambda gets each shown row's current tick and returns the new one, so Invert flips row
    // by row.
    model.retickShown([how](int, bool ticked) {
        switch (how) {
        case Mark::Tick:
            return true;
        case Mark::Untick:
            return false;
        case Mark::Invert:
            return !ticked;
        }
        // Reached only for a Mark outside the three enumerators, and then the row keeps its tick.
        return ticked;
    });
}

Mark labelBarMark(int mode)
{
    // Only 1 ticks. 0, 2 and any other number untick.
    return mode == 1 ? Mark::Tick : Mark::Untick;
}

Mark recordBarMark(int mode)
{
    // 0 ticks, 1 unticks, and any other number, 2 or -1 alike, inverts.
    return mode == 0 ? Mark::Tick : mode == 1 ? Mark::Untick : Mark::Invert;
}

Totals tickedTotals(const ui::GridModel& model, const TotalColumns& columns)
{
    Totals t;
    if (!model.isOpen())
        return t;
    const Bound b = bind(model, columns);
    // lastId starts at 0, so a first ticked row whose id is 0 is skipped. With no id column every
    // row's id is 0 and no row counts.
    qint64 lastId = 0;
    model.forEachShown([&](int r) {
        if (!model.isTicked(r))
            return;
        const qint64 id = b.id ? wholeAt(*b.id, r) : 0;
        // Only the id of the last counted row is compared. Ids 5, 5, 7, 5 count the first 5, the 7
        // and the last 5, three rows. Unticked rows in between change nothing.
        if (id == lastId)
            return;
        t.quantity += b.quantity ? wholeAt(*b.quantity, r) : 0;
        t.weight += b.weight ? b.weight->numberAt(r) : 0;
        lastId = id;
    });
    return t;
}

Totals tickedRowTotals(const ui::GridModel& model, const TotalColumns& columns)
{
    Totals t;
    if (!model.isOpen())
        return t;
    const Bound b = bind(model, columns);
    model.forEachShown([&](int r) {
        if (!model.isTicked(r))
            return;
        // Here quantity is the number of ticked shown rows; the quantity column is never read.
        t.quantity += 1;
        t.weight += b.weight ? b.weight->numberAt(r) : 0;
    });
    return t;
}

Totals tickedSums(const ui::GridModel& model, const TotalColumns& columns)
{
    Totals t;
    if (!model.isOpen())
        return t;
    const Bound b = bind(model, columns);
    // The same walk as tickedTotals without the id comparison, so repeated ids each add their
    // share.
    model.forEachShown([&](int r) {
        if (!model.isTicked(r))
            return;
        t.quantity += b.quantity ? wholeAt(*b.quantity, r) : 0;
        t.weight += b.weight ? b.weight->numberAt(r) : 0;
    });
    return t;
}

int tickedCount(const ui::GridModel& model)
{
    int n = 0;
    if (model.isOpen())
        model.forEachShown([&](int r) { n += model.isTicked(r) ? 1 : 0; });
    return n;
}

const Totals& TickedTotals::recount(const ui::GridModel& model)
{
    switch (rule_) {
    case Rule::AdjacentIdsOnce:
        totals_ = tickedTotals(model, columns_);
        break;
    case Rule::Rows:
        totals_ = tickedRowTotals(model, columns_);
        break;
    case Rule::Sums:
        totals_ = tickedSums(model, columns_);
        break;
    }
    // Storing the model and its shownVersion is what lets tick and current trust these totals
    // until either changes.
    model_ = &model;
    version_ = model.shownVersion();
    return totals_;
}

bool TickedTotals::stale(const ui::GridModel& model) const
{
    // A different model, a changed shownVersion or a closed model makes the totals stale. A closed
    // model is always stale, so current recounts it, to zero totals, on every call.
    return model_ != &model || version_ != model.shownVersion() || !model.isOpen();
}

const Totals& TickedTotals::current(const ui::GridModel& model)
{
    // Returns a reference to the member totals, which the next recount or tick overwrites.
    return stale(model) ? recount(model) : totals_;
}

const Totals& TickedTotals::tick(const ui::GridModel& model, int listRow, bool ticked)
{
    // When stale, the full recount already includes the new tick, so no delta is added on top.
    if (stale(model))
        return recount(model);
    const int shown = model.shownRow(listRow);
    // shownRow maps the list row to its shown position, negative when the grid hides it.
    if (shown < 0)
        return totals_; // a row the grid hides counts in none of the totals
    const Bound b = bind(model, columns_);
    // Ticking adds the row's share and unticking takes away the same share. This needs the model
    // to have already applied the tick when tick is called.
    const int sign = ticked ? 1 : -1;
    auto weightOf = [&b](int r) { return b.weight ? b.weight->numberAt(r) : 0.0; };
    auto quantityOf = [&b](int r) { return b.quantity ? wholeAt(*b.quantity, r) : 0; };
    switch (rule_) {
    case Rule::Rows:
        totals_.quantity += sign;
        totals_.weight += sign * weightOf(listRow);
        break;
    case Rule::Sums:
        totals_.quantity += sign * quantityOf(listRow);
        totals_.weight += sign * weightOf(listRow);
        break;
    case Rule::AdjacentIdsOnce: {
        // A ticked row counts when its id differs from the ticked row before it (the first from 0).
        // The row's share and its ticked successor's change, nothing else.
        auto idOf = [&b](int r) { return b.id ? wholeAt(*b.id, r) : 0; };
        // before and after are shown positions of the nearest ticked shown rows on either side,
        // negative when there is none. listRow maps them back to list rows.
        const int before = model.previousTickedShown(shown), after = model.nextTickedShown(shown);
        const qint64 previousId = before >= 0 ? idOf(model.listRow(before)) : 0;
        const qint64 id = idOf(listRow);
        qint64 quantity = 0;
        double weight = 0;
        // The row's own share counts only when its id differs from the ticked row before it, or
        // from 0 when there is none.
        if (id != previousId) {
            quantity += quantityOf(listRow);
            weight += weightOf(listRow);
        }
        if (after >= 0) {
            const int next = model.listRow(after);
            const qint64 nextId = idOf(next);
            // The successor's count with the row present minus its count without it. previous 5,
            // row 7, next 5: (5≠7) − (5≠5) = 1, so the next row gains its share. previous 5, row
            // 5, next 7: 1 − 1 = 0.
            const int change = int(nextId != id) - int(nextId != previousId);
            quantity += change * quantityOf(next);
            weight += change * weightOf(next);
        }
        totals_.quantity += sign * quantity;
        totals_.weight += sign * weight;
        break;
    }
    }
    // Adding and taking away the same weights leaves dust that would show as "-0,000".
    if (std::abs(totals_.weight) < 1e-9)
        totals_.weight = 0;
    return totals_;
}

bool mayBeBlocked(const QString& status)
{
    // Compared without regard to case against three fixed status words. Any other text, an empty
    // one included, gives false.
    return status.compare(QLatin1String("Produzida"), Qt::CaseInsensitive) == 0 ||
           status.compare(QLatin1String("Devolvida"), Qt::CaseInsensitive) == 0 ||
           status.compare(QLatin1String("Recepcionada"), Qt::CaseInsensitive) == 0;
}

QVector<int> actedRows(const ui::GridModel& model)
{
    QVector<int> rows;
    if (!model.isOpen())
        return rows;
    // Walks list order and keeps the ticked rows that are shown, so the result is in list order
    // even after the grid is sorted.
    model.forEachInListOrder([&](int row) {
        if (model.isTicked(row) && model.shownRow(row) >= 0)
            rows.append(row);
    });
    return rows;
}

int firstNotBlockable(const ui::GridModel& model)
{
    // With no STATUS column, status is negative and the first acted row is returned, so no label
    // passes.
    const int status = model.columnOf(QStringLiteral("STATUS"));
    for (int row : actedRows(model))
        if (status < 0 || !mayBeBlocked(model.value(row, status).toString()))
            return row;
    return -1;
}

QString quantityText(qint64 quantity)
{
    // A quantity goes through the two-decimal pattern as a double. Each static format is built on
    // its function's first call.
    static const ui::NumberFormat format(QStringLiteral("###,###,##0.00"));
    return format.toString(double(quantity));
}

QString weightText(double weight)
{
    static const ui::NumberFormat format(QStringLiteral("###,###,##0.000"));
    return format.toString(weight);
}

} // namespace selection
