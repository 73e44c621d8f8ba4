#pragma once

#include <QString>
#include <QVector>

namespace ui {
class GridModel;
}

// The sums under a recall's list: boxes and weight by situation and by client, and what of it
// is still in stock (what "Bloquear Todos" would hold).
namespace recalltotals {

struct Line
{
    QString name;
    qint64 etiquetas = 0;
    double peso = 0;
};

struct Totals
{
    QVector<Line> bySituation; // heaviest first; a box without situation under "Sem situação"
    QVector<Line> byClient;    // heaviest first; boxes not shipped to a client under "Sem cliente"
    Line all;
    Line inStock; // boxes a block may still hold
};

// Over every row loaded, whatever a grid filter hides: a recall answers for all it found.
Totals of(const ui::GridModel& model);

// Ids of the rows still in stock and not blocked, in list order.
QVector<qint64> inStockIds(const ui::GridModel& model);

} // namespace recalltotals
