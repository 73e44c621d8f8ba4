// scripts/bench inquiry-statements: the label inquiry's two statements on a generated plant, for
// label numbers picked from every source a history card reads (and one that a current and a
// reversed label share), the raw
// statement opened and stepped through every field of every row, best of several runs. The
// slowest number of each statement is set against the 100 ms limit of one lookup.
#include "BenchSupport.h"

#include <Database.h>
#include <LabelInquirySql.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

// Seconds allowed for one lookup. Each statement's ratio is its slowest best time divided by this,
// so 0.050 s gives 0.50.
constexpr double kLimit = 0.100;

// Each query returns one label number taken from a different table or condition that the history
// reads. The last one returns a number that matches no label. An empty source gives a NULL row and
// is skipped.
const char* const kPickers[] = {
    "SELECT MIN(NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA",
    "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR"
    " ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO",
    "SELECT MAX(NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_ITEM_PEDIDO_LOTE IS NOT NULL",
    "SELECT MIN(NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL",
    "SELECT MAX(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
    " ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA WHERE H.BLOQUEADO = 0",
    "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.REQUISICAO_PRODUTO_ITEM X"
    " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
    "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.INVENTARIO_CANCELADAS X"
    " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
    "SELECT MAX(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PEC.PESAGEM_DESOSSA X"
    " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
    "SELECT MAX(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS X"
    " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
    "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_MAT.ITEM_TRANSFORMACAO_LOJA X"
    " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
    "SELECT MIN(E.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO E WHERE E.ID_RECEPCAO_PRODUTO IS NOT NULL",
    "SELECT MAX(E.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO E WHERE E.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL",
    "SELECT MIN(E.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO E WHERE EXISTS"
    " (SELECT 1 FROM QUARN_PCP.LOTE_ENTRADA LE WHERE LE.NUMERO_CAIXA = E.NUMERO_CAIXA)",
    "SELECT '0000000000' FROM DUAL", // a number of no label
};

// The statement for the number, every field of every row read; returns the rows.
qint64 stepAll(engine::Query& q, const QString& numero)
{
    // The statement is bound under numero_caixa. The same Query is rebound for every number and
    // every run.
    q.setParam(QStringLiteral("numero_caixa"), numero);
    return bench::stepAll(q);
}

} // namespace

// Generates plants of the requested size on each backend. It times both inquiry statements for
// every picked number and prints the worst ratio over backends and statements.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument overrides the label count. QByteArray::toLongLong returns 0 when the text
    // is not a number.
    const qint64 labels = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    // Registered before any plant is generated or queried.
    plantdb::installServerObjects();
    double worst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        QStringList numbers;
        for (const char* sql : kPickers) {
            engine::Query pick(db);
            pick.setSql(QString::fromLatin1(sql));
            pick.open();
            // MIN or MAX over no rows still yields one row holding NULL. Such a number is dropped,
            // so the list can be shorter than kPickers.
            if (!pick.eof() && !pick.value(0).isNull())
                numbers << pick.value(0).toString();
        }
        std::printf("%s: %lld labels, %lld label numbers\n", backend, labels, qint64(numbers.size()));
        for (const auto& [name, sql] : {std::pair{"label query", inquirysql::labelQuery()},
                                        std::pair{"history query", inquirysql::historyQuery()}}) {
            engine::Query q(db);
            q.setSql(sql);
            double slowest = 0, total = 0;
            QString slowestNumber;
            qint64 rows = 0, slowestRows = 0;
            for (const QString& n : numbers) {
                double best = 1e9;
                // Best of 7 runs per number. rows holds the count from the last run, which is the
                // count recorded when this number becomes the slowest.
                for (int run = 0; run < 7; ++run)
                    best = std::min(best, bench::seconds([&] { rows = stepAll(q, n); }));
                total += best;
                // Strictly greater, so on a tie the earlier number stays the slowest.
                if (best > slowest) {
                    slowest = best;
                    slowestNumber = n;
                    slowestRows = rows;
                }
            }
            // The divisor is at least 1. With no numbers picked, the mean prints 0 instead of
            // dividing by zero.
            std::printf("  %s: mean %.4f s, slowest %.4f s (number %s, %lld rows)\n", name,
                        total / std::max<qsizetype>(1, numbers.size()), slowest, slowestNumber.toUtf8().constData(),
                        slowestRows);
            std::printf("  raw SQL: %.4f s\n", slowest);
            std::printf("  ratio: %.2f\n", slowest / kLimit);
            // Compares both statements on every backend, so the final figure is the single worst
            // one.
            worst = std::max(worst, slowest / kLimit);
        }
    });
    std::printf("inquiry-statements ratio: %.2f\n", worst);
    return 0;
}
