/*
 * Checks how releasing a return's block record behaves on every backend: which ticked labels lose
 * their block flag and get a release history row, and how the record takes the release data. It
 * also checks that a failure writes nothing whether or not the caller holds a transaction, and
 * that two sessions releasing one record take turns. Each test builds labels and records through
 * BlockFixture and writes the ticked labels under key 10 of QUARN.CLAUSULA_IN. It then calls
 * ReturnRelease::run and reads the tables back. A test returns early when its backend is not
 * available.
 */
#include "BlockFixture.h"

#include <DbError.h>
#include <ReturnRelease.h>
#include <TF_BloqueioProducaoDetalheDevolucao.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <thread>

namespace {

// Builds the request that releases one record. Every call sends the same fixture sector, release
// reason and document number, so only the record and the opinion text differ, which lets the
// checks tell one release's data from another's.
RecordReleaseRequest releaseOf(qint64 record, const QString& parecer = QStringLiteral("Laudo do laboratório aprovado"))
{
    RecordReleaseRequest r;
    r.idBloqueioLoteEntrada = record;
    r.idSetorIndustria = BlockFixture::sectorId;
    r.idMotivoBloqueio = BlockFixture::releaseReasonId;
    r.numeroDocumento = QStringLiteral("DEV 7/2026");
    r.parecerDesbloqueio = parecer;
    return r;
}

// Replaces the label list under key 10 on the given connection; deleting first means labels from
// an earlier call never stay ticked. The release reads this list as its ticked labels, and the
// concurrency test shows each connection sees only its own list.
void fillKey10(engine::Database& db, const QList<qint64>& labels)
{
    PlantScratch::exec(db, QStringLiteral("DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = 10"));
    for (qint64 label : labels)
        PlantScratch::exec(db, QStringLiteral("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, :N)"),
                           {{"N", label}});
}

class ReturnReleaseTest : public testing::TestWithParam<const char*>
{
protected:
    // Counts a label's history rows with BLOQUEADO = 0, its release rows; a label released exactly
    // once gives 1.
    static qint64 releaseRows(BlockFixture& f, qint64 label)
    {
        return f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                       " AND BLOQUEADO = 0",
                       {{"L", label}});
    }
    // The record's result as its detail reads it.
    static QString resultOf(qint64 record)
    {
        TF_BloqueioProducaoDetalheDevolucao d;
        d.openRecord(record);
        // Joins status description and result as the detail form shows them, e.g. ANALISADO /
        // Liberado parcial after a partial release.
        return d.record().value("SITUACAO_DESCRICAO").toString() + " / " + d.record().value("RESULTADO").toString();
    }
};

