#pragma once

#include <QString>

#include <stdexcept>

namespace session {

// An error the module raises with its own Portuguese text, shown as it is.
class ModuleError : public std::runtime_error
{
public:
    explicit ModuleError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace session
