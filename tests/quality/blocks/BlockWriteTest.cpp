/*
 * Calls BlockWrite::run straight on the fixture's database, with the ids placed in the IN-list
 * under key 1 for labels or key 9 for records, and checks the block record, each label's history
 * rows and BLOQUEADO flag, origin holds and the fixture's invariant list. A label gets a history
 * row only when its state changes, and a record release touches only labels still blocked under
 * it. Failures are injected on chosen labels' history inserts, and full snapshots before and after
 * show the one transaction undone. Two tests run extra sessions to check that concurrent releases
 * wait on row locks and that history dates come from when a write runs.
 */
#include "BlockFixture.h"

#include <BlockWrite.h>
#include <DbError.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <optional>
#include <thread>

namespace {

// Uses the fixture's company, sector and block reason; the default document holds a slash and the
// observation non-ASCII characters, and the first test requires both stored unchanged.
BlockWriteRequest blockRequest(const QString& document = QStringLiteral("LAUDO 7/2026"))
{
    BlockWriteRequest r;
    r.operation = BlockOperation::Block;
    r.codigoEmpresa = BlockFixture::company;
    r.idSetorIndustria = BlockFixture::sectorId;
    r.idMotivoBloqueio = BlockFixture::blockReasonId;
    r.numeroDocumento = document;
    r.observacaoParecer = QStringLiteral("Temperatura da câmara acima de 4 °C");
    return r;
}

// Delegates to the fixture's builder; only the target and the parecer vary between calls here.
BlockWriteRequest unblockRequest(BlockTarget target, const QString& parecer = QStringLiteral("Laudo liberado"))
{
    return BlockFixture::unblockRequest(target, parecer);
}

class BlockWriteTest : public testing::TestWithParam<const char*>
{
protected:
    // Blocks the labels under a new record and returns its id.
    static qint64 block(BlockFixture& f, const QList<qint64>& labels, const QString& document = QStringLiteral("LAUDO"))
    {
        f.fillKey(1, labels);
        BlockWrite::run(f.db(), blockRequest(document));
        // The new record is taken as the one with the largest id, so this relies on ids growing
        // with each block.
        return f.count("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
    }
    // The block record's line of a snapshot (the snapshot's third part).
    static QStringList recordRow(BlockFixture& f, qint64 record)
    {
        const QStringList all = f.snapshot();
        // The snapshot's parts are split by "--" lines; start is the index after the second one,
        // e.g. for [t1, --, t2, --, r1, r2] it is 4. The filter then keeps lines starting with the
        // id and a pipe, so record 1 does not match a line of record 12.
        const qsizetype start = all.indexOf(QStringLiteral("--"), all.indexOf(QStringLiteral("--")) + 1) + 1;
        return all.mid(start).filter(QRegularExpression(QStringLiteral("^%1\\|").arg(record)));
    }
    // Counts a label's history rows in both directions, blocks and releases alike.
    static qint64 rows(BlockFixture& f, qint64 label)
    {
        return f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L",
                       {{"L", label}});
    }
};

TEST_P(BlockWriteTest, blockUnblockFromLabelsAndReleaseTheRecord)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), c = f.addLabel(), untouched = f.addLabel();
    // SYSDATE is read before and after the write so the record's DATA_BLOQUEIO can be bracketed;
    // that same stamp must then appear in every history row of the block.
    const QDateTime before = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();
    const QString user = f.scalar("SELECT USER FROM DUAL").toString();

    f.fillKey(1, {a, b, c});
    BlockWrite::run(f.db(), blockRequest());
    const QDateTime after = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();

    engine::Query rec(f.db());
    rec.setSql("SELECT * FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
    rec.open();
    ASSERT_FALSE(rec.eof());
    const qint64 record = rec.field("ID_BLOQUEIO_LOTE_ENTRADA").toLongLong();
    EXPECT_EQ(rec.field("CODIGO_EMPRESA").toInt(), BlockFixture::company);
    EXPECT_EQ(rec.field("ID_SETOR_INDUSTRIA").toInt(), BlockFixture::sectorId);
    EXPECT_EQ(rec.field("ID_MOTIVO_BLOQUEIO").toInt(), BlockFixture::blockReasonId);
    EXPECT_EQ(rec.field("NUMERO_DOCUMENTO").toString(), "LAUDO 7/2026");
    EXPECT_EQ(rec.field("OBSERVACAO").toString(), "Temperatura da câmara acima de 4 °C");
    EXPECT_EQ(rec.field("USUARIO_BLOQUEIO").toString(), user);
    const QDateTime stamp = rec.field("DATA_BLOQUEIO").toDateTime();
    EXPECT_TRUE(before <= stamp && stamp <= after) << stamp.toString().toStdString();
    EXPECT_TRUE(rec.field("DATA_DESBLOQUEIO").isNull());
    rec.next();
    EXPECT_TRUE(rec.eof()) << "one record";

    // Three rows, one for each of a, b and c, each repeating the record's id, document, sector,
    // reason, user, date and observation; untouched gets none.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 1"
                      " AND ID_BLOQUEIO_LOTE_ENTRADA = :R AND NUMERO_DOCUMENTO = 'LAUDO 7/2026'"
                      " AND ID_SETOR_INDUSTRIA = 1 AND ID_MOTIVO_BLOQUEIO = 1 AND USUARIO = :U"
                      " AND DATA_OPERACAO = :D AND OBSERVACAO_PARECER = 'Temperatura da câmara acima de 4 °C'",
                      {{"R", record}, {"U", user}, {"D", stamp}}),
              3);
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"),
              3);
    // NEXTVAL consumes a value, so these two checks cannot be repeated; 4 after three history
    // rows, and record + 1 after one record, show the writes drew their ids from these sequences.
    EXPECT_EQ(f.count("SELECT QUARN_PCP.SQ_HIST_BLOQUEIO_LOTE_ENTRADA.NEXTVAL FROM DUAL"), 4)
        << "ids from the sequence";
    EXPECT_EQ(f.count("SELECT QUARN_PCP.SQ_BLOQUEIO_LOTE_ENTRADA.NEXTVAL FROM DUAL"), record + 1);
    for (qint64 label : {a, b, c})
        EXPECT_EQ(f.flag(label), 1);
    EXPECT_EQ(f.flag(untouched), 0);
    EXPECT_EQ(rows(f, untouched), 0);

    // Two unblocked from the labels tab: no record id, no document, the record stays open.
    f.fillKey(1, {a, b});
    // A release from the labels tab writes history with no record id and no document, and leaves
    // the record's DATA_DESBLOQUEIO empty.
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Labels));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"
                      " AND ID_BLOQUEIO_LOTE_ENTRADA IS NULL AND NUMERO_DOCUMENTO IS NULL AND ID_MOTIVO_BLOQUEIO = 3"
                      " AND OBSERVACAO_PARECER = 'Laudo liberado' AND ID_LOTE_ENTRADA IN (:A, :B)",
                      {{"A", a}, {"B", b}}),
              2);
    EXPECT_EQ(f.flag(a), 0);
    EXPECT_EQ(f.flag(b), 0);
    EXPECT_EQ(f.flag(c), 1);
    EXPECT_TRUE(f.scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").isNull());

    // Releasing the record closes it and releases only the label still blocked under it.
    f.fillKey(9, {record});
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Records, QStringLiteral("Análise concluída sem desvios")));
    // Reopening re-reads the record after the release.
    rec.close();
    rec.open();
    EXPECT_EQ(rec.field("ID_MOTIVO_BLOQUEIO").toInt(), BlockFixture::releaseReasonId);
    EXPECT_EQ(rec.field("PARECER_DESBLOQUEIO").toString(), "Análise concluída sem desvios");
    EXPECT_EQ(rec.field("USUARIO_DESBLOQUEIO").toString(), user);
    EXPECT_FALSE(rec.field("DATA_DESBLOQUEIO").isNull());
    EXPECT_EQ(rec.field("NUMERO_DOCUMENTO").toString(), "LAUDO 7/2026") << "unchanged";
    EXPECT_EQ(
        f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"
                " AND ID_BLOQUEIO_LOTE_ENTRADA = :R AND NUMERO_DOCUMENTO = 'LAUDO 7/2026' AND ID_LOTE_ENTRADA = :C",
                {{"R", record}, {"C", c}}),
        1);
    EXPECT_EQ(f.flag(c), 0);
    EXPECT_EQ(rows(f, a), 2);
    EXPECT_EQ(rows(f, b), 2);
    EXPECT_EQ(rows(f, c), 2);
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

