#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Why a ticked date range cannot be searched: a missing first or last day, or a first day after the
// last; nothing when both are given in order. `name` names the range in the text ("Data Bloqueio").
struct DateRangeRefusal
{
    enum class Edge { From, To }; // the date the user must correct
    QString text;
    Edge edge = Edge::From;
};
std::optional<DateRangeRefusal> dateRangeRefusal(const QString& name, const QDate& from, const QDate& to);
