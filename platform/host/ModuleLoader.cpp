/*
 * Loads the module library and binds its four entries by name; if any is missing, the constructor
 * unloads the library and rethrows. Each wrapper calls its entry, then asks the module's
 * last-error entry and throws if a message was left, so each failure reaches the host as an
 * exception naming the entry.
 */
#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace {

template <typename F> void resolve(void* lib, const char* name, F& fn)
{
    // dlsym returns null for a name the library does not export.
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn)
        throw std::runtime_error(std::string("the module has no entry ") + name);
}

} // namespace

ModuleLoader::ModuleLoader(const QString& path)
{
    // RTLD_NOW makes unresolved symbols fail here rather than on first call; RTLD_LOCAL keeps the
    // library's symbols from later lookups.
    lib_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_)
        throw std::runtime_error(dlerror());
    try {
        resolve(lib_, "DBSync", dbSync_);
        resolve(lib_, "Ex_F_BloqueioProducao", exF_);
        resolve(lib_, "LibExit", libExit_);
        resolve(lib_, "bloqueio_producao_last_error", lastError_);
    } catch (...) {
        dlclose(lib_);
        throw;
    }
    // A message the module left while loading fails the constructor.
    check("module start");
}

ModuleLoader::~ModuleLoader()
{
    dlclose(lib_);
}

QString ModuleLoader::defaultPath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(QStringLiteral("libbloqueio_producao.so")), here.filePath(QStringLiteral(QC_INSTALLED_MODULE))})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return QStringLiteral(QC_BUILT_MODULE);
}

void ModuleLoader::check(const char* entry) const
{
    const std::string error = lastError_();
    if (!error.empty())
        throw std::runtime_error(std::string(entry) + ": " + error);
}

void ModuleLoader::DBSync(void* handle)
{
    dbSync_(0, handle);
    check("DBSync");
}

void ModuleLoader::Ex_F_BloqueioProducao(bool modal)
{
    exF_(0, modal ? 1 : 0);
    check("Ex_F_BloqueioProducao");
}

void ModuleLoader::LibExit()
{
    libExit_();
    check("LibExit");
}
