#include "Module.h"

#include "LocalClock.h"
#include "ModalShow.h"

#include <DatabaseRoutines.h>
#include <ModuleError.h>
#include <SessionParameters.h>
#include <TDataModule_Library.h>
#include <TF_BloqueioProducao.h>

#include <Connection.h>
#include <Database.h>

#include <QApplication>
#include <QMessageBox>

namespace module {

namespace {

// The platform's own message for a failure before the error dialog is installed.
void defaultErrorMessage(const QString& text)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
    else
        qCritical("%s", qPrintable(text));
}

} // namespace

Module& Module::instance()
{
    static Module module;
    return module;
}

void Module::requireAlive() const
{
    if (state_ == State::Released || !dataModule_)
        throw session::ModuleError(QStringLiteral("O módulo foi liberado; nenhuma entrada pode ser chamada."));
}

void Module::IniciarModulo()
{
    // Creation point of the lookup dialog (TF_PesquisaGlobal5) and the error dialog (TF_Erro),
    // both hidden and module-wide, in that order, before the data module: they arrive with the
    // window kit and the error dialog.
    application_ = new QObject(QCoreApplication::instance());
    application_->setObjectName(QStringLiteral("Application_BloqueioProducao"));
    dataModule_ = new TDataModule_Library(session::ConnectionConfig::load(), QCoreApplication::applicationDirPath(),
                                          defaultErrorMessage, application_);
    // The short date format is fixed for the whole module (formatoDataCurta), not taken from the machine.
    state_ = State::Loaded;
}

QWidget* Module::applicationWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw session::ModuleError(QStringLiteral("O módulo precisa da aplicação Qt do programa hospedeiro."));
    if (!applicationWindow_) {
        applicationWindow_ = std::make_unique<QWidget>();
        applicationWindow_->setObjectName(QStringLiteral("Application"));
    }
    return applicationWindow_.get();
}

void Module::DBSync(void* handle)
{
    requireAlive();
    applicationWindow();
    // Installation point of TF_Erro.Translate as the handler of exceptions that escape the
    // module's window events; it arrives with the error dialog.

    engine::Database& db = dataModule_->Database1();
    auto* connection = static_cast<engine::Connection*>(handle);
    // Every open dataset, the open workbenches' included, is closed before the handle changes.
    db.closeDatasets();
    db.close();
    db.attachHandle(connection);
    const QStringList params = LerParametrosSessao();
    db.close(); // the component refuses new parameters while connected
    db.setParams(params);
    db.attachHandle(connection);
    dataModule_->siLangDispatcher_Main().setActiveLanguage(idiomaDosParametros(params));
    if (state_ == State::Loaded)
        state_ = State::Synchronized;
}

void Module::Ex_F_BloqueioProducao(bool modal)
{
    requireAlive();
    auto* form = new TF_BloqueioProducao(applicationWindow());
    F_BloqueioProducao_ = form;
    state_ = State::WorkbenchOpen;
    ExibirBloqueioProducao(form, modal);
}

void Module::ExibirBloqueioProducao(TF_BloqueioProducao* form, bool modal)
{
    const QDateTime server = ObterDataServidor();
    const QDateTime local = LocalClock::now();
    if (!modal) {
        form->show();
        return;
    }
    if (relogiosCompativeis(server, local))
        showModal(form);
    else
        QMessageBox::warning(applicationWindow(), QStringLiteral("Aviso"),
                             QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    delete form;
}

void Module::LibExit()
{
    requireAlive();
    // Release point of TF_PesquisaGlobal5 and TF_Erro, in that order, before the data module.
    delete dataModule_.data(); // leaves the host's handle open
    // Last, what the module's application object still owns: windows the host left open.
    applicationWindow_.reset();
    delete application_.data();
    state_ = State::Released;
}

} // namespace module
