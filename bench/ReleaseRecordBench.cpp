// Releasing one open block record that holds 10,000 blocked labels from its detail dialog,
// from the click on "Desbloquear" to the commit, against the same statements run raw through
// the engine in one transaction. Opening the dialog with its label list is timed apart and prints
// as a figure of its own.
#include "BenchSupport.h"
#include "LabBlock.h"

#include <BlockWrite.h>
#include <RecordRelease.h>
#include <TF_BloqueioProducaoDetalheDocumento.h>
#include <TNumEdit.h>

#include <Database.h>
#include <DataGrid.h>
#include <Messages.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QToolButton>

#include <cstdio>

using namespace engine;

namespace {

constexpr int held = 10000;
constexpr qint64 plantLabels = 60000;
const QString parecer = QStringLiteral("Reinspeção concluída: produto liberado pelo laboratório");

double worstRatio = 0; // the benchmark's figure: the slower backend

using bench::exec;
using bench::scalar;

using Codes = bench::ReleaseCodes;
const auto codes = &bench::releaseCodes;

// The dialog as the documents page opens it and the user releases it; the seconds of the click.
double throughDialog(const Codes& c, qint64 record, qint64* listed, double* opening)
{
    TF_BloqueioProducaoDetalheDocumento d;
    *opening = bench::seconds([&] {
        d.openRecord(record);
        d.show();
    });
    *listed = d.Grid_LoteEntrada->model()->listRowCount();
    d.Edt_SetorResponsavel->setText(QString::number(c.sector));
    d.Edt_MotivoBloqueio->setText(QString::number(c.reason));
    d.DBMemo2->setPlainText(parecer);
    const double secs = bench::seconds([&] { d.B_Desbloqueio->click(); });
    if (d.result() != QDialog::Accepted)
        std::fprintf(stderr, "the dialog did not release\n");
    return secs;
}

// The same statements, bound and run one after the other in one transaction.
void raw(Database& db, const Codes& c, qint64 record, const QString& document)
{
    const QStringList sql = RecordRelease::statements();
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

        // The 10,000 labels each open record holds, free ones.
        exec(db, QStringLiteral("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, ID_LOTE_ENTRADA"
                                " FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 0 ORDER BY ID_LOTE_ENTRADA LIMIT %1")
                     .arg(held));
        const BlockWriteRequest block = bench::labBlock(c.sectorId, c.blockReasonId);
        // Each run blocks the same labels under a new open record, outside the timings; its release frees
        // them again. The history only grows, as on a plant.
        qint64 record = 0, lastHistory = 0;
        auto openRecord = [&] {
            BlockWrite::run(db, block);
            record =
                scalar(db, "SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toLongLong();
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

        double dialogBest = 1e9, rawBest = 1e9, openBest = 1e9, opening = 0;
        qint64 listed = 0, dialogRows = 0, rawRows = 0;
        for (int run = 0; run < 5; ++run) {
            openRecord();
            dialogBest = std::min(dialogBest, throughDialog(c, record, &listed, &opening));
            openBest = std::min(openBest, opening);
            dialogRows = released();
            openRecord();
            rawBest = std::min(rawBest, bench::seconds([&] { raw(db, c, record, QStringLiteral("LAUDO 2026/118")); }));
            rawRows = released();
        }
        std::printf("%s: plant of %lld labels, one open record listing %lld labels;"
                    " release history rows: dialog %lld, raw %lld\n",
                    qPrintable(backend), plantLabels, listed, dialogRows, rawRows);
        std::printf("  opening the dialog with its label list: %.3f s\n", openBest);
        std::printf("  release: dialog %.3f s, raw statements %.3f s\n", dialogBest, rawBest);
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
    ui::setMessageHook([](ui::MessageKind, const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    });
    for (const char* backend : {"sqlite", "postgresql"})
        runBackend(QString::fromLatin1(backend));
    std::printf("release-record ratio: %.2f\n", worstRatio);
    return 0;
}
