#pragma once

#include <Connection.h>

#include <QList>
#include <QString>

#include <functional>

namespace plantdb {

// One broken rule of the block data: which rule, the label or record it concerns, and what was found.
struct Violation
{
    QString rule;
    QString subject; // "label 123", "record 45", "history row 678"
    QString detail;
    QString line() const { return rule + QStringLiteral(": ") + subject + QStringLiteral(": ") + detail; }
};

// The invariants that the block, unblock and release writes keep, read from a plant as it stands.
// A plant that passes has no half-written act: each label's flag agrees with its latest history row,
// flags and history rows change together, and every record is whole.
class PlantCheck
{
public:
    using Report = std::function<void(const Violation&)>;

    struct Rule
    {
        const char* name;
        const char* description;
    };
    static QList<Rule> rules();

    // Reports each violation as it is read and returns their number. Reads in one snapshot where
    // the backend gives one, so a check beside running writers sees one moment.
    static qint64 run(engine::Connection& c, const Report& report);
    static QList<Violation> violations(engine::Connection& c);
};

} // namespace plantdb
