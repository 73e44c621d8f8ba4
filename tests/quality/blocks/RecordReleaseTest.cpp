/*
 * Tests RecordRelease::run, which closes an open block record and writes a release history row for
 * each label blocked under it, on every backend in kBackends. The cases cover a record already
 * closed, a failing history insert both on its own and inside a caller's transaction, and labels
 * whose flag was cleared to 0 or NULL beforehand. A further case has two sessions releasing the
 * same record at once. releaseOf builds the request every case sends, and releaseRows counts a
 * label's history rows with BLOQUEADO = 0, which is how a release shows in the data.
 */
#include "BlockFixture.h"

#include <DbError.h>
#include <RecordRelease.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <thread>

namespace {

// The parecer can be overridden so the concurrent case can tell which session's write landed.
RecordReleaseRequest releaseOf(qint64 record, const QString& parecer = QStringLiteral("Laudo do laboratório aprovado"))
{
    RecordReleaseRequest r;
    r.idBloqueioLoteEntrada = record;
    r.idSetorIndustria = BlockFixture::sectorId;
    r.idMotivoBloqueio = BlockFixture::releaseReasonId;
    r.numeroDocumento = QStringLiteral("LAUDO 12/2026");
    r.parecerDesbloqueio = parecer;
    return r;
}

class RecordReleaseTest : public testing::TestWithParam<const char*>
{
protected:
    static qint64 releaseRows(BlockFixture& f, qint64 label)
    {
        return f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                       " AND BLOQUEADO = 0",
                       {{"L", label}});
    }
};

// Closed already (by another workstation, or a return's record released in part): nothing is written,
// not even for labels still blocked under it.
TEST_P(RecordReleaseTest, aRecordNoLongerOpenIsLeftAlone)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel();
    const qint64 record = f.block({a, b}, QStringLiteral("LAUDO 12/2026"));
    // The update has no WHERE clause, so it stamps every record row with release data; this test
    // has only the one record, which therefore reads as already closed.
    f.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET PARECER_DESBLOQUEIO = 'liberação parcial',"
           " USUARIO_DESBLOQUEIO = 'FISCAL', DATA_DESBLOQUEIO = SYSDATE");
    // The snapshot is compared after the run to prove nothing at all was written.
    const QStringList before = f.snapshot();

    const RecordReleaseResult result = RecordRelease::run(f.db(), releaseOf(record));
    EXPECT_FALSE(result.recordClosed);
    EXPECT_EQ(result.labelsReleased, 0);
    EXPECT_EQ(f.snapshot(), before);
    // Returning early must not leave a transaction open on the connection.
    EXPECT_FALSE(f.db().inTransaction());
}

// All-or-nothing: on its own it rolls back everything; inside a caller's transaction it undoes only
// its own part and leaves the caller's transaction open with the caller's work.
TEST_P(RecordReleaseTest, aFailureWritesNothing)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel();
    const qint64 record = f.block({a, b}, QStringLiteral("LAUDO 12/2026"));
    // Label b's history insert is made to fail, so the release cannot complete and everything it
    // wrote must be undone.
    f.failHistoryInsertOf({b});
    // Runs the same failure twice: first with run owning its transaction, then inside one the
    // caller has already started.
    for (bool callersTransaction : {false, true}) {
        SCOPED_TRACE(callersTransaction ? "inside the caller's transaction" : "own transaction");
        const QStringList before = f.snapshot();
        if (callersTransaction) {
            f.db().startTransaction();
            // The caller's own write must survive run undoing its part.
            f.exec("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, :R)", {{"R", record}});
        }
        try {
            RecordRelease::run(f.db(), releaseOf(record));
            ADD_FAILURE() << "the release went through";
        } catch (const engine::DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("falha simulada no histórico"))) << e.what();
        }
        // Afterwards no transaction is open when run owned it, and the caller's transaction is
        // still open when it did not.
        EXPECT_EQ(f.db().inTransaction(), callersTransaction);
        if (callersTransaction) {
            EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 9"), 1) << "the caller's work";
            // Rolling back the caller's work restores the state, so the snapshot check below holds
            // in both passes.
            f.db().rollback();
        }
        EXPECT_EQ(f.snapshot(), before);
    }
}

