// Blocking 10,000 ticked labels of a demo plant through the block dialog, from its
// confirmation to the commit, against the same set-based statements run raw through
// the engine in one transaction. Also prints the time of unblocking them again.
#include "BenchSupport.h"
#include "LabBlock.h"

#include <BlockWrite.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TNumEdit.h>

#include <Database.h>
#include <Messages.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <cstdio>

using namespace engine;

namespace {

// The largest dialog-to-raw block ratio over the backends, printed by main; it stays 0 when no
// backend runs.
double worstRatio = 0; // the benchmark's figure: the slower backend


// The number of free labels ticked under key 1 of CLAUSULA_IN. listed, printed later, shows how
// many were actually found free among the plantLabels generated.
constexpr int ticked = 10000;
constexpr qint64 plantLabels = 60000;

using bench::exec;
using bench::scalar;

struct Codes
{
    qint64 sector, sectorId, blockReason, blockReasonId, releaseReason, releaseReasonId;
};

Codes codes(Database& db)
{
    // Zero-initialised, so a field that is never assigned reads 0. Types B and D fill the block
    // and release pairs, and each id query uses the code found just before it.
    Codes c{};
    c.sector = scalar(db, "SELECT MIN(CODIGO_SETOR) FROM QUARN_PCP.SETOR_INDUSTRIA WHERE ATIVO = 1").toLongLong();
    c.sectorId = scalar(db, QStringLiteral("SELECT ID_SETOR_INDUSTRIA FROM QUARN_PCP.SETOR_INDUSTRIA"
                                           " WHERE CODIGO_SETOR = %1")
                                .arg(c.sector))
                     .toLongLong();
    for (auto [type, code, id] :
         {std::tuple{"B", &c.blockReason, &c.blockReasonId}, std::tuple{"D", &c.releaseReason, &c.releaseReasonId}}) {
        *code = scalar(db, QStringLiteral("SELECT MIN(CODIGO_MOTIVO_BLOQUEIO) FROM QUARN_PCP.MOTIVO_BLOQUEIO"
                                          " WHERE ATIVO = 1 AND TIPO = '%1'")
                               .arg(QLatin1String(type)))
                    .toLongLong();
        *id = scalar(db, QStringLiteral("SELECT ID_MOTIVO_BLOQUEIO FROM QUARN_PCP.MOTIVO_BLOQUEIO"
                                        " WHERE CODIGO_MOTIVO_BLOQUEIO = %1")
                             .arg(*code))
                  .toLongLong();
    }
    return c;
}

// The dialog as the user confirms it; the seconds from the confirmation to the commit.
double throughDialog(const Codes& c, BlockOperation operation)
{
    BlockRequest request;
    request.operation = operation;
    request.codigoEmpresa = 1;
    // A fresh dialog is built for each call, and its fields are filled as text, as a user would
    // type them.
    TF_BloqueioProducaoDetalhe d(request);
    d.edtSetorResponsavel->setText(QString::number(c.sector));
    d.edtMotivoBloqueio->setText(QString::number(operation == BlockOperation::Block ? c.blockReason : c.releaseReason));
    d.Edt_NumeroDocumento->setText(QStringLiteral("LAUDO 2026/118"));
    d.Memo_Observacao->setPlainText(QStringLiteral("Resultado laboratorial fora do padrão"));
    // Only the click is timed; filling the fields stays outside the figure.
    const double secs = bench::seconds([&] { d.B_Bloquear->click(); });
    // A rejected dialog still returns its time, so this note on stderr is the only sign that the
    // figure measured no write.
    if (d.result() != QDialog::Accepted)
        std::fprintf(stderr, "the dialog did not write\n");
    return secs;
}

// The same statements, bound and run one after the other in one transaction.
void raw(Database& db, const BlockWriteRequest& r)
{
    // Runs BlockWrite's statements in order inside one transaction. The stamp statement is opened
    // rather than executed, and it yields the record id (when that column exists), the time and
    // the user for the statements after it.
    const QStringList sql = BlockWrite::statements(r);
    db.startTransaction();
    QVariant id, now, user;
    for (int i = 0; i < sql.size(); ++i) {
        Query q(db);
        q.setSql(sql[i]);
        if (i == BlockWrite::stampStatement()) {
            q.open();
            if (q.fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")) >= 0)
                id = q.field(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
            now = q.field(QStringLiteral("AGORA"));
            user = q.field(QStringLiteral("USUARIO"));
            continue;
        }
        // Each later statement binds only the names it declares as parameters. An empty document
        // number is bound as null, not as an empty string.
        const std::pair<const char*, QVariant> values[] = {
            {"ID_BLOQUEIO_LOTE_ENTRADA", id},
            {"AGORA", now},
            {"USUARIO", user},
            {"CODIGO_EMPRESA", r.codigoEmpresa},
            {"ID_SETOR_INDUSTRIA", r.idSetorIndustria},
            {"ID_MOTIVO_BLOQUEIO", r.idMotivoBloqueio},
            {"NUMERO_DOCUMENTO", r.numeroDocumento.isEmpty() ? QVariant() : QVariant(r.numeroDocumento)},
            {"OBSERVACAO_PARECER", r.observacaoParecer},
        };
        for (const auto& [name, value] : values)
            if (q.hasParam(QString::fromLatin1(name)))
                q.setParam(QString::fromLatin1(name), value);
        q.execute();
    }
    db.commit();
}

void runBackend(const QString& backend)
{
    bench::Target target;
    if (!bench::createTarget(backend, &target))
        return;
    // The plant is built here rather than through onGeneratedPlants, so its size is plantLabels.
    plantdb::PlantBuilder::create({target.url, plantLabels, 7, false});
    {
        Database db(QStringLiteral("Data_Base"));
        db.setDriverName(target.driver);
        db.setParams(target.params);
        const Codes c = codes(db);
        // Ticks the first free labels by id, up to ticked, as the list the dialog and raw paths
        // both act on.
        exec(db, QStringLiteral("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, ID_LOTE_ENTRADA"
                                " FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 0 ORDER BY ID_LOTE_ENTRADA LIMIT %1")
                     .arg(ticked));
        const qint64 listed = scalar(db, "SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1").toLongLong();
        const QString blockedTicked = QStringLiteral(
            "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 1"
            " AND ID_LOTE_ENTRADA IN (SELECT NUMERO FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1)");
        const QString lastHistory =
            QStringLiteral("SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA");
        // The unblock request reuses the block request with the release reason and no document
        // number, so both act on the same ticked labels.
        BlockWriteRequest block = bench::labBlock(c.sectorId, c.blockReasonId);
        BlockWriteRequest unblock = block;
        unblock.operation = BlockOperation::Release;
        unblock.idMotivoBloqueio = c.releaseReasonId;
        unblock.numeroDocumento.clear();

        // Each unblock frees the ticked labels again: every run starts from free labels, each block under a
        // record of its own, and the history only grows, as on a plant.
        auto freed = [&] {
            // Unblocks only when some ticked label is still blocked, so a run after a failed write
            // still starts from free labels.
            if (scalar(db, blockedTicked).toLongLong() > 0)
                raw(db, unblock);
        };

        // The minima start at 1e9 seconds, so the first run always replaces them.
        double dialogBest = 1e9, rawBest = 1e9, unblockDialogBest = 1e9, unblockRawBest = 1e9;
        qint64 rows = 0;
        for (int run = 0; run < 3; ++run) {
            freed();
            dialogBest = std::min(dialogBest, throughDialog(c, BlockOperation::Block));
            unblockDialogBest = std::min(unblockDialogBest, throughDialog(c, BlockOperation::Release));
            freed();
            // History ids above this mark count only the raw block and unblock, so the printout
            // halves rows. For example, 20,000 new rows would print as 10,000.
            const qint64 before = scalar(db, lastHistory).toLongLong();
            rawBest = std::min(rawBest, bench::seconds([&] { raw(db, block); }));
            unblockRawBest = std::min(unblockRawBest, bench::seconds([&] { raw(db, unblock); }));
            rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                             " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA > %1")
                                  .arg(before))
                       .toLongLong();
        }
        std::printf("%s: plant of %lld labels, %lld ticked (%lld history rows per block and unblock)\n",
                    qPrintable(backend), plantLabels, listed, rows / 2);
        std::printf("  block:   dialog %.3f s, raw statements %.3f s\n", dialogBest, rawBest);
        std::printf("  unblock: dialog %.3f s, raw statements %.3f s\n", unblockDialogBest, unblockRawBest);
        std::printf("  ratio: %.2f\n", dialogBest / rawBest);
        // Only block times enter the ratio; unblock times are printed but not compared.
        worstRatio = std::max(worstRatio, dialogBest / rawBest);
    }
    // Runs after the scope above, so db is already destroyed when the database or file is dropped.
    bench::dropTarget(target);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    plantdb::installServerObjects();
    // Every message the dialogs raise is printed and answered Ok, so the bench runs without user
    // input.
    ui::setMessageHook([](ui::MessageKind, const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    });
    // A backend that cannot be created is skipped inside runBackend.
    for (const char* backend : {"sqlite", "postgresql"})
        runBackend(QString::fromLatin1(backend));
    std::printf("block-10k ratio: %.2f\n", worstRatio);
    return 0;
}