// A record released before (a return's record released in part) keeps its release data; the labels
// still blocked under it are released; labels blocked again under another record are left alone.
TEST_P(BlockWriteTest, releasingAClosedRecordReleasesOnlyWhatRemainsBlockedUnderIt)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // kept and stillBlocked stay blocked under the record throughout; released and reblocked are
    // changed before the second release.
    const qint64 kept = f.addLabel(), released = f.addLabel(), reblocked = f.addLabel(), stillBlocked = f.addLabel();
    const qint64 record = block(f, {kept, released, reblocked, stillBlocked});
    // A partial release: the record closed, one label released under it.
    f.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET PARECER_DESBLOQUEIO = 'liberação parcial',"
           " USUARIO_DESBLOQUEIO = 'FISCAL', DATA_DESBLOQUEIO = SYSDATE");
    // released is freed from the labels tab after the record was closed, so its latest row is a
    // release.
    f.fillKey(1, {released});
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Labels));
    // Unblocked from the labels tab and blocked again under a second record.
    f.fillKey(1, {reblocked});
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Labels));
    // reblocked ends blocked under the second record, with three rows: block, release, block.
    const qint64 second = block(f, {reblocked}, QStringLiteral("OUTRO"));
    ASSERT_NE(second, record);
    // The record's snapshot line is kept to show this release leaves its earlier release data as
    // it was.
    const QStringList recordBefore = recordRow(f, record);

    f.fillKey(9, {record});
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Records, QStringLiteral("Segunda análise concluída")));

    // Only these two are still blocked under the record, so each gets one release row carrying the
    // record id and the new parecer.
    for (qint64 label : {kept, stillBlocked}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(f.flag(label), 0);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                          " AND BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA = :R"
                          " AND OBSERVACAO_PARECER = 'Segunda análise concluída'",
                          {{"L", label}, {"R", record}}),
                  1);
    }
    EXPECT_EQ(rows(f, released), 2) << "released before: nothing new";
    EXPECT_EQ(f.flag(reblocked), 1) << "its latest block belongs to the other record";
    EXPECT_EQ(rows(f, reblocked), 3);
    EXPECT_EQ(recordRow(f, record), recordBefore) << "the closed record keeps its release data";
    EXPECT_EQ(f.invariantBreaks(), QStringList());

    // Nothing left blocked under it: a further release changes nothing.
    const QStringList before = f.snapshot();
    // Nothing is left blocked under the record, so the snapshot, history included, must not
    // change.
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Records));
    EXPECT_EQ(f.snapshot(), before);
}

