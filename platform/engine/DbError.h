#pragma once

#include <QString>
#include <stdexcept>

namespace engine {

// A failed database operation. `code` is the backend's own code (SQLSTATE on
// PostgreSQL, the extended result code on SQLite, empty for engine errors);
// `message` is the backend's text, handed unchanged to the error dialog.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, const QString& code = {}, const QString& detail = {});

    const QString& message() const { return message_; }
    const QString& code() const { return code_; }
    const QString& detail() const { return detail_; }
    // The server or the link to it went away (restart, shutdown, terminated session):
    // the statement did not complete and the connection is unusable.
    bool connectionLost() const;
    // The statement was stopped on request (Connection::cancel).
    bool cancelled() const;

private:
    QString message_;
    QString code_;
    QString detail_;
};

} // namespace engine
