#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace ui {

// An error the module raises with its own Portuguese text, shown as it is.
class ModuleError : public std::exception
{
public:
    explicit ModuleError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace ui
