// Blocking labels and then releasing their record through the module's write classes (BlockWrite,
// then RecordRelease on the record the block opened, each in its own transaction as the windows run
// them), against the same rows updated and inserted in bare copies of the label table and its block
// history that carry only their primary keys: no secondary index, no foreign key, no trigger, the
// server's limit for those rows. 10,000 and 100,000 labels, or the count given as the argument.
// On PostgreSQL it also prints how many of the module's flag updates were heap-only, and the same
// module writes with foreign keys and triggers switched off for the bench's own session (it connects
// as a superuser), to show what share of the module's time the plant's integrity and release rights take;
// not on a plant it was lent (QE_BENCH_PLANT), whose history those runs would leave unsealed.
#include "BenchSupport.h"
#include "LabBlock.h"

#include <BlockWrite.h>
#include <RecordRelease.h>

#include <Connection.h>
#include <Database.h>
#include <PlantBuilder.h>
#include <PlantSchema.h>
#include <Query.h>
#include <SqliteServerObjects.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

using namespace engine;

namespace {

constexpr int runs = 3;
double worstRatio = 0; // the benchmark's figure: the slowest backend and count

using bench::exec;
using bench::scalar;

qint64 count(Database& db, const QString& sql)
{
    return scalar(db, sql).toLongLong();
}

// The plant's own table text with only its primary key left, under the name BARE_<table>.
QString bareTable(Backend backend, const QString& table)
{
    const QString tables = plantdb::PlantSchema::script(QStringLiteral("tables.sql"));
    const QRegularExpression create(QStringLiteral("CREATE TABLE QUARN_PCP\\.%1 \\(.*?\\n\\);").arg(table),
                                    QRegularExpression::DotMatchesEverythingOption);
    QString sql = create.match(tables).captured(0);
    static const QRegularExpression reference(QStringLiteral(" REFERENCES \\w+\\.\\w+ \\(\\w+\\)"));
    static const QRegularExpression check(QStringLiteral(" CHECK \\((?:[^()]|\\([^()]*\\))*\\)"));
    sql.remove(reference).remove(check);
    sql.replace(QStringLiteral("QUARN_PCP.") + table, QStringLiteral("QUARN_PCP.BARE_") + table);
    return plantdb::PlantSchema::render(backend, sql);
}

struct Figures
{
    double block = 1e300, release = 1e300;
    double total() const { return block + release; }
};

// n_tup_upd and n_tup_hot_upd of the label table, once this session's counts reached the server's.
std::pair<qint64, qint64> updateCounts(Database& db)
{
    exec(db, QStringLiteral("SELECT pg_stat_force_next_flush()"));
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_user_tables"
                            " WHERE schemaname = 'quarn_pcp' AND relname = 'lote_entrada'"));
    q.open();
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