// Each label changes once, with one history row, however often it is listed or whoever changed it first.
TEST_P(BlockWriteTest, onlyLabelsWhoseStateChangesGetAHistoryRow)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), nullFlag = f.addLabel();
    // A NULL flag counts as not blocked: this label must be blocked and get one history row.
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = NULL WHERE ID_LOTE_ENTRADA = :L", {{"L", nullFlag}});
    block(f, {a});

    f.fillKey(1, {a, b, b, nullFlag}); // a is blocked already; b listed twice (two grid rows of one label)
    BlockWrite::run(f.db(), blockRequest());
    // a was blocked already, so this block adds nothing for it; b, listed twice, gets a single
    // row.
    EXPECT_EQ(rows(f, a), 1);
    EXPECT_EQ(rows(f, b), 1);
    EXPECT_EQ(rows(f, nullFlag), 1);
    EXPECT_EQ(f.flag(nullFlag), 1);

    f.fillKey(1, {a, a, b});
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Labels));
    // The repeat finds a and b already released and writes nothing, so each stays at two rows.
    BlockWrite::run(f.db(), unblockRequest(BlockTarget::Labels)); // the same list again
    EXPECT_EQ(rows(f, a), 2);
    EXPECT_EQ(rows(f, b), 2);
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

TEST_P(BlockWriteTest, aWriteFailingHalfWayLeavesEverythingAsBefore)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), c = f.addLabel(), d = f.addLabel();
    // a and b are blocked under record before the failures are set up.
    const qint64 record = block(f, {a, b});
    // History inserts for b and d fail, and each case reaches one of them: the block on d, the
    // label release on b, the record release on b through its record.
    f.failHistoryInsertOf({b, d});
    struct Case
    {
        const char* what;
        int key;
        QList<qint64> ids;
        BlockWriteRequest request;
    };
    const Case cases[] = {
        {"block", 1, {c, d}, blockRequest()},
        {"unblock labels", 1, {a, b}, unblockRequest(BlockTarget::Labels)},
        {"release record", 9, {record}, unblockRequest(BlockTarget::Records)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        f.fillKey(k.key, k.ids);
        // Each failed case must leave the snapshot as before, so the next case starts from the
        // same state.
        const QStringList before = f.snapshot();
        try {
            BlockWrite::run(f.db(), k.request);
            // Reached only if run threw nothing.
            ADD_FAILURE() << "the write went through";
        } catch (const engine::DbError& e) {
            // The DbError carries the database's text, here the simulated history failure.
            EXPECT_TRUE(e.message().contains(QStringLiteral("falha simulada no histórico"))) << e.what();
        }
        EXPECT_EQ(f.snapshot(), before);
        // The rollback also leaves no transaction open.
        EXPECT_FALSE(f.db().inTransaction());
    }
}

