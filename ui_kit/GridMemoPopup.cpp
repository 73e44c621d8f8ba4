#include "GridMemoPopup.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ui {

GridMemoPopup::GridMemoPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("memoPopup"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    edit_ = new QPlainTextEdit(this);
    edit_->setReadOnly(true);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(edit_);
}

void GridMemoPopup::showText(const QString& text, const QPoint& globalTopLeft, const QSize& size)
{
    edit_->setPlainText(text);
    resize(size);
    move(globalTopLeft);
    show();
    edit_->setFocus();
}

QString GridMemoPopup::text() const
{
    return edit_->toPlainText();
}

} // namespace ui
