#pragma once

#include <QWidget>

#include <functional>

// Acts on the next modal widget once it is shown (polling from a timer), the way
// GUI tests answer dialogs that a call under test opens with exec(). The wait is long
// because a loaded machine may take seconds to show a dialog.
void whenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs = 60000);

// Sends a key press and release to a widget.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

// Types a scan into a widget key by key, as a hand scanner set up as a keyboard does: each
// printable character as its key, each group separator (ASCII 29) as Ctrl+] carrying the text
// "\x1d".
void typeScan(QWidget* target, const QString& scan);

template <typename T>
T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}
