#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

enum class MessageKind { Warning, Error, Confirmation, Information };

// The module's message boxes: warning (OK), error (OK), confirmation (Sim/Não),
// information (OK), with Portuguese buttons. Returns the button pressed.
QMessageBox::StandardButton showMessage(MessageKind kind, const QString& text, QWidget* parent = nullptr);

inline void warning(const QString& text, QWidget* parent = nullptr)
{
    showMessage(MessageKind::Warning, text, parent);
}
inline void error(const QString& text, QWidget* parent = nullptr)
{
    showMessage(MessageKind::Error, text, parent);
}
inline void information(const QString& text, QWidget* parent = nullptr)
{
    showMessage(MessageKind::Information, text, parent);
}
// True when the user answers "Sim".
inline bool confirm(const QString& text, QWidget* parent = nullptr)
{
    return showMessage(MessageKind::Confirmation, text, parent) == QMessageBox::Yes;
}

// Tests may answer messages without a dialog: the hook sees each message and returns the button.
using MessageHook = std::function<QMessageBox::StandardButton(MessageKind, const QString&)>;
void setMessageHook(MessageHook hook);

} // namespace ui