void runBackend(const QString& backend, qint64 labels)
{
    bench::Target target;
    const bool reuse = bench::existingPlant(&target);
    if (reuse ? target.backend != backend : !bench::createTarget(backend, &target))
        return;
    qint64 plantLabels = std::max<qint64>(60000, labels * 3 / 2);
    if (!reuse)
        plantdb::PlantBuilder::create({target.url, plantLabels, 7, false});
    {
        Database db(QStringLiteral("Data_Base"));
        db.setDriverName(target.driver);
        db.setParams(target.params);
        const bench::ReleaseCodes c = bench::releaseCodes(db);
        const Backend b = db.connection().backend();
        const bool pg = b == Backend::Postgres;
        if (reuse)
            plantLabels = count(db, "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA");

        exec(db, QStringLiteral("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, ID_LOTE_ENTRADA"
                                " FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 0 ORDER BY ID_LOTE_ENTRADA LIMIT %1")
                     .arg(labels));
        const qint64 listed = count(db, "SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1");
        const qint64 lastHistory =
            count(db, "SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA");

        // The bare copies, holding the same rows; the module's rows of one run wait in two staging
        // tables, so the bare side inserts exactly them.
        for (const char* table : {"LOTE_ENTRADA", "HIST_BLOQUEIO_LOTE_ENTRADA"}) {
            db.connection().runScript(bareTable(b, QString::fromLatin1(table)));
            exec(db, QStringLiteral("INSERT INTO QUARN_PCP.BARE_%1 SELECT * FROM QUARN_PCP.%1").arg(QLatin1String(table)));
        }
        for (const char* stage : {"STAGE_BLOCK", "STAGE_RELEASE"})
            exec(db, QStringLiteral("CREATE TABLE QUARN_PCP.%1 AS SELECT * FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                    " WHERE 1 = 0")
                         .arg(QLatin1String(stage)));
        db.connection().runScript(QStringLiteral("ANALYZE"));

        // Between runs, outside the timings: the flags are free again after each release, and each block opens
        // a record of its own; the module's history only grows, as on a plant. The bare copy goes back to the
        // rows it was given.
        auto reset = [&] {
            exec(db, QStringLiteral("DELETE FROM QUARN_PCP.BARE_HIST_BLOQUEIO_LOTE_ENTRADA"
                                    " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA > %1")
                         .arg(lastHistory));
            if (pg) // what autovacuum does between a plant's operations
                db.connection().runScript(QStringLiteral(
                    "VACUUM quarn_pcp.lote_entrada, quarn_pcp.hist_bloqueio_lote_entrada,"
                    " quarn_pcp.bloqueio_lote_entrada, quarn_pcp.bare_lote_entrada,"
                    " quarn_pcp.bare_hist_bloqueio_lote_entrada"));
        };

        const BlockWriteRequest block = bench::labBlock(c.sectorId, c.blockReasonId);
        RecordReleaseRequest release;
        release.idSetorIndustria = c.sectorId;
        release.idMotivoBloqueio = c.reasonId;
        release.numeroDocumento = block.numeroDocumento;
        release.parecerDesbloqueio = QStringLiteral("Reinspeção concluída: produto liberado pelo laboratório");

        const QString ticked = QStringLiteral("(SELECT NUMERO FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1)");
        auto bare = [&](int flag, const char* stage) {
            db.startTransaction();
            exec(db, QStringLiteral("UPDATE QUARN_PCP.BARE_LOTE_ENTRADA SET BLOQUEADO = %1 WHERE ID_LOTE_ENTRADA IN %2")
                         .arg(flag)
                         .arg(ticked));
            exec(db, QStringLiteral("INSERT INTO QUARN_PCP.BARE_HIST_BLOQUEIO_LOTE_ENTRADA SELECT * FROM QUARN_PCP.%1")
                         .arg(QLatin1String(stage)));
            db.commit();
        };

        Figures module, raw;
        qint64 moduleRows = 0, bareRows = 0, released = 0, hotUpdates = 0, updates = 0;
        std::printf("%s: plant of %lld labels, %lld listed\n", qPrintable(backend), plantLabels, listed);
        for (int run = 0; run < runs; ++run) {
            reset();
            const qint64 runStart =
                count(db, "SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA");
            const auto before = pg ? updateCounts(db) : std::pair<qint64, qint64>{};
            qint64 blocked = 0;
            const double blockSecs = bench::seconds([&] { blocked = BlockWrite::run(db, block); });
            release.idBloqueioLoteEntrada =
                count(db, "SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
            const double releaseSecs =
                bench::seconds([&] { released = RecordRelease::run(db, release).labelsReleased; });
            if (pg) {
                const auto after = updateCounts(db);
                updates += after.first - before.first;
                hotUpdates += after.second - before.second;
            }
            moduleRows = count(db, QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                                  " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA > %1")
                                       .arg(runStart));
            if (blocked != listed || released != listed || moduleRows != 2 * listed)
                std::fprintf(stderr, "the module wrote %lld flags, released %lld, %lld history rows\n", blocked,
                             released, moduleRows);
            if (run == 0)
                for (auto [stage, flag] : {std::pair{"STAGE_BLOCK", 1}, std::pair{"STAGE_RELEASE", 0}})
                    exec(db, QStringLiteral("INSERT INTO QUARN_PCP.%1 SELECT * FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                            " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA > %2 AND BLOQUEADO = %3")
                                 .arg(QLatin1String(stage))
                                 .arg(runStart)
                                 .arg(flag));
            const double bareBlock = bench::seconds([&] { bare(1, "STAGE_BLOCK"); });
            const double bareRelease = bench::seconds([&] { bare(0, "STAGE_RELEASE"); });
            bareRows = count(db, QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.BARE_HIST_BLOQUEIO_LOTE_ENTRADA"
                                                " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA > %1")
                                     .arg(lastHistory));
            std::printf("  run %d: module block %.3f s, release %.3f s; bare block %.3f s, release %.3f s\n", run + 1,
                        blockSecs, releaseSecs, bareBlock, bareRelease);
            module.block = std::min(module.block, blockSecs);
            module.release = std::min(module.release, releaseSecs);
            raw.block = std::min(raw.block, bareBlock);
            raw.release = std::min(raw.release, bareRelease);
        }
        // Without triggers the history rows go in unsealed: only on a plant of the bench's own, never on one
        // it was lent.
        const bool uncheckedRuns = pg && !reuse;
        Figures unchecked;
        if (uncheckedRuns) {
            for (int run = 0; run < runs; ++run) {
                reset();
                db.connection().runScript(QStringLiteral("SET session_replication_role = replica"));
                const double blockSecs = bench::seconds([&] { BlockWrite::run(db, block); });
                release.idBloqueioLoteEntrada =
                    count(db, "SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
                const double releaseSecs = bench::seconds([&] { RecordRelease::run(db, release); });
                db.connection().runScript(QStringLiteral("RESET session_replication_role"));
                unchecked.block = std::min(unchecked.block, blockSecs);
                unchecked.release = std::min(unchecked.release, releaseSecs);
            }
        }
        std::printf("  history rows of a block and its release: module %lld, bare %lld\n", moduleRows, bareRows);
        if (pg)
            std::printf("  heap-only flag updates: %lld of %lld (%.1f %%)\n", hotUpdates, updates,
                        updates ? 100.0 * double(hotUpdates) / double(updates) : 0.0);
        std::printf("  best block:   module %.3f s, bare %.3f s, ratio %.2f\n", module.block, raw.block,
                    module.block / raw.block);
        std::printf("  best release: module %.3f s, bare %.3f s, ratio %.2f\n", module.release, raw.release,
                    module.release / raw.release);
        if (uncheckedRuns)
            std::printf("  module without foreign keys and triggers: block %.3f s, release %.3f s, ratio %.2f;"
                        " foreign keys and triggers take %.0f %% of the module's time\n",
                        unchecked.block, unchecked.release, unchecked.total() / raw.total(),
                        100.0 * (module.total() - unchecked.total()) / module.total());
        std::printf("  ratio (%lld labels): %.2f\n", listed, module.total() / raw.total());
        worstRatio = std::max(worstRatio, module.total() / raw.total());
        if (reuse) { // every flag as it was found; the module's history and records stay
            reset();
            for (const char* table : {"BARE_LOTE_ENTRADA", "BARE_HIST_BLOQUEIO_LOTE_ENTRADA", "STAGE_BLOCK", "STAGE_RELEASE"})
                exec(db, QStringLiteral("DROP TABLE QUARN_PCP.%1").arg(QLatin1String(table)));
            exec(db, QStringLiteral("DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1"));
        }
    }
    if (!reuse)
        bench::dropTarget(target);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    plantdb::installServerObjects();
    QList<qint64> counts{10000, 100000};
    if (argc > 1)
        counts = {QByteArray(argv[1]).toLongLong()};
    for (qint64 labels : counts)
        for (const char* backend : {"sqlite", "postgresql"})
            runBackend(QString::fromLatin1(backend), labels);
    std::printf("flag-write ratio: %.2f\n", worstRatio);
    return 0;
}