// A label whose flag was cleared by other means, to 0 or to NULL, while its latest history row still
// blocks it under the record, gets its release row like the labels still blocked.
TEST_P(RecordReleaseTest, labelsFreedByOtherMeansStillGetTheirReleaseRow)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 blocked = f.addLabel(), zero = f.addLabel(), null = f.addLabel();
    const qint64 record = f.block({blocked, zero, null}, QStringLiteral("LAUDO 12/2026"));
    // Both flags are changed directly, leaving the history rows that still block these labels
    // under the record.
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :L", {{"L", zero}});
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = NULL WHERE ID_LOTE_ENTRADA = :L", {{"L", null}});

    const RecordReleaseResult result = RecordRelease::run(f.db(), releaseOf(record));
    EXPECT_TRUE(result.recordClosed);
    // All three labels count, not only the one whose flag was still 1.
    EXPECT_EQ(result.labelsReleased, 3);
    for (qint64 label : {blocked, zero, null}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(f.flag(label), 0);
        EXPECT_EQ(releaseRows(f, label), 1);
    }
    EXPECT_TRUE(
        f.scalar("SELECT BLOQUEADO FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L", {{"L", null}}).isNull())
        << "only blocked flags are written";
}

// Two workstations release the same record at once: the second waits for the first one's record
// row, then finds the record closed and writes nothing.
TEST_P(RecordReleaseTest, twoSessionsReleasingOneRecordReleaseEachLabelOnce)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // Only the PostgreSQL backend is checked for a real lock wait, through pg_stat_activity; other
    // backends are checked only on the final data.
    const bool server = QString::fromLatin1(GetParam()) == QLatin1String("postgresql");
    QList<qint64> labels;
    for (int i = 0; i < 5; ++i)
        labels << f.addLabel();
    const qint64 record = f.block(labels, QStringLiteral("LAUDO 12/2026"));

    // Two separate sessions stand for the two workstations.
    auto first = f.plant().scratch().component(QStringLiteral("Estacao_A"));
    auto second = f.plant().scratch().component(QStringLiteral("Estacao_B"));
    // The first release runs inside an open transaction, so whatever it locked stays locked until
    // the commit below.
    first->startTransaction();
    const RecordReleaseResult firstResult =
        RecordRelease::run(*first, releaseOf(record, QStringLiteral("Liberado pela estação A")));

    RecordReleaseResult secondResult;
    std::string secondError;
    // The second release runs on its own thread because it is expected to block on the first one's
    // lock.
    std::thread other([&] {
        try {
            secondResult = RecordRelease::run(*second, releaseOf(record, QStringLiteral("Liberado pela estação B")));
        } catch (const std::exception& e) {
            secondError = e.what();
        }
    });
    if (server) {
        QElapsedTimer waited;
        waited.start();
        qint64 waiting = 0;
        // Polls every 20 ms, for up to 60 s, until a session in this database is waiting on a
        // lock; exactly one waiter is expected.
        while (waiting == 0 && waited.elapsed() < 60000) {
            waiting = f.count("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                              " AND datname = current_database()");
            if (waiting == 0)
                QThread::msleep(20);
        }
        EXPECT_EQ(waiting, 1) << "the second release did not wait for the first";
    }
    // The commit frees the lock, so the second session proceeds and finds the record closed.
    first->commit();
    other.join();
    // An exception on the thread is caught and kept, so it fails here instead of ending the
    // process.
    EXPECT_EQ(secondError, "");

    EXPECT_TRUE(firstResult.recordClosed);
    EXPECT_EQ(firstResult.labelsReleased, 5);
    EXPECT_FALSE(secondResult.recordClosed);
    EXPECT_EQ(secondResult.labelsReleased, 0);
    for (qint64 label : labels) {
        SCOPED_TRACE(label);
        EXPECT_EQ(f.flag(label), 0);
        EXPECT_EQ(releaseRows(f, label), 1);
    }
    // All five release rows carry the first station's parecer, proving the second session wrote
    // none.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"
                      " AND OBSERVACAO_PARECER = 'Liberado pela estação A'"),
              5);
    EXPECT_EQ(f.scalar("SELECT PARECER_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toString(),
              "Liberado pela estação A");
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordReleaseTest, testing::ValuesIn(kBackends));

} // namespace
