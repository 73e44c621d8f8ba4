#pragma once

#include <QString>

// The module's short date format, whatever the machine's regional settings: every date
// written into a message or a filter, and every date field without a format of its own.
inline QString formatoDataCurta()
{
    return QStringLiteral("dd/MM/yyyy");
}
