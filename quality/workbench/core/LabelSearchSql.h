#pragma once

#include <QString>
#include <QStringList>

// The label list of the workbench: one statement whose optional predicate blocks are switched
// on and off by AlternarFiltrosSQL, so the database plans only the filters in use.
namespace labelsearch {

// The list is read in two statements on one snapshot: the first `firstRows` rows, then the rest.
// The first statement streams from its first row; the rest is the whole statement, which counts
// each box's labels in one pass, past the rows already read. Together they give the whole
// statement's rows in its order.
constexpr qsizetype firstRows = 1000;

// Each with every optional block switched on.
const QString& statement();
const QString& firstRowsStatement();
const QString& restStatement();
// The tags of the 25 optional blocks.
const QStringList& blockTags();

} // namespace labelsearch
