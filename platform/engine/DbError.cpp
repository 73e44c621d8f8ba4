#include "DbError.h"

namespace engine {

DbError::DbError(const QString& message, const QString& code, const QString& detail)
    : std::runtime_error(message.toStdString()), message_(message), code_(code), detail_(detail)
{
}

bool DbError::connectionLost() const
{
    // SQLSTATE class 08 (connection exception) and the server's own shutdown codes.
    return code_.startsWith(QLatin1String("08")) || code_ == QLatin1String("57P01") ||
           code_ == QLatin1String("57P02") || code_ == QLatin1String("57P03");
}

bool DbError::cancelled() const
{
    // PostgreSQL's query_canceled; SQLite's SQLITE_INTERRUPT (9).
    return code_ == QLatin1String("57014") || code_ == QLatin1String("9");
}

} // namespace engine
