/*
 * One radio button per item, laid out in a grid with the given number of columns. Each button's id
 * is its item index, so the button group maps a choice to its index and back.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName + QString::number(i));
        buttons_->addButton(b, i);
        // Fills row by row: with 3 columns, item 4 goes to row 1, column 1.
        grid->addWidget(b, i / columns, i % columns);
    }
    // The first item starts chosen; with no items there is no button 0, nothing is checked and
    // itemIndex() gives -1.
    setItemIndex(0);
    // Only user clicks reach idClicked, so setItemIndex emits no clicked().
    connect(buttons_, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
}

int RadioGroup::itemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = buttons_->button(index))
        b->setChecked(true);
}

int RadioGroup::count() const
{
    return int(buttons_->buttons().size());
}
