#pragma once

#include <QString>

// The built module library, loaded with dlopen as a host loads it, and its entries.
class ModuleLibrary
{
public:
    ModuleLibrary();
    ~ModuleLibrary(); // LibExit (unless called) and unload
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    QString loadError() const { return loadError_; }

    // Each returns the entry's failure text, empty when it succeeded.
    QString DBSync(void* handle);
    QString Ex_F_BloqueioProducao(unsigned char modal);
    QString LibExit();
    void setLocalClock(long long (*now)());

private:
    QString lastError() const;

    void* handle_ = nullptr;
    QString loadError_;
    bool exited_ = false;
    void (*dbSync_)(int, void*) = nullptr;
    void (*exF_)(int, unsigned char) = nullptr;
    void (*libExit_)() = nullptr;
    const char* (*lastError_)() = nullptr;
    void (*setClock_)(long long (*)()) = nullptr;
};
