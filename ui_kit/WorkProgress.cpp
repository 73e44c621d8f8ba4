#include "WorkProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ui {

WorkProgress::WorkProgress(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Pnl_Progresso"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1)); // the tooltip yellow of the era's grids
    setPalette(p);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Lbl_Progresso"));
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("B_CancelarProgresso"));
    // A click must not move the focus: leaving a field may run its check, which needs the database.
    cancel_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(label_, 1);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &WorkProgress::cancelRequested);
    hide();
}

void WorkProgress::setText(const QString& text)
{
    label_->setText(text);
}

QString WorkProgress::text() const
{
    return label_->text();
}

} // namespace ui
