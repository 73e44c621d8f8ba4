#pragma once

#include <QDate>

// A filter over whole days: from the first day's midnight up to the midnight after the last day,
// so a time of 23:59:59 on the last day is inside.
struct DayRange
{
    bool on = false;
    QDate first;
    QDate last;

    QDate begin() const { return first; }
    QDate end() const { return last.addDays(1); } // exclusive
};
