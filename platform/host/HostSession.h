#pragma once

#include <qe_engine.h>

#include <QString>

// The host's connection to the plant database, opened through the engine's C API,
// and the session rows it leaves for the module before each DBSync.
class HostSession
{
public:
    explicit HostSession(const QString& url); // throws std::runtime_error
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    void* handle() const { return handle_; }
    // The session's current company, as an ERP sets it at login.
    void setCompany(int company);
    // LANGUAGE, DEFAULT COMPANY and the driver options, as bound values.
    void writeSessionRows(int language, int company);

private:
    void writeRow(const QString& name, const QString& value, int order);

    QString url_;
    qe_connection* handle_ = nullptr;
};
