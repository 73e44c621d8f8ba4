/*
 * Makes the BLQ code that names a block record on a hold tag, and reads it back from a scan.
 */
#include "HoldTagCode.h"

#include <QRegularExpression>

namespace holdtag {

QString code(qint64 record)
{
    // For example, record 1234 gives BLQ000001234.
    return QStringLiteral("BLQ%1").arg(record, 9, 10, QLatin1Char('0'));
}

std::optional<qint64> recordOf(const QString& scan)
{
    // Surrounding spaces are trimmed; BLQ12345 yields nothing.
    static const QRegularExpression pattern(QStringLiteral("^BLQ(\\d{9})$"));
    const QRegularExpressionMatch m = pattern.match(scan.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

} // namespace holdtag
