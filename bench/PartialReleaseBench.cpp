// Releasing 5,000 of the 10,000 labels of a return from its detail dialog, from answering "Sim"
// to the commit, against the same statements run raw through the engine in one transaction with
// IN-list key 10 filled the same way. Opening the dialog with its label list and filling the list
// are timed apart and print as figures of their own.
#include "BenchSupport.h"

#include <BlockWrite.h>
#include <ClausulaIn.h>
#include <ReturnRelease.h>
#include <TF_BloqueioProducaoDetalheDevolucao.h>
#include <TNumEdit.h>

#include <Database.h>
#include <DataGrid.h>
#include <Messages.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QToolButton>

#include <cstdio>

using namespace engine;

namespace {

constexpr int held = 10000;
constexpr qint64 plantLabels = 60000;
const QString parecer = QStringLiteral("Reinspeção concluída: metade da devolução liberada pelo laboratório");
const QString document = QStringLiteral("DEV 2026/031");

double worstRatio = 0; // the benchmark's figure: the slower backend

using bench::exec;
using bench::scalar;

using Codes = bench::ReleaseCodes;
const auto codes = &bench::releaseCodes;

struct DialogRun
{
    double opening = 0;
    double filling = 0; // from the click to the question: checks and key 10
    double release = 0; // from "Sim" to the commit
    qint64 listed = 0;
    QList<qint64> ticked;
};

// The dialog as the returns page opens it; every other label ticked, then "Desbloquear" and "Sim".
DialogRun throughDialog(const Codes& c, qint64 record)
{
    DialogRun run;
    TF_BloqueioProducaoDetalheDevolucao d;
    run.opening = bench::seconds([&] {
        d.openRecord(record);
        d.show();
    });
    ui::GridModel& model = *d.Grid_LoteEntrada->model();
    run.listed = model.listRowCount();
    const int id = model.columnOf(QStringLiteral("ID_LOTE_ENTRADA"));
    model.retickShown([&](int row, bool) {
        const bool tick = row % 2 == 0;
        if (tick)
            run.ticked << model.value(row, id).toLongLong();
        return tick;
    });
    d.AtualizarTotaisSelecao();
    d.Edt_SetorResponsavel->setText(QString::number(c.sector));
    d.Edt_MotivoBloqueio->setText(QString::number(c.reason));
    d.DBMemo2->setPlainText(parecer);

    QElapsedTimer clock;
    qint64 asked = 0, committed = 0;
    // The dialog closes right after its commit.
    QObject::connect(&d, &QDialog::finished, [&] { committed = clock.nsecsElapsed(); });
    ui::setMessageHook([&](ui::MessageKind kind, const QString& text) {
        if (kind != ui::MessageKind::Confirmation) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
            return QMessageBox::Ok;
        }
        asked = clock.nsecsElapsed();
        return QMessageBox::Yes;
    });
    clock.start();
    d.B_Desbloqueio->click();
    ui::setMessageHook(nullptr);
    if (d.result() != QDialog::Accepted)
        std::fprintf(stderr, "the dialog did not release\n");
    run.filling = double(asked) / 1e9;
    run.release = double(committed - asked) / 1e9;
    return run;
}

// The same statements, bound and run one after the other in one transaction.
void raw(Database& db, const Codes& c, qint64 record)
{
    const QStringList sql = ReturnRelease::statements();
    db.startTransaction();
    QVariant now, user;
    for (int i = 0; i < sql.size(); ++i) {
        Query q(db);
        q.setSql(sql[i]);
        const std::pair<const char*, QVariant> values[] = {
            {"ID_BLOQUEIO_LOTE_ENTRADA", record},
            {"AGORA", now},
            {"USUARIO", user},
            {"ID_SETOR_INDUSTRIA", c.sectorId},
            {"ID_MOTIVO_BLOQUEIO", c.reasonId},
            {"NUMERO_DOCUMENTO", document},
            {"OBSERVACAO_PARECER", parecer},
        };
        for (const auto& [name, value] : values)
            if (q.hasParam(QString::fromLatin1(name)))
                q.setParam(QString::fromLatin1(name), value);
        if (i == RecordRelease::stampStatement) {
            q.open();
            now = q.field(QStringLiteral("AGORA"));
            user = q.field(QStringLiteral("USUARIO"));
            continue;
        }
        q.execute();
    }
    db.commit();
}

