/*
 * Wraps one engine connection for the host. The constructor opens it by URL and throws with the
 * engine's last message on failure; the destructor closes it. Once open, the host sets the
 * session's company and then writes the session rows, each an INSERT with bound text and integer
 * parameters, numbered by the order in which they are written.
 */
#include "HostSession.h"

#include <QByteArray>
#include <QUrl>

#include <stdexcept>
#include <string>

namespace {

// qe_last_error holds this thread's last failure, so it has to be read right after the failing
// call.
[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + qe_last_error());
}

} // namespace

HostSession::HostSession(const QString& url) : url_(url)
{
    if (qe_open_url(url.toUtf8().constData(), &handle_) != 0)
        fail("cannot open the plant database");
}

HostSession::~HostSession()
{
    if (handle_)
        qe_close(handle_);
}

void HostSession::writeRow(const QString& name, const QString& value, int order)
{
    // Every name gets the "*BDE*" prefix; the order goes in as text, since qe_param values are
    // passed in text form.
    const QByteArray n = ("*BDE*" + name).toUtf8(), v = value.toUtf8(), o = QByteArray::number(order);
    const qe_param params[] = {
        {"name", QE_TEXT, n.constData()}, {"c_value", QE_TEXT, v.constData()}, {"n_value", QE_INTEGER, o.constData()}};
    if (qe_execute(handle_,
                   "INSERT INTO quarn.quarn_session (name, c_value, n_value) VALUES (:name, :c_value, :n_value)",
                   params, 3, nullptr) != 0)
        fail("cannot write the session rows");
}

void HostSession::setCompany(int company)
{
    const QByteArray code = QByteArray::number(company);
    const qe_param param{"empresa", QE_INTEGER, code.constData()};
    if (qe_execute(handle_, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(:empresa) FROM DUAL", &param, 1, nullptr) != 0)
        fail("cannot set the session's company");
}

void HostSession::writeSessionRows(int language, int company)
{
    // The server as the engine's driver takes it; a password never goes into these rows.
    const bool sqlite = url_.startsWith(QLatin1String("sqlite:"));
    QUrl server(url_);
    server.setPassword(QString());
    int order = 0;
    writeRow(QStringLiteral("LANGUAGE"), QString::number(language), ++order);
    writeRow(QStringLiteral("DEFAULT COMPANY"), QString::number(company), ++order);
    // mid(7) drops the seven characters of "sqlite:", leaving the file path; any other URL keeps
    // its scheme, host and user but not its password.
    writeRow(QStringLiteral("SERVER NAME"), sqlite ? url_.mid(7) : server.toString(QUrl::FullyEncoded), ++order);
    writeRow(QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT"), ++order);
    writeRow(QStringLiteral("LANGDRIVER"), QStringLiteral("BLLT1PT0"), ++order);
}
