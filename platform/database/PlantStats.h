#pragma once

#include <Connection.h>

#include <QList>
#include <QPair>
#include <QString>

namespace plantdb {

// What a plant holds: rows per table and labels per situation text.
class PlantStats
{
public:
    using Counts = QList<QPair<QString, qint64>>;

    static Counts tableRows(engine::Connection& c);
    // Labels by the situation text the module's lists show; the empty text is "".
    static Counts labelSituations(engine::Connection& c);
    // Occurrence reports by kind, orders by their number of reports, return block records by
    // situation and release result.
    static Counts returns(engine::Connection& c);
    // All three, as the lines `qc-plant stats` prints.
    static QString report(engine::Connection& c);

    // The situation expression of the label lists, over a label aliased LE.
    static const char* situationSql();
};

} // namespace plantdb
