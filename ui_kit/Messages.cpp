#include "Messages.h"

#include <QAbstractButton>
#include <QApplication>

namespace ui {

namespace {

MessageHook& hook()
{
    static MessageHook h;
    return h;
}

} // namespace

void setMessageHook(MessageHook h)
{
    hook() = std::move(h);
}

QMessageBox::StandardButton showMessage(MessageKind kind, const QString& text, QWidget* parent)
{
    if (hook())
        return hook()(kind, text);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageDialog"));
    box.setText(text);
    switch (kind) {
    case MessageKind::Warning:
        box.setWindowTitle(QStringLiteral("Aviso"));
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setWindowTitle(QStringLiteral("Erro"));
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Confirmation:
        box.setWindowTitle(QStringLiteral("Confirmação"));
        box.setIcon(QMessageBox::Question);
        break;
    case MessageKind::Information:
        box.setWindowTitle(QStringLiteral("Informação"));
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (kind == MessageKind::Confirmation) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    }
    return QMessageBox::StandardButton(box.exec());
}

} // namespace ui
