/*
 * Builds one code filter row (caption, edit, lookup button and a description label that takes the
 * spare width) and turns the edit's key and focus events into the owner's actions. The kind chosen
 * in the constructor never changes; number() recovers it by casting, and value, setValue and
 * eventFilter branch on it. F3 runs the handler given to setF3Handler or clicks the lookup button.
 */
#include "CodeField.h"

#include "WorkbenchWidgets.h"

#include <TNumEdit.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

CodeField::CodeField(const QString& caption, const Names& names, const QString& emptyCaption, QWidget* parent,
                     Kind kind, int editWidth)
    : QWidget(parent), emptyCaption_(emptyCaption)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    caption_ = wb::caption(caption, this, names.caption);
    h->addWidget(caption_);
    if (kind == Kind::Number) {
        edit_ = wb::codeEdit(names.edit, this, editWidth);
        // codeEdit's TNumEdit is stored in the QLineEdit pointer, so the cast back is needed to
        // forward its own exited signal as this field's exited().
        connect(static_cast<TNumEdit*>(edit_), &TNumEdit::exited, this, &CodeField::exited);
    } else {
        edit_ = new QLineEdit(this);
        edit_->setObjectName(names.edit);
        edit_->setFixedWidth(editWidth);
    }
    // Installed for both kinds, so F3 is caught in a text edit as well as a number edit.
    edit_->installEventFilter(this);
    h->addWidget(edit_);
    button_ = wb::lookupButton(names.button, this);
    h->addWidget(button_);
    description_ = wb::descriptionLabel(names.description, emptyCaption, this);
    h->addWidget(description_, 1);
}

TNumEdit* CodeField::number() const
{
    return qobject_cast<TNumEdit*>(edit_);
}

void CodeField::setCaptionWidth(int width)
{
    caption_->setFixedWidth(width);
}

qint64 CodeField::value() const
{
    if (const TNumEdit* n = number())
        return qint64(n->value());
    // toLongLong gives 0 for empty or non-numeric text, so "abc" reads as 0, the same as an empty
    // field.
    return edit_->text().trimmed().toLongLong();
}

void CodeField::setValue(qint64 value, bool runExit)
{
    // 0 empties the edit instead of showing "0", which value() then reads back as 0.
    if (value == 0)
        edit_->clear();
    else
        edit_->setText(QString::number(value));
    if (runExit)
        emit exited();
}

void CodeField::showEmpty()
{
    description_->setText(emptyCaption_);
}

bool CodeField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            if (f3_)
                f3_();
            else
                button_->click();
            // Returning true consumes F3, so the edit itself never sees it.
            return true;
        }
        // A number edit reports its own exit; a text edit is left when it loses the focus.
        if (!number() && wb::leavesField(event))
            emit exited();
    }
    return QWidget::eventFilter(watched, event);
}
