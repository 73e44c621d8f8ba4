#pragma once

#include <QString>
#include <QStringList>

// The label list of the workbench: one statement whose optional predicate blocks are switched
// on and off by AlternarFiltrosSQL, so the database plans only the filters in use.
namespace labelsearch {

// The statement with every optional block switched on.
const QString& statement();
// The tags of the 25 optional blocks.
const QStringList& blockTags();

} // namespace labelsearch
