#pragma once

#include <QWidget>

#include <functional>

namespace ui {
class DataGrid;
}

// Acts on the next modal widget once it is shown (polling from a timer), the way
// GUI tests answer dialogs that a call under test opens with exec(). The wait is long
// because a loaded machine may take seconds to show a dialog.
void whenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs = 60000);

// Sends a key press and release to a widget.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

// Ticks or unticks a shown row of a grid as a user does: a click on one of the row's cells, then
// the space bar.
void toggleTick(ui::DataGrid* grid, int shownRow);
// Narrows a grid to the rows whose `field` shows `value`, as a user does: a right click on the
// column's header opens its menu, then the keyboard goes to "Filtrar" and to the value.
void filterByHeader(ui::DataGrid* grid, const QString& field, const QString& value);
// Types a scan into a widget key by key, as a hand scanner set up as a keyboard does: each
// printable character as its key, each group separator (ASCII 29) as Ctrl+] carrying the text
// "\x1d".
void typeScan(QWidget* target, const QString& scan);

template <typename T>
T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}