// Only listed labels whose current block is this record and that are still blocked get a release
// row and lose their flag; the record takes the release data whether it was open or already analysed.
TEST_P(ReturnReleaseTest, releasesTheListedLabelsStillBlockedUnderTheRecord)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // Five labels go under the record and foreign goes under another return, so the release must
    // filter by record as well as by the tick list.
    const qint64 listed = f.addLabel(), alsoListed = f.addLabel(), earlier = f.addLabel(), moved = f.addLabel(),
                 unlisted = f.addLabel(), foreign = f.addLabel();
    const qint64 record = f.blockReturn({listed, alsoListed, earlier, moved, unlisted}, QStringLiteral("DEV 7/2026"));
    const qint64 other = f.blockReturn({foreign}, QStringLiteral("DEV 8/2026"));
    // A first release with only earlier ticked leaves the record analysed with a partial result
    // and earlier already released, so the second release must skip it.
    fillKey10(f.db(), {earlier});
    ReturnRelease::run(f.db(), releaseOf(record, QStringLiteral("Primeira análise parcial")));
    // moved is unblocked and blocked again under a new document: it is still on this record's
    // label list, but its current block is another record.
    f.unblock({moved});
    f.block({moved}, QStringLiteral("LAUDO 3/2026"));
    // Stamps the record as released by another user at a fixed moment, so the checks below prove
    // that the second release overwrites data already there.
    f.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = '2026-03-05 08:00:00',"
           " USUARIO_DESBLOQUEIO = 'FISCAL' WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
           {{"R", record}});
    auto rowsOf = [&](qint64 label) {
        return f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L",
                       {{"L", label}});
    };
    // History row counts taken now; after the second release, the labels that must be left alone
    // are compared against them.
    const qint64 earlierRows = rowsOf(earlier), movedRows = rowsOf(moved), foreignRows = rowsOf(foreign);
    EXPECT_EQ(resultOf(record), "ANALISADO / Liberado parcial");

    // Every label but unlisted is ticked this time, including foreign and the already released
    // earlier; only listed and alsoListed qualify, hence labelsReleased 2.
    fillKey10(f.db(), {listed, alsoListed, earlier, moved, foreign});
    // Server time read just before and after the call bounds the stamp the release writes; the
    // same stamp must then appear as DATA_OPERACAO on each release row.
    const QDateTime before = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();
    const RecordReleaseResult result = ReturnRelease::run(f.db(), releaseOf(record, QStringLiteral("Segunda análise")));
    const QDateTime after = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();

    EXPECT_TRUE(result.recordClosed);
    EXPECT_EQ(result.labelsReleased, 2);
    // The session's database user, expected both on the record and on each release row.
    const QString user = f.scalar("SELECT USER FROM DUAL").toString();
    const QDateTime stamp = f.scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                     " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                                     {{"R", record}})
                                .toDateTime();
    EXPECT_TRUE(before <= stamp && stamp <= after) << stamp.toString().toStdString();
    EXPECT_EQ(f.scalar("SELECT USUARIO_DESBLOQUEIO || '|' || PARECER_DESBLOQUEIO || '|' || NUMERO_DOCUMENTO"
                       " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                       {{"R", record}})
                  .toString(),
              user + "|Segunda análise|DEV 7/2026");
    for (qint64 label : {listed, alsoListed}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(f.flag(label), 0);
        // Exactly one release row per released label, carrying the record, the request's data, the
        // session user and the record's own release stamp.
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                          " AND BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA = :R AND ID_SETOR_INDUSTRIA = 1"
                          " AND ID_MOTIVO_BLOQUEIO = 3 AND NUMERO_DOCUMENTO = 'DEV 7/2026' AND USUARIO = :U"
                          " AND DATA_OPERACAO = :D AND OBSERVACAO_PARECER = 'Segunda análise'",
                          {{"L", label}, {"R", record}, {"U", user}, {"D", stamp}}),
                  1);
    }
    EXPECT_EQ(rowsOf(earlier), earlierRows) << "released before";
    // earlier's single release row is still the one from the first run.
    EXPECT_EQ(releaseRows(f, earlier), 1);
    EXPECT_EQ(rowsOf(moved), movedRows) << "its current block is another record";
    EXPECT_EQ(f.flag(moved), 1);
    EXPECT_EQ(rowsOf(foreign), foreignRows) << "a label of another return";
    EXPECT_EQ(f.flag(foreign), 1);
    EXPECT_EQ(f.flag(unlisted), 1) << "not ticked";
    // The other return's record stays open.
    EXPECT_TRUE(f.scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                         " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                         {{"R", other}})
                    .isNull());
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

// All-or-nothing: on its own it rolls back everything; inside a caller's transaction it undoes only
// its own part and leaves the caller's transaction open with the caller's work.
TEST_P(ReturnReleaseTest, aFailureWritesNothing)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel();
    const qint64 record = f.blockReturn({a, b}, QStringLiteral("DEV 7/2026"));
    // Makes the history insert for b fail, so the release fails partway through its labels.
    f.failHistoryInsertOf({b});
    // Both runs use the same record; each must leave the data as it found it, so the second starts
    // from the same state.
    for (bool callersTransaction : {false, true}) {
        SCOPED_TRACE(callersTransaction ? "inside the caller's transaction" : "own transaction");
        fillKey10(f.db(), {a, b});
        // Taken after the list is filled, so the list itself is part of the expected state.
        const QStringList before = f.snapshot();
        if (callersTransaction) {
            // The caller's own work, a key 9 row written before the release, must survive the
            // release's failure until the caller decides.
            f.db().startTransaction();
            f.exec("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, :R)", {{"R", record}});
        }
        try {
            ReturnRelease::run(f.db(), releaseOf(record));
            ADD_FAILURE() << "the release went through";
        } catch (const engine::DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("falha simulada no histórico"))) << e.what();
        }
        // Alone, the release ends its own transaction; inside the caller's, it must neither commit
        // nor end that transaction.
        EXPECT_EQ(f.db().inTransaction(), callersTransaction);
        if (callersTransaction) {
            EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 9"), 1) << "the caller's work";
            // Rolling back the caller's transaction drops the key 9 row, so the snapshot must
            // match again.
            f.db().rollback();
        }
        EXPECT_EQ(f.snapshot(), before);
    }
}

