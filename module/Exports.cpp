#include "bloqueio_producao.h"

#include "LocalClock.h"
#include "Module.h"

#include <DbError.h>
#include <ModuleError.h>

#include <string>

namespace {

// Function-local, as module start runs before the library's other statics are initialised.
std::string& lastError()
{
    static std::string text;
    return text;
}

// No exception crosses the C boundary: a failed entry leaves its message for the host.
template <typename F> void entry(F&& body)
{
    std::string& error = lastError();
    try {
        body();
        error.clear();
    } catch (const engine::DbError& e) {
        error = e.message().toStdString();
    } catch (const ui::ModuleError& e) {
        error = e.message().toStdString();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Erro desconhecido";
    }
}

// Module start runs when the library is loaded, before any entry can be called.
__attribute__((constructor)) void IniciarModulo()
{
    entry([] { module::Module::instance().IniciarModulo(); });
}

} // namespace

extern "C" {

void DBSync(int, void* handle)
{
    entry([&] { module::Module::instance().DBSync(handle); });
}

void Ex_F_BloqueioProducao(int, unsigned char modal)
{
    entry([&] { module::Module::instance().Ex_F_BloqueioProducao(modal != 0); });
}

void LibExit(void)
{
    entry([] { module::Module::instance().LibExit(); });
}

const char* bloqueio_producao_last_error(void)
{
    return lastError().c_str();
}

void bloqueio_producao_set_local_clock(long long (*now)(void))
{
    module::LocalClock::setSource(now);
}
}
