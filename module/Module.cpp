#include "Module.h"

#include "LocalClock.h"
#include "ModalShow.h"

#include <DatabaseRoutines.h>
#include <ModuleError.h>
#include <SessionParameters.h>
#include <TDataModule_Library.h>
#include <TF_BloqueioProducao.h>
#include <TF_Erro.h>
#include <TF_PesquisaGlobal5.h>
#include <TF_ProcessarContabilizacaoInconsistencia.h>
#include <EventGuard.h>
#include <Messages.h>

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
        throw ui::ModuleError(QStringLiteral("O módulo foi liberado; nenhuma entrada pode ser chamada."));
}

void Module::IniciarModulo()
{
    // The module-wide dialogs, hidden until used; they need the host's widget application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        lookup_ = new TF_PesquisaGlobal5();
        TF_PesquisaGlobal5::setInstance(lookup_);
        erro_ = new TF_Erro();
    }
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
        throw ui::ModuleError(QStringLiteral("O módulo precisa da aplicação Qt do programa hospedeiro."));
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
    if (erro_) {
        QPointer<TF_Erro> erro = erro_.data();
        ui::setErrorHandler([erro](const std::exception& e) {
            if (erro)
                erro->Translate(nullptr, e);
        });
        TF_Erro::setAccountingReport(MostrarInconsistenciasContabeis);
    }

    engine::Database& db = dataModule_->Database1();
    auto* connection = static_cast<engine::Connection*>(handle);
    // Every open dataset, the open workbenches' included, is closed before the handle changes;
    // their lists go with them, so nothing stale can be ticked and written from.
    db.closeDatasets();
    if (applicationWindow_)
        for (TF_BloqueioProducao* workbench : applicationWindow_->findChildren<TF_BloqueioProducao*>())
            workbench->closeLists();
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
        ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                    applicationWindow());
    delete form;
}

void Module::LibExit()
{
    requireAlive();
    TF_PesquisaGlobal5::setInstance(nullptr);
    delete lookup_.data();
    ui::resetErrorHandler();
    TF_Erro::setAccountingReport(nullptr);
    delete erro_.data();
    delete dataModule_.data(); // leaves the host's handle open
    // Last, what the module's application object still owns: windows the host left open.
    applicationWindow_.reset();
    delete application_.data();
    state_ = State::Released;
}

} // namespace module
