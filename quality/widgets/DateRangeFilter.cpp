/*
 * One date filter: a check box whose tick is the only switch, its caption and two masked date
 * edits. switchTo decides what the edits hold and whether they are enabled. clicked() is forwarded
 * so the owner can choose the fill, and range() and refusal() read the edits afterwards.
 */
#include "DateRangeFilter.h"

#include "MaskedDateEdit.h"
#include "WorkbenchWidgets.h"

#include <DateRangeCheck.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

DateRangeFilter::DateRangeFilter(const QString& caption, const Names& names, QWidget* parent) : QWidget(parent)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    box_ = new QCheckBox(this);
    box_->setObjectName(names.box);
    caption_ = wb::caption(caption, this, names.caption);
    from_ = new MaskedDateEdit(names.from, this);
    to_ = new MaskedDateEdit(names.to, this);
    // Disabled from the start to match the unticked box.
    from_->setEnabled(false);
    to_->setEnabled(false);
    h->addWidget(box_);
    h->addWidget(caption_);
    h->addWidget(from_);
    h->addWidget(wb::caption(QStringLiteral("a"), this));
    h->addWidget(to_);
    // click() on the box emits QCheckBox::clicked, so a click on the caption also emits this
    // filter's clicked().
    wb::clickThrough(caption_, box_);
    connect(box_, &QCheckBox::clicked, this, &DateRangeFilter::clicked);
}

bool DateRangeFilter::isChecked() const
{
    return box_->isChecked();
}

void DateRangeFilter::switchTo(bool on, const QDate& fill)
{
    // Clearing first means an invalid fill leaves both edits blank instead of keeping the last
    // dates.
    from_->clear();
    to_->clear();
    if (on && fill.isValid()) {
        from_->setDate(fill);
        to_->setDate(fill);
    }
    from_->setEnabled(on);
    to_->setEnabled(on);
    // Must follow the enabled change, since colourByState reads isEnabled.
    colourInputs();
}

void DateRangeFilter::reset()
{
    // setChecked emits no clicked, so reset does not notify the owner.
    box_->setChecked(false);
    switchTo(false);
}

void DateRangeFilter::colourInputs()
{
    wb::colourByState(from_);
    wb::colourByState(to_);
}

DayRange DateRangeFilter::range() const
{
    DayRange r;
    r.on = box_->isChecked();
    r.first = from_->date();
    // Both dates are read even when the box is unticked; only `on` tells the reader to ignore
    // them.
    r.last = to_->date();
    return r;
}

std::optional<DateRangeFilter::Refusal> DateRangeFilter::refusal(const QString& name) const
{
    if (!box_->isChecked())
        return std::nullopt;
    const std::optional<DateRangeRefusal> r = dateRangeRefusal(name, from_->date(), to_->date());
    if (!r)
        return std::nullopt;
    // The edge picks the edit to return: a missing first date returns from_, a missing or earlier
    // last date returns to_.
    return Refusal{r->text, r->edge == DateRangeRefusal::Edge::From ? from_ : to_};
}
