#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include <QObject>

class TDataModule_Library;
class TF_BloqueioProducao;
class TF_Erro;
class TF_PesquisaGlobal5;

namespace module {

// The module's life between library load and LibExit, and the objects it shares.
class Module
{
public:
    enum class State { Loaded, Synchronized, WorkbenchOpen, Released };

    static Module& instance();

    void IniciarModulo();
    void DBSync(void* handle);
    void Ex_F_BloqueioProducao(bool modal);
    void LibExit();

    State state() const { return state_; }

private:
    Module() = default;
    QWidget* applicationWindow();
    void ExibirBloqueioProducao(TF_BloqueioProducao* form, bool modal);
    void requireAlive() const;

    State state_ = State::Released;
    // The module's application object: owns the module-wide objects. It hangs under the
    // host's QCoreApplication, where tools find them by name.
    QPointer<QObject> application_;
    QPointer<TF_PesquisaGlobal5> lookup_;
    QPointer<TF_Erro> erro_;
    QPointer<TDataModule_Library> dataModule_;
    // Hidden owner of every window of the module: the application object's window.
    std::unique_ptr<QWidget> applicationWindow_;
    QPointer<TF_BloqueioProducao> F_BloqueioProducao_; // the most recently opened workbench
};

} // namespace module
