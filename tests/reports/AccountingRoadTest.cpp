/*
 * Runs the workbench block action while the database rejects every insert into the session IN-list
 * table. The fixture's error handler is routed to a local TF_Erro whose accounting hook is
 * MostrarInconsistenciasContabeis. A 10 ms timer polls for modal windows, notes each one's name
 * and a report's row count, then closes it so the blocking click can return.
 */
#include "LabelBuilderFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <GridModel.h>
#include <TF_Erro.h>
#include <TF_ProcessarContabilizacaoInconsistencia.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>

// The whole accounting road from the workbench: the block action fails while it writes its
// IN-list, the database having refused the online posting; the error dialog records the
// findings, shows them in the inconsistency window and clears them, and nothing was blocked.

namespace {

class AccountingRoadTest : public WorkbenchTest
{
protected:
    // The accounting hook is static on TF_Erro, so it is reset before the fixture tears down;
    // otherwise it would stay set for later tests.
    void TearDown() override
    {
        TF_Erro::setAccountingReport(nullptr);
        WorkbenchTest::TearDown();
    }

    // Every insert into the IN-list fails as a refused online posting would.
    void refuseInList(const std::string& backend)
    {
        // The refusal is built per backend: sqlite gets a temporary trigger on quarn__clausula_in
        // that aborts each insert, and any other backend gets a plpgsql trigger on
        // quarn.clausula_in_sessao that raises. Both carry the same message.
        if (backend == "sqlite") {
            plant->exec("CREATE TEMP TRIGGER qc_ctb_online BEFORE INSERT ON quarn__clausula_in"
                        " BEGIN SELECT RAISE(ABORT, 'CTB_ONLINE: conta contabil nao parametrizada'); END");
        } else {
            plant->exec("CREATE FUNCTION quarn.qc_ctb_online() RETURNS trigger LANGUAGE plpgsql AS $$"
                        " BEGIN RAISE EXCEPTION 'CTB_ONLINE: conta contabil nao parametrizada'; END $$");
            plant->exec("CREATE TRIGGER qc_ctb_online BEFORE INSERT ON quarn.clausula_in_sessao"
                        " FOR EACH ROW EXECUTE FUNCTION quarn.qc_ctb_online()");
        }
    }
    // Stores a pending finding for company 1. The id sets both the minute of its time and its
    // document; for example, id 2 gives 10:02 and DOC2.
    void pending(int id, const QString& descricao)
    {
        plant->exec("INSERT INTO QUARN_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, ESPECIE,"
                    " DOCUMENTO, DESCRICAO_ERRO) VALUES (:ID, 1, :D, 'NFS', :DOC, :T)",
                    {{"ID", id},
                     {"D", QDateTime(QDate(2026, 3, 15), QTime(10, id))},
                     {"DOC", QStringLiteral("DOC%1").arg(id)},
                     {"T", descricao}});
    }
    qint64 count(const char* table)
    {
        return plant->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
    }
};

TEST_P(AccountingRoadTest, aRefusedPostingWhileBlockingShowsTheInconsistenciesAndBlocksNothing)
{
    const qint64 id = plant->label();
    TF_Erro erro;
    ui::setErrorHandler([&](const std::exception& e) { erro.Translate(nullptr, e); });
    TF_Erro::setAccountingReport(MostrarInconsistenciasContabeis);
    searchWarehouse10();
    ASSERT_EQ(w<ui::DataGrid>("cxGridLoteEntrada")->model()->shownRowCount(), 1);
    w<ui::DataGrid>("cxGridLoteEntrada")->model()->setTicked(0, true);

    // The refusal is installed after the search, so the search still runs; only the block action's
    // IN-list write fails.
    refuseInList(GetParam());
    pending(1, QStringLiteral("Conta contábil inexistente"));
    pending(2, QStringLiteral("Centro de custo inativo"));
    QStringList shown;
    int rows = -1;
    QTimer watch;
    // The watcher ignores ticks when no visible modal is up, and closes every modal it sees.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        shown << modal->objectName();
        if (auto* report = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal))
            rows = report->findChild<ui::DataGrid*>(QStringLiteral("cxGrid1"))->model()->shownRowCount();
        modal->close();
    });
    watch.start(10);
    click("B_Bloquear");
    watch.stop();

    EXPECT_EQ(shown, QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")})
        << "neither the block dialog nor the error message opens";
    EXPECT_EQ(rows, 2);
    // After the window closes, both inconsistency tables are empty, and the label, history and
    // block tables show no trace of the block.
    EXPECT_EQ(count("QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(count("QUARN_FIS.INCONSISTENCIA_PENDENTE"), 0);
    EXPECT_EQ(plant->scalar("SELECT COALESCE(BLOQUEADO, 0) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID",
                            {{"ID", id}})
                  .toInt(),
              0);
    EXPECT_EQ(count("QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"), 0);
    EXPECT_EQ(count("QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountingRoadTest, testing::ValuesIn(kBackends));

} // namespace
