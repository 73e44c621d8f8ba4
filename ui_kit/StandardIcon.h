#pragma once

#include <QIcon>
#include <QStyle>

namespace ui {

// The style's standard icon, read once per style and kept: a style reads its icons from their
// image files on every call, which made creating a window with a few toolbar buttons slow.
QIcon standardIcon(const QStyle* style, QStyle::StandardPixmap which);

} // namespace ui
