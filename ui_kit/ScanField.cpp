#include "ScanField.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

void ScanField::install(QLineEdit* edit)
{
    edit->installEventFilter(new ScanField(edit));
}

bool ScanField::isGroupSeparator(const QKeyEvent& key)
{
    if (key.text() == QLatin1String("\x1d"))
        return true;
    return key.key() == Qt::Key_BracketRight && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool ScanField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || edit->isReadOnly() || !edit->isEnabled() || !isGroupSeparator(*static_cast<QKeyEvent*>(event)))
        return false;
    event->accept();
    // The key belongs to the field, not to a shortcut of the window.
    if (event->type() == QEvent::KeyPress)
        edit->insert(QString(QChar(separatorMark)));
    return true;
}

} // namespace ui
