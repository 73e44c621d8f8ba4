#pragma once

#include <QDateTime>
#include <QVariant>

// A date-time read from the inquiry's statements. A computed column (COALESCE, a branch of a
// UNION) reaches SQLite readers as its stored text, "yyyy-MM-dd HH:mm:ss", not as a date.
inline QDateTime dateValue(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        QDateTime d = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return d;
    }
    return v.toDateTime();
}
