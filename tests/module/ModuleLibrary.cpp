#include "ModuleLibrary.h"

#include <dlfcn.h>

namespace {

template <typename F> void resolve(void* lib, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(lib, name));
}

} // namespace

ModuleLibrary::ModuleLibrary()
{
    handle_ = dlopen(QC_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        loadError_ = QString::fromLocal8Bit(dlerror());
        return;
    }
    resolve(handle_, "DBSync", dbSync_);
    resolve(handle_, "Ex_F_BloqueioProducao", exF_);
    resolve(handle_, "LibExit", libExit_);
    resolve(handle_, "bloqueio_producao_last_error", lastError_);
    resolve(handle_, "bloqueio_producao_set_local_clock", setClock_);
    if (!dbSync_ || !exF_ || !libExit_ || !lastError_ || !setClock_) {
        loadError_ = QStringLiteral("an entry is missing");
        dlclose(handle_);
        handle_ = nullptr;
    }
}

ModuleLibrary::~ModuleLibrary()
{
    if (!handle_)
        return;
    if (!exited_)
        LibExit();
    dlclose(handle_);
}

QString ModuleLibrary::lastError() const
{
    return QString::fromUtf8(lastError_());
}

QString ModuleLibrary::DBSync(void* handle)
{
    dbSync_(0, handle);
    return lastError();
}

QString ModuleLibrary::Ex_F_BloqueioProducao(unsigned char modal)
{
    exF_(0, modal);
    return lastError();
}

QString ModuleLibrary::LibExit()
{
    exited_ = true;
    libExit_();
    return lastError();
}

void ModuleLibrary::setLocalClock(long long (*now)())
{
    setClock_(now);
}
