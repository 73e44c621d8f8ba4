#include "DbError.h"

namespace engine {

DbError::DbError(const QString& message, const QString& code, const QString& detail)
    : std::runtime_error(message.toStdString()), message_(message), code_(code), detail_(detail)
{
}

} // namespace engine
