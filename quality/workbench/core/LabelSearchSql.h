#pragma once

#include <QString>
#include <QStringList>

// The label list of the workbench: one statement whose optional predicate blocks are switched
// on and off by AlternarFiltrosSQL, so the database plans only the filters in use.
namespace labelsearch {

// The list is read in two statements on one snapshot. The first gives the first `firstRows` rows
// and streams from its first row. When there are more, the whole statement, which counts each box's
// labels in one pass, gives the rest: its own first `firstRows` rows are those already read and
// are skipped (cheaper than an OFFSET, which makes SQLite sort through a bounded queue).
constexpr qsizetype firstRows = 1000;

// Each with every optional block switched on.
const QString& statement();
const QString& firstRowsStatement();
// The tags of the 25 optional blocks.
const QStringList& blockTags();

} // namespace labelsearch
