/*
 * Checks the range in a fixed order: a missing first date, then a missing last date, then a first
 * date after the last. The first failing check gives the text and the edge to correct.
 */
#include "DateRangeCheck.h"

std::optional<DateRangeRefusal> dateRangeRefusal(const QString& name, const QDate& from, const QDate& to)
{
    using Edge = DateRangeRefusal::Edge;
    if (!from.isValid())
        return DateRangeRefusal{
            QStringLiteral("ATENÇÃO! É necessário informar a %1 Inicial. Por favor verifique.").arg(name), Edge::From};
    if (!to.isValid())
        return DateRangeRefusal{
            QStringLiteral("ATENÇÃO! É necessário informar a %1 Final. Por favor verifique.").arg(name), Edge::To};
    // Equal dates pass, so a one-day range such as 05/03/2024 to 05/03/2024 is accepted.
    if (from > to)
        return DateRangeRefusal{
            QStringLiteral("ATENÇÃO! A %1 Final deverá ser maior ou igual a %1 Inicial. Por favor verifique.")
                .arg(name),
            Edge::To};
    return std::nullopt;
}
