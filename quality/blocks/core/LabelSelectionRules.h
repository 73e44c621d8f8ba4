#pragma once

#include "BlockOperation.h"

#include <QString>

namespace ui {
class GridModel;
}

namespace labelrules {

// The rule the ticked labels of a label grid break for this operation, as the warning that says
// so; empty when none. Only the rows the grid shows count.
QString selectionRefusal(const ui::GridModel& model, BlockOperation operation);

} // namespace labelrules
