/*
 * Builders for the workbench's small controls, plus event helpers. Each builder creates a widget
 * with the given parent, so Qt frees it together with that parent. ClickThrough, owned by a
 * caption, forwards the caption's left clicks to a button. paintInput and colourByState set an
 * input's base colour, and leavesField decides from a focus-out reason whether the user really
 * left a field.
 */
#include "WorkbenchWidgets.h"

#include <StandardIcon.h>
#include <TNumEdit.h>

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

namespace wb {

namespace {

class ClickThrough : public QObject
{
public:
    // Parented to the caption, so the filter is deleted with it; the button is only pointed to,
    // not owned.
    ClickThrough(QLabel* caption, QAbstractButton* button) : QObject(caption), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The click fires on release, as for a real button. A disabled button is skipped, so a
        // disabled check box cannot be ticked through its caption.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && button_->isEnabled()) {
            button_->click();
            // Consumed, so the label does not handle the click as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* button_;
};

} // namespace

void clickThrough(QLabel* caption, QAbstractButton* button)
{
    caption->installEventFilter(new ClickThrough(caption, button));
    caption->setCursor(Qt::PointingHandCursor);
}

QLabel* descriptionLabel(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    l->setMinimumWidth(160);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent, const QString& objectName)
{
    auto* l = new QLabel(text, parent);
    // An empty name leaves the label's objectName unset.
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

QToolButton* lookupButton(const QString& objectName, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Pesquisar (F3)"));
    b->setAutoRaise(true);
    b->setFixedSize(22, 21);
    // NoFocus keeps focus in the code edit when the button is clicked, so the click does not make
    // the edit emit exited() by losing focus.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TNumEdit* codeEdit(const QString& objectName, QWidget* parent, int width, bool separator)
{
    auto* e = new TNumEdit(parent);
    e->setObjectName(objectName);
    e->setDecimals(0);
    e->setShowSeparator(separator);
    e->setFixedWidth(width);
    return e;
}

QToolButton* barButton(const QString& objectName, const QString& hint, const QString& iconName, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setText(hint);
    // Falls back to the style's standard apply icon when the theme has no such icon. parent must
    // not be null, because its style is read here.
    b->setIcon(QIcon::fromTheme(iconName, ui::standardIcon(parent->style(), QStyle::SP_DialogApplyButton)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFixedHeight(28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* detailsButton(const QString& objectName, QWidget* parent)
{
    // Starts as a bar button and is then reduced to an icon-only 28×28 square.
    auto* b = barButton(objectName, QStringLiteral("Detalhes do Bloqueio"), QStringLiteral("dialog-information"), parent);
    b->setText(QString());
    b->setFixedSize(28, 28);
    b->setEnabled(false);
    return b;
}

void totalsPanel(QHBoxLayout* bar, const QString& quantityCaption, const QString& quantityName,
                 const QString& weightName, QWidget* parent, QLabel** quantity, QLabel** weight)
{
    // The stretch pushes the captions and values to the right edge of the bar.
    bar->addStretch(1);
    bar->addWidget(caption(quantityCaption, parent));
    *quantity = descriptionLabel(quantityName, QStringLiteral("0,00"), parent);
    (*quantity)->setMinimumWidth(90);
    (*quantity)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(*quantity);
    bar->addSpacing(16);
    bar->addWidget(caption(QStringLiteral("Peso Selecionado"), parent));
    *weight = descriptionLabel(weightName, QStringLiteral("0,000"), parent);
    (*weight)->setMinimumWidth(110);
    (*weight)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(*weight);
}

void paintInput(QWidget* input, bool editable)
{
    QPalette p = input->palette();
    const QColor face = p.color(QPalette::Active, QPalette::Button);
    // Editable inputs get white; the others get the Active button-face colour. It is set in all
    // three colour groups, so a disabled input shows the same face colour and not Qt's disabled
    // base.
    const QColor background = editable ? QColor(Qt::white) : face;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, background);
    input->setPalette(p);
}

bool leavesField(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    // Excluding these two reasons means a message box or menu taking the focus is no exit. Tab or
    // a mouse click on another control still counts.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void colourByState(QWidget* input)
{
    // Enabled inputs are painted white, disabled ones in the button-face colour.
    paintInput(input, input->isEnabled());
}

} // namespace wb