// Two workstations release labels of one return at the same moment: the second queues on the
// record row, then reads the labels as the first left them. Different labels both land; labels
// ticked on both get one release row, the first's.
TEST_P(ReturnReleaseTest, twoSessionsReleasingLabelsOfOneReturnAtOnce)
{
    // On PostgreSQL the waiting session is visible in pg_stat_activity; other backends can only
    // give the second session time.
    const bool server = QString::fromLatin1(GetParam()) == QLatin1String("postgresql");
    struct Case
    {
        const char* what;
        QList<int> first, second; // positions among the return's five labels
        // How many labels the second session still finds blocked: in the overlapping case the
        // first already released labels 1 and 2, leaving only label 3.
        int secondReleases;
        // The record's result once both have run: five labels released gives the full result,
        // while label 4, never ticked, leaves it partial.
        const char* result;
    };
    const Case cases[] = {
        {"different labels", {0, 1}, {2, 3, 4}, 3, "ANALISADO / Liberado Integral"},
        {"the same labels", {0, 1, 2}, {1, 2, 3}, 1, "ANALISADO / Liberado parcial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockFixture f(GetParam());
        // An unavailable backend ends the whole test, both cases.
        if (!f.available())
            return;
        QList<qint64> labels;
        for (int i = 0; i < 5; ++i)
            labels << f.addLabel();
        const qint64 record = f.blockReturn(labels, QStringLiteral("DEV 7/2026"));
        auto pick = [&](const QList<int>& at) {
            QList<qint64> out;
            for (int i : at)
                out << labels[i];
            return out;
        };

        // Two separate connections, each with its own key 10 list.
        auto first = f.plant().scratch().component(QStringLiteral("Estacao_A"));
        auto second = f.plant().scratch().component(QStringLiteral("Estacao_B"));
        fillKey10(*first, pick(c.first));
        fillKey10(*second, pick(c.second));
        // The first release runs inside a transaction the test keeps open, so its locks stay held
        // until the commit below.
        first->startTransaction();
        const RecordReleaseResult firstResult =
            ReturnRelease::run(*first, releaseOf(record, QStringLiteral("Liberado pela estação A")));

        RecordReleaseResult secondResult;
        std::string secondError;
        // The second release runs on a thread because it blocks. Its exception is caught there and
        // its text checked after join, since an exception escaping the thread would end the
        // process.
        std::thread other([&] {
            try {
                secondResult =
                    ReturnRelease::run(*second, releaseOf(record, QStringLiteral("Liberado pela estação B")));
            } catch (const std::exception& e) {
                secondError = e.what();
            }
        });
        if (server) {
            QElapsedTimer waited;
            waited.start();
            qint64 waiting = 0;
            // Polls every 20 ms, for at most a minute, until a session of this database waits on a
            // lock; exactly one should, the second release.
            while (waiting == 0 && waited.elapsed() < 60000) {
                waiting = f.count("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                                  " AND datname = current_database()");
                if (waiting == 0)
                    QThread::msleep(20);
            }
            EXPECT_EQ(waiting, 1) << "the second release did not wait for the first";
        } else {
            QThread::msleep(200); // the second is left time to reach the locked database
        }
        // Committing frees the record row, so the second release goes on and reads the labels as
        // the first left them.
        first->commit();
        other.join();
        EXPECT_EQ(secondError, "");

        EXPECT_EQ(firstResult.labelsReleased, c.first.size());
        EXPECT_EQ(secondResult.labelsReleased, c.secondReleases);
        for (int i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(i);
            const bool ticked = c.first.contains(i) || c.second.contains(i);
            EXPECT_EQ(f.flag(labels[i]), ticked ? 0 : 1);
            // A label ticked on both sessions must still have one release row, never two.
            EXPECT_EQ(releaseRows(f, labels[i]), ticked ? 1 : 0);
            if (c.first.contains(i)) {
                // Labels the first ticked carry the first's opinion, including those the second
                // also ticked.
                EXPECT_EQ(f.scalar("SELECT OBSERVACAO_PARECER FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                   " WHERE ID_LOTE_ENTRADA = :L AND BLOQUEADO = 0",
                                   {{"L", labels[i]}})
                              .toString(),
                          "Liberado pela estação A");
            }
        }
        // The fixture holds only this record, so the unfiltered query reads it; the second release
        // ran last, and its data replaced the first's.
        EXPECT_EQ(f.scalar("SELECT PARECER_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toString(),
                  "Liberado pela estação B")
            << "the later release's data";
        EXPECT_EQ(resultOf(record), QString::fromUtf8(c.result));
        EXPECT_EQ(f.invariantBreaks(), QStringList());
    }
}

// Runs every test above once per backend in kBackends, with the backend name as the parameter.
INSTANTIATE_TEST_SUITE_P(Backends, ReturnReleaseTest, testing::ValuesIn(kBackends));

} // namespace
