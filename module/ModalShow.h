#pragma once

class QWidget;

namespace module {

// Shows a window application-modal and returns once it is hidden or closed.
void showModal(QWidget* window);

} // namespace module