// Two workstations release the same record at once: the second waits for the first and then
// finds nothing left to do.
TEST_P(BlockWriteTest, twoSessionsReleasingOneRecordReleaseEachLabelOnce)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // The lock-wait check reads pg_stat_activity, so it runs only on the postgresql backend; other
    // backends check the outcome alone.
    const bool server = QString::fromLatin1(GetParam()) == QLatin1String("postgresql");
    QList<qint64> labels;
    for (int i = 0; i < 5; ++i)
        labels << f.addLabel();
    const qint64 record = block(f, labels);

    // Two further sessions on the scratch database; key 9 is filled through each of them
    // separately before either release.
    auto first = f.plant().scratch().component(QStringLiteral("Estacao_A"));
    auto second = f.plant().scratch().component(QStringLiteral("Estacao_B"));
    for (engine::Database* db : {first.get(), second.get()}) {
        PlantScratch::exec(*db, "INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, :R)", {{"R", record}});
    }

    // The first release runs inside an open transaction, so its locks are held until the commit
    // below while the second release runs on another thread.
    first->startTransaction();
    BlockWrite::run(*first, unblockRequest(BlockTarget::Records, QStringLiteral("Liberado pela estação A")));

    std::string secondError;
    std::thread other([&] {
        try {
            BlockWrite::run(*second, unblockRequest(BlockTarget::Records, QStringLiteral("Liberado pela estação B")));
        } catch (const std::exception& e) {
            secondError = e.what();
        }
    });
    if (server) {
        // The second session is held by the first one's row locks before the first commits.
        QElapsedTimer waited;
        waited.start();
        qint64 waiting = 0;
        // Polls every 20 ms for up to 60 s until a session of this database waits on a lock;
        // exactly one should: the second release.
        while (waiting == 0 && waited.elapsed() < 60000) {
            waiting = f.count("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                              " AND datname = current_database()");
            if (waiting == 0)
                QThread::msleep(20);
        }
        EXPECT_EQ(waiting, 1) << "the second release did not wait for the first";
    }
    // Committing frees the locks; the second release then finds every label already released and
    // must write nothing, which the counts below check.
    first->commit();
    other.join();
    // Empty means the thread's release threw nothing.
    EXPECT_EQ(secondError, "");

    for (qint64 label : labels) {
        SCOPED_TRACE(label);
        EXPECT_EQ(f.flag(label), 0);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                          " AND BLOQUEADO = 0",
                          {{"L", label}}),
                  1);
    }
    // All five release rows carry A's parecer and the record keeps A's, so B's release added no
    // rows and left the record's parecer as A's.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"
                      " AND OBSERVACAO_PARECER = 'Liberado pela estação A'"),
              5);
    EXPECT_EQ(f.scalar("SELECT PARECER_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toString(),
              "Liberado pela estação A");
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

// A block that holds an origin writes, with its record, one hold of that origin for the record's
// company; a block without one writes no hold; with nothing left to block the record still holds it.
TEST_P(BlockWriteTest, aBlockHoldingAnOriginWritesOneHoldWithItsRecord)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    using originhold::Kind;
    // An empty kind means no origin; column names where the hold stores the origin's key.
    struct Case
    {
        const char* what;
        std::optional<Kind> kind;
        bool withLabels;
        const char* column; // where the key goes
    };
    // The production-order case blocks no labels, to show the record and its hold are still
    // written.
    const Case cases[] = {
        {"slaughter lot", Kind::SlaughterLot, true, "ID_LOTE_ABATE"},
        {"reception", Kind::Reception, true, "ID_RECEPCAO_PRODUTO"},
        {"production order with nothing to block", Kind::ProductionOrder, false, "ID_TABELA_PCP"},
        {"no origin", std::nullopt, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh labels each case, so counts by record see only this case's rows.
        const QList<qint64> labels = c.withLabels ? QList<qint64>{f.addLabel(), f.addLabel()} : QList<qint64>{};
        BlockWriteRequest request = blockRequest();
        if (c.kind)
            request.origin = f.addOrigin(*c.kind);
        const qint64 holdsBefore = f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_ORIGEM");
        f.fillKey(1, labels);
        // run's result must equal the number of labels blocked: 2, or 0 for the empty list.
        EXPECT_EQ(BlockWrite::run(f.db(), request), labels.size());
        const qint64 record = f.count("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
        EXPECT_EQ(
            f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                    {{"R", record}}),
            labels.size());
        if (!c.kind) {
            EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_ORIGEM"), holdsBefore);
            continue;
        }
        engine::Query hold(f.db());
        hold.setSql("SELECT * FROM QUARN_PCP.BLOQUEIO_ORIGEM WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R");
        hold.setParam("R", record);
        hold.open();
        ASSERT_FALSE(hold.eof());
        // TIPO_ORIGEM holds the kind's letter from originhold::kindLetter, and CODIGO_EMPRESA the
        // record's company.
        EXPECT_EQ(hold.field("TIPO_ORIGEM").toString(), originhold::kindLetter(*c.kind));
        EXPECT_EQ(hold.field("CODIGO_EMPRESA").toInt(), BlockFixture::company);
        // Only the column of the origin's kind carries the key; the other two stay NULL.
        for (const char* column : {"ID_LOTE_ABATE", "ID_RECEPCAO_PRODUTO", "ID_TABELA_PCP"}) {
            if (qstrcmp(column, c.column) == 0)
                EXPECT_EQ(hold.field(column).toLongLong(), request.origin->key) << column;
            else
                EXPECT_TRUE(hold.field(column).isNull()) << column;
        }
        hold.next();
        EXPECT_TRUE(hold.eof()) << "one hold";
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_ORIGEM"), holdsBefore + 1);
        // The record stays open after its hold is written.
        EXPECT_TRUE(f.scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                             " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                             {{"R", record}})
                        .isNull());
    }
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

// The hold is part of the block's one transaction: a history row or the hold itself refused leaves
// no record, no hold, no history and every flag as it was.
TEST_P(BlockWriteTest, aRefusedBlockHoldingAnOriginLeavesNeitherRecordNorHold)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), refused = f.addLabel();
    const originhold::Origin lot = f.addOrigin(originhold::Kind::SlaughterLot);
    // The label refused's history insert fails; the two cases break the block at different steps.
    f.failHistoryInsertOf({refused});
    struct Case
    {
        const char* what;
        QList<qint64> labels;
        originhold::Origin origin;
    };
    const Case cases[] = {
        {"a label's history refused", {a, refused}, lot},
        {"an origin that does not exist", {a, b}, {originhold::Kind::Reception, 999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.fillKey(1, c.labels);
        const QStringList before = f.snapshot();
        BlockWriteRequest request = blockRequest();
        request.origin = c.origin;
        EXPECT_THROW(BlockWrite::run(f.db(), request), engine::DbError);
        EXPECT_EQ(f.snapshot(), before);
        // Nothing was blocked before in this fixture, so zero holds and zero records show the
        // record and hold were undone with the rest.
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_ORIGEM"), 0);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"), 0);
        EXPECT_FALSE(f.db().inTransaction());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BlockWriteTest, testing::ValuesIn(kBackends));

// A workstation's transaction began before another one's block landed, and its unblock of the same
// label runs after it: the unblock's history row must be dated no earlier than the block's, as the
// latest row by date is what every later write and list takes for the label's state.
TEST(BlockWriteOrderTest, aWriteIsDatedWhenItRunsNotWhenItsTransactionBegan)
{
    // Runs on postgresql only and returns early when that backend is unavailable.
    BlockFixture f("postgresql");
    if (!f.available())
        return;
    const qint64 label = f.addLabel();
    auto first = f.plant().scratch().component(QStringLiteral("Estacao_A"));
    auto second = f.plant().scratch().component(QStringLiteral("Estacao_B"));
    for (engine::Database* db : {first.get(), second.get()})
        PlantScratch::exec(*db, "INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :L)", {{"L", label}});

    // The second session begins its transaction before the first session's block exists.
    second->startTransaction();
    PlantScratch::exec(*second, "SELECT 1 FROM DUAL"); // the transaction's clock starts here
    QThread::msleep(1100);                              // a second boundary passes
    // The first session's block lands while the second session's transaction is still open.
    BlockWrite::run(*first, blockRequest(QStringLiteral("LAUDO 1")));
    // The release runs later inside that older transaction; a date taken at its start would sort
    // before the block's row.
    BlockWrite::run(*second, unblockRequest(BlockTarget::Labels, QStringLiteral("Liberado depois do bloqueio")));
    second->commit();

    EXPECT_EQ(f.flag(label), 0);
    // The latest row by date, ties broken by the higher id, must be the release.
    EXPECT_EQ(f.scalar("SELECT U.BLOQUEADO FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA U WHERE U.ID_LOTE_ENTRADA = :L"
                       " ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1",
                       {{"L", label}})
                  .toInt(),
              0);
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

} // namespace
