// The label detail's traceability statement on a generated plant whose days hold about 5,000 printed
// labels (200,000 labels over 40 days): for a boneless label without deboning of its own the
// statement reads every label printed on its date. Each source's label is timed, the statement opened
// and every row stepped, against the limit of one second.
#include "BenchSupport.h"

#include <Database.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>
#include <TraceabilitySql.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kLimitSeconds = 1.0;

struct Probe
{
    const char* what;
    // The label (first by id) and the date the inquiry passes for it.
    const char* sql;
};

const Probe kProbes[] = {
    {"boneless without deboning of its own (the whole day)",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO)"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CSO' AND LE.DATA_ABATE IS NULL"
     "   AND NOT EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA P JOIN QUARN_PCP.QUARTEIO Q"
     "                     ON Q.ID_LOTE_ENTRADA = P.ID_LOTE_ENTRADA WHERE P.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO)"
     " ORDER BY LE.ID_LOTE_ENTRADA DESC LIMIT 1"},
    {"boneless deboned from received quarters",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO)"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CSO'"
     "   AND EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA P JOIN QUARN_PCP.LOTE_ENTRADA LI"
     "                 ON LI.ID_LOTE_ENTRADA = P.ID_LOTE_ENTRADA"
     "                WHERE P.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO AND LI.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL)"
     " ORDER BY LE.ID_LOTE_ENTRADA DESC LIMIT 1"},
    {"bone-in with its quartering and its date's deboning",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO)"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CCO'"
     "   AND EXISTS (SELECT 1 FROM QUARN_PCP.QUARTEIO Q WHERE Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)"
     " ORDER BY LE.ID_LOTE_ENTRADA DESC LIMIT 1"},
    {"offal", "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO)"
              "  FROM QUARN_PCP.LOTE_ENTRADA LE"
              "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
              " WHERE PR.TIPO_CLASSIFICACAO = 'MIU' ORDER BY LE.ID_LOTE_ENTRADA DESC LIMIT 1"},
};

} // namespace

int main(int argc, char** argv)
{
    const qint64 labels = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200000;
    plantdb::installServerObjects();
    double worst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        std::printf("%s: %lld labels\n", backend, static_cast<long long>(labels));
        for (const Probe& probe : kProbes) {
            engine::Query find(db);
            find.setSql(QString::fromLatin1(probe.sql));
            find.open();
            if (find.eof()) {
                std::printf("  %s: no such label\n", probe.what);
                continue;
            }
            const qint64 label = find.value(0).toLongLong();
            const QDateTime date = find.value(1).toDateTime();
            engine::Query day(db);
            day.setSql(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA"
                                      " WHERE DATA_IMPRESSA >= :A AND DATA_IMPRESSA < :B"));
            day.setParam(QStringLiteral("A"), date.date());
            day.setParam(QStringLiteral("B"), date.date().addDays(1));
            day.open();

            engine::Query q(db);
            q.setSql(tracesql::traceabilityQuery());
            tracesql::bindTraceability(q, double(label), date);
            qint64 rows = bench::stepAll(q); // fills the caches: the plant was just written
            double best = 1e9;
            for (int i = 0; i < 5; ++i)
                best = std::min(best, bench::seconds([&] { rows = bench::stepAll(q); }));
            std::printf("  %s: label %lld, %s, %lld labels printed that day, %lld rows: %.4f s\n", probe.what,
                        static_cast<long long>(label), qPrintable(date.toString(QStringLiteral("dd/MM/yyyy"))),
                        static_cast<long long>(day.value(0).toLongLong()), static_cast<long long>(rows), best);
            worst = std::max(worst, best);
        }
    });
    std::printf("slowest traceability statement: %.4f s (limit %.1f s)\n", worst, kLimitSeconds);
    std::printf("traceability ratio: %.2f\n", worst / kLimitSeconds);
    return 0;
}
