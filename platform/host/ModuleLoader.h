#pragma once

#include <QString>

// The module library, loaded with dlopen, and its entries. An entry that failed
// leaves its message behind; call() turns it into an exception for the host.
class ModuleLoader
{
public:
    explicit ModuleLoader(const QString& path); // throws std::runtime_error
    ~ModuleLoader();                            // unloads; LibExit must have been called
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    void DBSync(void* handle);
    void Ex_F_BloqueioProducao(bool modal);
    void LibExit();

    // The library beside erp-host, else where an installed tree keeps it, else the one this build made.
    static QString defaultPath();

private:
    void check(const char* entry) const;

    void* lib_ = nullptr;
    void (*dbSync_)(int, void*) = nullptr;
    void (*exF_)(int, unsigned char) = nullptr;
    void (*libExit_)() = nullptr;
    const char* (*lastError_)() = nullptr;
};
