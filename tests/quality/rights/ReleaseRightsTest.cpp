// Release rights: with rights defined for a block reason, only the users and roles they name undo
// its blocks, on every release path; the windows refuse before writing, and the database refuses
// the same release sent around them on the same connection. Without rights nothing changes.
#include "RightsFixture.h"
#include "UiTestHelpers.h"

#include <BlockWrite.h>
#include <DataGrid.h>
#include <DbError.h>
#include <GridModel.h>
#include <Query.h>
#include <RecordRelease.h>
#include <ReturnRelease.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TF_BloqueioProducaoDetalheDevolucao.h>
#include <TF_BloqueioProducaoDetalheDocumento.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <functional>

namespace {

const char* const temperatura = "Temperatura fora do padrão"; // block reason id 1, code 20
constexpr qint64 contaminacaoId = 4;                          // block reason, code 22
constexpr qint64 producaoId = 3;                              // sector, code 12
const QString parecer = QStringLiteral("Laudo do laboratório aprovado");

void addCodes(BlockFixture& f)
{
    f.exec("INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
           " VALUES (3, 12, 'Produção', 1)");
    f.exec("INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
           " VALUES (4, 22, 'Contaminação cruzada', 'B', 1)");
}

// Blocks the labels under a new record made by this sector for this reason; returns the record.
qint64 blockWith(BlockFixture& f, const QList<qint64>& labels, qint64 sector, qint64 reason)
{
    f.fillKey(1, labels);
    BlockWriteRequest r;
    r.codigoEmpresa = BlockFixture::company;
    r.idSetorIndustria = sector;
    r.idMotivoBloqueio = reason;
    r.numeroDocumento = QStringLiteral("NC-44");
    BlockWrite::run(f.db(), r);
    return f.count("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
}

RecordReleaseRequest releaseOf(qint64 record)
{
    RecordReleaseRequest r;
    r.idBloqueioLoteEntrada = record;
    r.idSetorIndustria = BlockFixture::sectorId;
    r.idMotivoBloqueio = BlockFixture::releaseReasonId;
    r.parecerDesbloqueio = parecer;
    return r;
}

BlockWriteRequest unblockOf(BlockTarget target)
{
    return BlockFixture::unblockRequest(target, parecer);
}

// What a release through a window left: its messages and the dialog's result (-1: still open).
struct Attempt
{
    QStringList messages;
    QList<ui::MessageKind> kinds;
    int result = -1;
};

// The block dialog in unblock mode over the labels (key 1) or in release mode over the record (key 9).
Attempt blockDialog(BlockFixture& f, BlockTarget target, const QList<qint64>& ids)
{
    f.fillKey(target == BlockTarget::Records ? 9 : 1, ids);
    MessageLog log;
    TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode("D", target));
    d.setResult(-1);
    d.edtSetorResponsavel->setText(QStringLiteral("10"));
    d.edtMotivoBloqueio->setText(QStringLiteral("30"));
    d.Memo_Observacao->setPlainText(parecer);
    d.B_Bloquear->click();
    return {log.texts, log.kinds, d.result()};
}

// A record's detail, opened as its page opens it; the return's labels are all ticked.
template <typename Dialog> Attempt detail(qint64 record)
{
    MessageLog log;
    Dialog d;
    d.openRecord(record);
    d.setResult(-1);
    d.show();
    d.Edt_SetorResponsavel->setText(QStringLiteral("10"));
    d.Edt_MotivoBloqueio->setText(QStringLiteral("30"));
    d.DBMemo2->setPlainText(parecer);
    ui::GridModel* m = d.Grid_LoteEntrada->model();
    if (m->tickColumn() >= 0)
        for (int r = 0; r < m->shownRowCount(); ++r)
            m->setData(m->index(r, m->tickColumn()), 1, Qt::EditRole);
    d.B_Desbloqueio->click();
    return {log.texts, log.kinds, d.result()};
}

// One way of releasing: it blocks two fresh labels as the test's own login (the return path as a
// return), then releases them as the current user.
struct Path
{
    const char* name;
    std::function<qint64(BlockFixture&, const QList<qint64>&)> block;
    std::function<Attempt(BlockFixture&, qint64 record, const QList<qint64>& labels)> release;
};

const std::vector<Path>& paths()
{
    static const std::vector<Path> list{
        {"labels tab unblock", [](BlockFixture& f, const QList<qint64>& l) { return f.block(l, "NC-1"); },
         [](BlockFixture& f, qint64, const QList<qint64>& l) { return blockDialog(f, BlockTarget::Labels, l); }},
        {"documents mass release", [](BlockFixture& f, const QList<qint64>& l) { return f.block(l, "NC-2"); },
         [](BlockFixture& f, qint64 record, const QList<qint64>&) {
             return blockDialog(f, BlockTarget::Records, {record});
         }},
        {"document detail", [](BlockFixture& f, const QList<qint64>& l) { return f.block(l, "NC-3"); },
         [](BlockFixture&, qint64 record, const QList<qint64>&) {
             return detail<TF_BloqueioProducaoDetalheDocumento>(record);
         }},
        {"return detail", [](BlockFixture& f, const QList<qint64>& l) { return f.blockReturn(l, "DEV-4"); },
         [](BlockFixture&, qint64 record, const QList<qint64>&) {
             return detail<TF_BloqueioProducaoDetalheDevolucao>(record);
         }},
    };
    return list;
}

class ReleaseRightsTest : public testing::TestWithParam<const char*>
{
protected:
    static int blocked(BlockFixture& f, const QList<qint64>& labels)
    {
        int n = 0;
        for (qint64 id : labels)
            n += f.flag(id);
        return n;
    }
};

// Every release path, for each way of defining rights, as a user with and one without the right.
TEST_P(ReleaseRightsTest, everyReleasePathAsksTheRightsBeforeWriting)
{
    RightsFixture f(GetParam());
    if (!f.available())
        return;
    addCodes(f);
    struct Rights
    {
        const char* name;
        std::function<void(RightsFixture&)> define;
        bool claraMay, brunoMay;
        bool rolesOnly;
    };
    const Rights setups[] = {
        {"no rights at all", [](RightsFixture&) {}, true, true, false},
        {"rights only for another reason", [](RightsFixture& f) { f.allow(f.bruno(), contaminacaoId); }, true, true,
         false},
        {"the reason's right to CLARA, named in lower case", [](RightsFixture& f) { f.allow(f.clara().toLower(), 1); },
         true, false, false},
        {"the reason's right to a role CLARA belongs to", [](RightsFixture& f) { f.allow(f.qualidade(), 1); }, true,
         false, true},
    };
    for (const Rights& rights : setups) {
        if (rights.rolesOnly && !f.roles())
            continue;
        f.as({});
        f.exec("DELETE FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO");
        rights.define(f);
        for (const Path& path : paths()) {
            for (const auto& [user, may] : {std::pair{f.clara(), rights.claraMay}, {f.bruno(), rights.brunoMay}}) {
                SCOPED_TRACE(std::string(rights.name) + ", " + path.name + ", " + user.toStdString());
                f.as({});
                const QList<qint64> labels{f.addLabel(), f.addLabel()};
                const qint64 record = path.block(f, labels);
                f.as(user);
                const QStringList before = f.snapshot();
                const Attempt a = path.release(f, record, labels);
                if (may) {
                    EXPECT_EQ(a.result, QDialog::Accepted) << a.messages.join(" | ").toStdString();
                    EXPECT_EQ(blocked(f, labels), 0);
                    EXPECT_FALSE(a.kinds.contains(ui::MessageKind::Warning)) << a.messages.join(" | ").toStdString();
                } else {
                    EXPECT_EQ(a.messages, QStringList{f.refusal(user, temperatura)});
                    EXPECT_EQ(a.kinds, QList<ui::MessageKind>{ui::MessageKind::Warning});
                    EXPECT_EQ(a.result, -1) << "the dialog stays open";
                    EXPECT_EQ(f.snapshot(), before) << "nothing written";
                }
                EXPECT_EQ(f.invariantBreaks(), QStringList());
            }
        }
    }
}

// BRUNO, without the right, sends what the windows would write straight to the database on the
// same connection, statement by statement or through the write classes: each is refused with the
// same message and leaves nothing; CLARA's same statements go through. Blocking stays open to all.
TEST_P(ReleaseRightsTest, theDatabaseRefusesAReleaseThatGoesAroundTheWindows)
{
    RightsFixture f(GetParam());
    if (!f.available())
        return;
    f.allow(f.clara(), 1);
    struct Case
    {
        const char* name;
        bool asReturn;
        std::function<void(BlockFixture&, qint64 record, qint64 label)> release;
    };
    const Case cases[] = {
        {"the flag cleared", false,
         [](BlockFixture& f, qint64, qint64 label) {
             f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :ID", {{"ID", label}});
         }},
        {"a release row of the history", false,
         [](BlockFixture& f, qint64, qint64 label) {
             f.exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
                    " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO)"
                    " VALUES (QUARN_PCP.SQ_HIST_BLOQUEIO_LOTE_ENTRADA.NEXTVAL, :ID, 1, 3, 0, SYSDATE, USER)",
                    {{"ID", label}});
         }},
        {"the record's release stamp", false,
         [](BlockFixture& f, qint64 record, qint64) {
             f.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = SYSDATE, USUARIO_DESBLOQUEIO = USER"
                    " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID",
                    {{"ID", record}});
         }},
        {"the labels tab's write", false,
         [](BlockFixture& f, qint64, qint64 label) {
             f.fillKey(1, {label});
             BlockWrite::run(f.db(), unblockOf(BlockTarget::Labels));
         }},
        {"the mass release's write", false,
         [](BlockFixture& f, qint64 record, qint64) {
             f.fillKey(9, {record});
             BlockWrite::run(f.db(), unblockOf(BlockTarget::Records));
         }},
        {"the document detail's write", false,
         [](BlockFixture& f, qint64 record, qint64) { RecordRelease::run(f.db(), releaseOf(record)); }},
        {"the return detail's write", true,
         [](BlockFixture& f, qint64 record, qint64 label) {
             f.fillKey(ReturnRelease::labelKey, {label});
             ReturnRelease::run(f.db(), releaseOf(record));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.as(f.bruno());
        const QList<qint64> labels{f.addLabel(), f.addLabel()};
        const qint64 record = c.asReturn ? f.blockReturn(labels, "DEV-9") : f.block(labels, "NC-9");
        ASSERT_EQ(blocked(f, labels), 2) << "BRUNO may block";

        const QStringList before = f.snapshot();
        const QString refused = RightsFixture::raised([&] { c.release(f, record, labels[0]); });
        EXPECT_EQ(refused, f.refusal(f.bruno(), temperatura));
        EXPECT_EQ(f.snapshot(), before) << "nothing written";
        // The error dialog words the database's text through the message rules: it passes unchanged.
        EXPECT_EQ(f.scalar("SELECT QUARN.PKG_ERRO.MENSAGEM_ERRO(:T) FROM DUAL", {{"T", refused}}).toString(), refused);

        f.as(f.clara());
        EXPECT_EQ(RightsFixture::raised([&] { c.release(f, record, labels[0]); }), QString());
        EXPECT_NE(f.snapshot(), before) << "CLARA's release was written";
    }
}

// A right for one sector covers only the blocks that sector made; a selection holding a block the
// user may not undo is refused whole, naming the first such reason by its code.
TEST_P(ReleaseRightsTest, aSectorNarrowsARightAndTheFirstRefusedReasonIsNamed)
{
    RightsFixture f(GetParam());
    if (!f.available())
        return;
    addCodes(f);
    const qint64 byQuality = f.addLabel(), byProduction = f.addLabel(), contaminated = f.addLabel();
    blockWith(f, {byQuality}, BlockFixture::sectorId, 1);
    const qint64 productionRecord = blockWith(f, {byProduction}, producaoId, 1);
    blockWith(f, {contaminated}, producaoId, contaminacaoId);
    f.allow(f.clara(), 1, BlockFixture::sectorId);
    f.allow(f.bruno(), contaminacaoId);
    f.as(f.clara());

    struct Case
    {
        const char* name;
        QList<qint64> labels;
        QString refusal; // empty: released
    };
    const Case cases[] = {
        {"two reasons refused", {contaminated, byProduction}, f.refusal(f.clara(), temperatura)},
        {"blocked by another sector", {byProduction}, f.refusal(f.clara(), temperatura)},
        {"a free label beside one refused", {byQuality, byProduction}, f.refusal(f.clara(), temperatura)},
        {"only the other reason", {contaminated}, f.refusal(f.clara(), "Contaminação cruzada")},
        {"blocked by the right's sector", {byQuality}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = f.snapshot();
        const Attempt a = blockDialog(f, BlockTarget::Labels, c.labels);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(a.result, QDialog::Accepted) << a.messages.join(" | ").toStdString();
            EXPECT_EQ(blocked(f, c.labels), 0);
        } else {
            EXPECT_EQ(a.messages, QStringList{c.refusal});
            EXPECT_EQ(f.snapshot(), before);
        }
    }
    // Around the window, the record of the other sector is refused too.
    EXPECT_EQ(RightsFixture::raised([&] { RecordRelease::run(f.db(), releaseOf(productionRecord)); }),
              f.refusal(f.clara(), temperatura));
    EXPECT_EQ(f.flag(byProduction), 1);
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReleaseRightsTest, testing::ValuesIn(kBackends));

} // namespace