// Key 10 as the dialog fills it: emptied, then one row per ticked label, in one transaction.
void fillKey10(Database& db, const QList<qint64>& labels)
{
    db.atomically([&] {
        LimparClausulaIn(ReturnRelease::labelKey);
        for (qint64 id : labels)
            GravarClausulaIn(ReturnRelease::labelKey, QVariant(double(id)));
    });
}

void runBackend(const QString& backend)
{
    bench::Target target;
    if (!bench::createTarget(backend, &target))
        return;
    plantdb::PlantBuilder::create({target.url, plantLabels, 7, false});
    {
        Database db(QStringLiteral("Data_Base"));
        db.setDriverName(target.driver);
        db.setParams(target.params);
        const Codes c = codes(db);
        const qint64 report =
            scalar(db, "SELECT MIN(ID_BOLETIM_OCORRENCIA_DEV) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV").toLongLong();

        // The 10,000 labels each return's record holds, free ones.
        exec(db, QStringLiteral("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, ID_LOTE_ENTRADA"
                                " FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 0 ORDER BY ID_LOTE_ENTRADA LIMIT %1")
                     .arg(held));
        BlockWriteRequest block;
        block.codigoEmpresa = 1;
        block.idSetorIndustria = c.sectorId;
        block.idMotivoBloqueio = c.blockReasonId;
        block.numeroDocumento = document;
        block.observacaoParecer = QStringLiteral("Devolução recebida com temperatura fora do padrão");
        BlockWriteRequest unblock = block;
        unblock.operation = BlockOperation::Release;
        unblock.idMotivoBloqueio = c.reasonId;
        unblock.numeroDocumento.clear();
        unblock.observacaoParecer = parecer;
        // Each run starts from a new return's record pending analysis with every label blocked, outside the
        // timings: the labels a release left blocked are unblocked from the labels tab first. The history
        // only grows, as on a plant.
        qint64 record = 0, lastHistory = 0;
        auto pendingReturn = [&] {
            BlockWrite::run(db, unblock);
            BlockWrite::run(db, block);
            record =
                scalar(db, "SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toLongLong();
            exec(db, QStringLiteral("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET ID_BOLETIM_OCORRENCIA_DEV = %1"
                                    " WHERE ID_BLOQUEIO_LOTE_ENTRADA = %2")
                         .arg(report)
                         .arg(record));
            lastHistory =
                scalar(db, "SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA")
                    .toLongLong();
        };
        auto released = [&] {
            return scalar(db, QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                             " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA > %1")
                                  .arg(lastHistory))
                .toLongLong();
        };

        double dialogBest = 1e9, rawBest = 1e9, openBest = 1e9, fillBest = 1e9;
        qint64 listed = 0, dialogRows = 0, rawRows = 0;
        std::vector<double> rawRuns;
        for (int run = 0; run < 5; ++run) {
            pendingReturn();
            const DialogRun d = throughDialog(c, record);
            dialogBest = std::min(dialogBest, d.release);
            openBest = std::min(openBest, d.opening);
            fillBest = std::min(fillBest, d.filling);
            listed = d.listed;
            dialogRows = released();
            pendingReturn();
            fillKey10(db, d.ticked);
            rawRuns.push_back(bench::seconds([&] { raw(db, c, record); }));
            rawBest = std::min(rawBest, rawRuns.back());
            rawRows = released();
            std::printf("    run %d: dialog %.3f raw %.3f\n", run, d.release, rawRuns.back());
            LimparClausulaIn(ReturnRelease::labelKey);
        }
        std::printf("%s: plant of %lld labels, one return listing %lld blocked labels, every other one ticked;"
                    " release history rows: dialog %lld, raw %lld\n",
                    qPrintable(backend), plantLabels, listed, dialogRows, rawRows);
        std::printf("  opening the dialog with its label list: %.3f s\n", openBest);
        std::printf("  from \"Desbloquear\" to the question (checks, key 10 filled): %.3f s\n", fillBest);
        std::printf("  release from \"Sim\" to the commit: dialog %.3f s, raw statements %.3f s\n", dialogBest,
                    rawBest);
        std::printf("  ratio: %.2f\n", dialogBest / rawBest);
        worstRatio = std::max(worstRatio, dialogBest / rawBest);
    }
    bench::dropTarget(target);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    plantdb::installServerObjects();
    for (const char* backend : {"sqlite", "postgresql"})
        runBackend(QString::fromLatin1(backend));
    std::printf("partial-release ratio: %.2f\n", worstRatio);
    return 0;
}
