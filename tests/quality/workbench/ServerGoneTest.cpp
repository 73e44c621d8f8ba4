// The database server going away under an open workbench (PostgreSQL only: an embedded file
// cannot go away). The server ending the session is what a restart looks like to the client.
// Each failed action shows the error dialog in Portuguese and writes nothing; the module's own
// connection comes back on the next action, a host's handle stays the host's to renew.
#include "BlockFixture.h"
#include "ErrorDialogWatch.h"
#include "LabelBuilderFixture.h"
#include "ServerSide.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <GridModel.h>
#include <Session.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TF_Erro.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class ServerGone : public WorkbenchTest
{
protected:
    ui::GridModel& model() { return *form().labelGrid()->model(); }
    void tickRow(int shownRow) { model().setTicked(model().listRow(shownRow), true); }
    // Answers the block dialog the next action opens; a dialog the error leaves open is closed.
    void fillBlockDialog()
    {
        whenModalShown([this](QWidget* modal) {
            auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
            ASSERT_NE(d, nullptr);
            d->edtSetorResponsavel->setText(QStringLiteral("1"));
            d->edtMotivoBloqueio->setText(QStringLiteral("1"));
            d->Edt_NumeroDocumento->setText(QStringLiteral("NC-7"));
            d->Memo_Observacao->setPlainText(QStringLiteral("Queda de energia"));
            d->B_Bloquear->click();
            if (d->isVisible())
                d->reject();
        });
    }
    QStringList blockData()
    {
        return {plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toString(),
                plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA").toString(),
                plant->scalar("SELECT SUM(NVL(BLOQUEADO, 0)) FROM QUARN_PCP.LOTE_ENTRADA").toString()};
    }
};

TEST_P(ServerGone, ownConnectionSaysSoWritesNothingAndComesBackOnTheNextAction)
{
    plant->label();
    plant->label();
    ServerSide server(plant->db());
    ErrorDialogWatch errors;
    const QString lost = TF_Erro::connectionLostText();
    ASSERT_TRUE(lost.contains(QStringLiteral("a conexão é refeita na próxima operação"))) << lost.toStdString();

    searchWarehouse10();
    choose("RdG_Situacao", 2); // "Todos": the labels stay listed once blocked
    ASSERT_EQ(column("STATUS").size(), 2);

    // A restart between two searches: the next search says so, the one after works again.
    server.dropSessions();
    click("B_Localizar");
    EXPECT_EQ(errors.shown, QStringList{lost});
    click("B_Localizar");
    EXPECT_EQ(errors.shown, QStringList{lost});
    EXPECT_EQ(column("STATUS").size(), 2);

    // The session ends in the middle of the block's transaction: the server rolls all of it back.
    const QStringList before = blockData();
    server.exec(
        QStringLiteral("CREATE FUNCTION quarn_pcp.corta_sessao() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END $$;"
                       " CREATE TRIGGER corta_sessao BEFORE INSERT ON quarn_pcp.hist_bloqueio_lote_entrada FOR EACH ROW"
                       " EXECUTE FUNCTION quarn_pcp.corta_sessao()"));
    tickRow(0);
    tickRow(1);
    fillBlockDialog();
    click("B_Bloquear");
    EXPECT_EQ(errors.shown, (QStringList{lost, lost}));
    EXPECT_EQ(blockData(), before) << "nothing half-written";
    for (const QString& m : messages)
        EXPECT_TRUE(m.startsWith(QStringLiteral("Confirma"))) << "only the block's question: " << m.toStdString();

    server.exec(QStringLiteral("DROP TRIGGER corta_sessao ON quarn_pcp.hist_bloqueio_lote_entrada"));
    tickRow(0);
    tickRow(1);
    fillBlockDialog();
    click("B_Bloquear");
    EXPECT_EQ(errors.shown.size(), 2) << errors.shown.join(" | ").toStdString();
    EXPECT_EQ(blockData(), (QStringList{"1", "2", "2"}));

    // A server that stays down: every action says so, none hangs; once it is back, the next works.
    server.acceptSessions(false);
    server.dropSessions();
    for (int i = 0; i < 3; ++i)
        click("B_Localizar");
    EXPECT_EQ(errors.shown.size(), 5);
    EXPECT_EQ(errors.shown.mid(2), (QStringList{lost, lost, lost}));
    server.acceptSessions(true);
    click("B_Localizar");
    EXPECT_EQ(errors.shown.size(), 5);
    EXPECT_EQ(column("STATUS"), (QStringList{"Bloqueada", "Bloqueada"}));
    for (const QString& m : messages)
        EXPECT_TRUE(m.startsWith(QStringLiteral("Confirma"))) << "only the block's question: " << m.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerGone, testing::Values("postgresql"));

// The host's handle after the server ended its session: the module never replaces it (the session's
// rows and company context are the host's), says so at every action, and works again once the
// host attaches a new one.
TEST(ServerGoneHostHandle, staysBrokenSaysSoEveryTimeAndWorksOnceRenewed)
{
    BlockFixture f("postgresql");
    if (!f.available())
        return;
    const qint64 label = f.addLabel();
    ServerSide server(f.db());
    engine::Connection* handle = engine::Session::current().adopt(f.plant().scratch().connect());
    f.db().attachHandle(handle);
    ErrorDialogWatch errors;
    const QString lost = TF_Erro::connectionLostText();
    ASSERT_TRUE(lost.contains(QStringLiteral("Feche o sistema e entre novamente"))) << lost.toStdString();

    f.fillKey(1, {label});
    server.dropSessions();
    for (int i = 0; i < 3; ++i) {
        MessageLog log;
        TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode("B"));
        d.show();
        d.setResult(-1);
        d.edtSetorResponsavel->setText(QString::number(BlockFixture::sectorCode));
        d.edtMotivoBloqueio->setText(QString::number(BlockFixture::blockReasonCode));
        d.Edt_NumeroDocumento->setText(QStringLiteral("NC-8"));
        d.B_Bloquear->click();
        EXPECT_EQ(log.texts, QStringList());
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(errors.shown, (QStringList{lost, lost, lost}));
    EXPECT_EQ(f.db().state(), engine::Database::State::HandleAttached);
    EXPECT_EQ(server.otherSessions(), 0) << "no connection of its own behind the host's back";
    EXPECT_EQ(server.scalar("SELECT COUNT(*) FROM quarn_pcp.bloqueio_lote_entrada").toLongLong(), 0);

    engine::Session::current().close(handle);
    f.db().attachHandle(engine::Session::current().adopt(f.plant().scratch().connect()));
    f.fillKey(1, {label});
    MessageLog log;
    TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode("B"));
    d.show();
    d.edtSetorResponsavel->setText(QString::number(BlockFixture::sectorCode));
    d.edtMotivoBloqueio->setText(QString::number(BlockFixture::blockReasonCode));
    d.Edt_NumeroDocumento->setText(QStringLiteral("NC-8"));
    d.B_Bloquear->click();
    EXPECT_EQ(log.texts, QStringList());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(errors.shown.size(), 3);
    EXPECT_EQ(f.flag(label), 1);
}

} // namespace
