/*
 * Checks, on each backend in kBackends, that the database seals every row of the lot-block
 * history. Each insert gets a lowercase 64-character seal, chained to the previous row of the same
 * label, equal to HistoryDigest computed here in C++. Further tests check four things.
 * Writer-supplied seals never stand. History rows and block records refuse every change except a
 * record's release. Rows dated out of order are refused with the label and date. The chain rule
 * names each row altered with triggers off, and a generated plant stays chained. Each test builds
 * its plant with smallPlant or the builder, writes through insert, and compares storedSeal with
 * expectedSeal.
 */
#include "PlantFixture.h"

#include <HistoryChainCheck.h>
#include <HistoryDigest.h>
#include <PlantBuilder.h>
#include <PlantCheck.h>

#include <DbError.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>

#include <optional>

using plantdb::HistoryDigest;
using plantdb::PlantCheck;
using plantdb::Violation;

namespace {

// Both backends raise this refusal text, and mensagem_erro passes it through unchanged.
const QString kRefused = QStringLiteral("O histórico de bloqueio não pode ser alterado nem excluído.");

bool isPostgres(PlantFixture& plant)
{
    // The tests branch here where the backends differ: PostgreSQL replaces a supplied seal, while
    // SQLite refuses the row.
    return plant.db().connection().backend() == engine::Backend::Postgres;
}

// What the error dialog shows for a text the database raised.
QString shown(PlantFixture& plant, const QString& raised)
{
    return plant.scalar("SELECT QUARN.PKG_ERRO.MENSAGEM_ERRO(:T) FROM DUAL", {{"T", raised}}).toString();
}

// The message a statement is refused with; empty when it runs.
QString refusal(PlantFixture& plant, const QString& sql)
{
    // Only engine::DbError counts as a refusal. Any other exception propagates and fails the test.
    try {
        plant.exec(sql);
    } catch (const engine::DbError& e) {
        return e.message();
    }
    return {};
}

// What the plant check says under the chain rule (its other rules judge the small plants' flags too).
QList<Violation> chainViolations(engine::Connection& c)
{
    QList<Violation> out;
    for (const Violation& v : PlantCheck::violations(c))
        if (v.rule == QLatin1String("history-chain"))
            out << v;
    return out;
}

// One history row as a test writes it; the seal is the database's.
struct Row
{
    qint64 id = 0, label = 0;
    // An empty optional is written as NULL, which differs from an empty text. The seal tells the
    // two apart through an absent Field.
    std::optional<qint64> sector, reason;
    int blocked = 1;
    QString at; // yyyy-MM-dd HH:mm:ss
    std::optional<QString> user;
    std::optional<qint64> record;
    std::optional<QString> document, observation;
};

QVariant value(const std::optional<qint64>& v)
{
    return v ? QVariant(*v) : QVariant();
}
QVariant value(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// The bound parameters follow the column list in order. The date is bound as a QDateTime but
// hashed by expectedSeal as the text in `at`, so a match means the database sealed the date in
// that yyyy-MM-dd HH:mm:ss form.
void insert(PlantFixture& plant, const Row& r)
{
    plant.exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
               " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
               " NUMERO_DOCUMENTO, OBSERVACAO_PARECER) VALUES (:I, :L, :S, :M, :B, :D, :U, :R, :DOC, :OBS)",
               {{"I", r.id},
                {"L", r.label},
                {"S", value(r.sector)},
                {"M", value(r.reason)},
                {"B", r.blocked},
                {"D", QDateTime::fromString(r.at, QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                {"U", value(r.user)},
                {"R", value(r.record)},
                {"DOC", value(r.document)},
                {"OBS", value(r.observation)}});
}

// The seal computed here from the row's values, independently of the database.
QByteArray expectedSeal(const Row& r, const std::optional<QByteArray>& previous)
{
    // Numbers are hashed as decimal text (label 2 as "2") and texts as UTF-8. A missing optional
    // gives an empty array, which field() then marks absent.
    const QByteArray id = QByteArray::number(r.id), label = QByteArray::number(r.label),
                     sector = r.sector ? QByteArray::number(*r.sector) : QByteArray(),
                     reason = r.reason ? QByteArray::number(*r.reason) : QByteArray(),
                     blocked = QByteArray::number(r.blocked), at = r.at.toUtf8(),
                     user = r.user ? r.user->toUtf8() : QByteArray(),
                     record = r.record ? QByteArray::number(*r.record) : QByteArray(),
                     document = r.document ? r.document->toUtf8() : QByteArray(),
                     observation = r.observation ? r.observation->toUtf8() : QByteArray();
    // A false flag yields a default Field, so NULL and an empty text seal differently. Row 2 of
    // the first test (empty document) and row 3 (NULL document) show this.
    const auto field = [](bool present, const QByteArray& b) {
        return present ? HistoryDigest::Field(b) : HistoryDigest::Field();
    };
    // The ten fields go in insert's column order, followed by the label's previous seal, or an
    // absent field for a label's first row.
    return HistoryDigest::of({field(true, id), field(true, label), field(bool(r.sector), sector),
                              field(bool(r.reason), reason), field(true, blocked), field(true, at),
                              field(bool(r.user), user), field(bool(r.record), record),
                              field(bool(r.document), document), field(bool(r.observation), observation)},
                             previous ? HistoryDigest::Field(*previous) : HistoryDigest::Field());
}

QByteArray storedSeal(PlantFixture& plant, qint64 row)
{
    // The seal is read back as text and re-encoded, so it compares byte for byte with
    // expectedSeal's result.
    return plant
        .scalar("SELECT HASH_SHA256 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = :I",
                {{"I", row}})
        .toString()
        .toUtf8();
}

// Labels 1 (number 0000000001) and 2, a sector, a reason of each kind and an open record 7.
void smallPlant(PlantFixture& plant)
{
    plant.addCompany(1);
    plant.addWarehouse(10, 1);
    plant.addProduct(5);
    plant.addLabel(1, 10, 5);
    plant.addLabel(2, 10, 5);
    plant.addSector(1, "QUALIDADE");
    plant.addReason(1, "B", "CONTAMINACAO");
    plant.addReason(2, "D", "LIBERADO");
    // Record 7 has no release columns set. The change-away test later fills them in as the one
    // change a record accepts.
    plant.exec("INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA,"
               " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, USUARIO_BLOQUEIO, DATA_BLOQUEIO)"
               " VALUES (7, 1, 1, 1, 'RNC-7', 'QUALIDADE', '2026-03-01 08:00:00')");
}

class HistorySealTest : public testing::TestWithParam<const char*>
{
};

// The database seals each row as HistoryDigest does, on PostgreSQL in PL/pgSQL, on SQLite through the
// same C++: texts that could pass for a field boundary, nulls against empty texts, accents, the longest
// observation, a label's first row and the rows chained after it.
TEST_P(HistorySealTest, theDatabaseSealsEachRowAsTheCanonicalDigestDoes)
{
    QE_PLANT(plant, GetParam());
    smallPlant(plant);
    // 2000 characters, or 3999 bytes in UTF-8, since each ç takes two bytes.
    const QString longText = QString(1999, u'ç') + u'!';
    // Rows 1 to 4 chain on label 1 and rows 5 and 6 on label 2. Row 5 is dated before row 1 yet is
    // label 2's first row, so only order within a label counts. Rows 4 and 6 carry colons,
    // semicolons and tildes that could pass for field boundaries.
    const Row rows[] = {
        {1, 1, 1, 1, 1, "2026-03-01 08:00:00", "QUALIDADE", 7, "RNC-7", "Análise: lote com ação corretiva"},
        {2, 1, 1, 2, 0, "2026-03-01 08:00:00", "SIF01", std::nullopt, "", ""},
        {3, 1, std::nullopt, std::nullopt, 1, "2026-03-02 23:59:59", std::nullopt, 7, std::nullopt, std::nullopt},
        {4, 1, 1, 2, 0, "2026-03-03 00:00:00", "3:abc;~;", std::nullopt, "~;", "2:;;;"},
        {5, 2, 1, 1, 1, "2026-03-01 07:00:00", "QUALIDADE", 7, "RNC-7", longText},
        {6, 2, 1, 2, 0, "2026-12-31 23:59:59", "ÁÉÍÓÚ ãõ ç", std::nullopt, "12;3", "0:"},
    };
    // Indexed by label number, so slots 1 and 2 are used. Each starts empty, which expectedSeal
    // turns into an absent previous field.
    std::optional<QByteArray> previous[3];
    QSet<QByteArray> seals;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        insert(plant, r);
        const QByteArray seal = storedSeal(plant, r.id);
        EXPECT_EQ(seal, expectedSeal(r, previous[r.label]));
        EXPECT_EQ(seal.size(), 64);
        EXPECT_EQ(seal, seal.toLower());
        seals.insert(seal);
        previous[r.label] = seal;
    }
    // All six seals must differ. For example, rows 2 and 4 share label, sector, reason and blocked
    // flag.
    EXPECT_EQ(seals.size(), qsizetype(std::size(rows)));
    EXPECT_EQ(chainViolations(plant.db().connection()).size(), 0);
}

// A row supplied with a seal of its own gets the database's (PostgreSQL) or is refused (SQLite).
TEST_P(HistorySealTest, aSealSuppliedByTheWriterNeverStands)
{
    QE_PLANT(plant, GetParam());
    smallPlant(plant);
    const QString sql = QStringLiteral("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA "
                                       "(ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, BLOQUEADO,"
                                       " DATA_OPERACAO, HASH_SHA256) VALUES (1, 1, 1, '2026-03-01 08:00:00', '%1')")
                            .arg(QString(64, u'0'));
    const Row row{
        1,           1, std::nullopt, std::nullopt, 1, "2026-03-01 08:00:00", std::nullopt, std::nullopt, std::nullopt,
        std::nullopt};
    if (isPostgres(plant)) {
        // PostgreSQL takes the statement but stores its own seal, equal to expectedSeal of the
        // same row with no predecessor.
        EXPECT_EQ(refusal(plant, sql), QString());
        EXPECT_EQ(storedSeal(plant, 1), expectedSeal(row, std::nullopt));
    } else {
        EXPECT_EQ(refusal(plant, sql), kRefused);
        // SQLite refuses the whole insert, so the table stays empty.
        EXPECT_EQ(plant.scalar("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA").toInt(), 0);
    }
}

// No statement changes history away or removes a record; a release still stamps its record, and the
// next act of a label still goes in.
TEST_P(HistorySealTest, historyRowsAndRecordsRefuseEveryChangeAwayButTheRecordsRelease)
{
    QE_PLANT(plant, GetParam());
    smallPlant(plant);
    insert(plant, {1, 1, 1, 1, 1, "2026-03-01 08:00:00", "QUALIDADE", 7, "RNC-7", "lacre rompido"});
    insert(plant, {2, 1, 1, 2, 0, "2026-03-01 09:00:00", "SIF01", std::nullopt, "", "liberado"});
    // Fingerprints the history table: count, greatest observation and greatest seal joined by '/'.
    // A delete, an observation edit or a seal edit that went through would change it.
    const auto history = [&] {
        return plant
            .scalar("SELECT COUNT(*) || '/' || MAX(OBSERVACAO_PARECER) || '/' || MAX(HASH_SHA256)"
                    " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA")
            .toString();
    };
    const QString before = history();

    QStringList refused = {
        "UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET OBSERVACAO_PARECER = 'corrigido'"
        " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 1",
        "UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET DATA_OPERACAO = '2026-03-01 10:00:00'",
        "UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET HASH_SHA256 = NULL",
        "UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET USUARIO = USUARIO", // no change is a change either
        "DELETE FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 2",
        "DELETE FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA",
        "DELETE FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = 7",
    };
    if (isPostgres(plant))
        refused << "TRUNCATE quarn_pcp.hist_bloqueio_lote_entrada"
                << "TRUNCATE quarn_pcp.bloqueio_lote_entrada CASCADE";
    else // a REPLACE removes the row it replaces
        refused << "INSERT OR REPLACE INTO quarn_pcp__hist_bloqueio_lote_entrada (ID_HIST_BLOQUEIO_LOTE_ENTRADA,"
                   " ID_LOTE_ENTRADA, BLOQUEADO, DATA_OPERACAO) VALUES (2, 1, 0, '2026-03-01 11:00:00')"
                << "INSERT OR REPLACE INTO quarn_pcp__bloqueio_lote_entrada (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA,"
                   " NUMERO_DOCUMENTO, DATA_BLOQUEIO) VALUES (7, 1, 'X', '2026-03-01 08:00:00')";
    for (const QString& sql : refused)
        EXPECT_EQ(refusal(plant, sql), kRefused) << sql.toStdString();
    // The dialog would show the refusal exactly as raised.
    EXPECT_EQ(shown(plant, kRefused), kRefused);
    EXPECT_EQ(history(), before);
    EXPECT_EQ(plant.scalar("SELECT NUMERO_DOCUMENTO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toString(), "RNC-7");

    // Filling the release columns is the one change a record accepts. Afterwards the label still
    // takes a new blocking row.
    EXPECT_EQ(refusal(plant, "UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET PARECER_DESBLOQUEIO = 'ok',"
                             " USUARIO_DESBLOQUEIO = 'SIF01', DATA_DESBLOQUEIO = '2026-03-01 09:00:00'"),
              QString());
    // This row is dated equal to row 2, and an equal date with a higher id is taken.
    insert(plant, {3, 1, 1, 1, 1, "2026-03-01 09:00:00", "QUALIDADE", 7, "RNC-7", "de novo"});
    EXPECT_EQ(plant.scalar("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA").toInt(), 3);
    EXPECT_EQ(chainViolations(plant.db().connection()).size(), 0);
}

// A row dated before its label's latest one would put the chain and the label's current state at odds.
TEST_P(HistorySealTest, aRowDatedBeforeItsLabelsLatestIsRefusedWithTheLabelAndTheDate)
{
    QE_PLANT(plant, GetParam());
    smallPlant(plant);
    // Label 1's latest row is id 5 at 08:00:00. Row 1 belongs to label 2 and does not count.
    insert(plant, {5, 1, 1, 1, 1, "2026-03-01 08:00:00", "QUALIDADE", 7, "RNC-7", "x"});
    insert(plant, {1, 2, 1, 1, 1, "2026-03-01 08:00:00", "QUALIDADE", 7, "RNC-7", "x"}); // another label

    // The cases show ordering by date, then id. 07:59:59 comes before id 5, so it is refused. Id 4
    // at 08:00:00 ties on date but is below 5, so it is refused. Id 7 at the same time is above 5,
    // so it is taken. Then id 3 at 08:00:01 is later than id 7's date, so it is taken despite the
    // lower id.
    const struct
    {
        qint64 id;
        const char* at;
        const char* message; // empty: taken
    } cases[] = {
        {6, "2026-03-01 07:59:59",
         "Etiqueta 0000000001: o histórico de bloqueio já tem lançamento posterior a 01/03/2026 07:59:59. "
         "Tente novamente."},
        {4, "2026-03-01 08:00:00",
         "Etiqueta 0000000001: o histórico de bloqueio já tem lançamento posterior a 01/03/2026 08:00:00. "
         "Tente novamente."},
        {7, "2026-03-01 08:00:00", ""},
        {3, "2026-03-01 08:00:01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            insert(plant, {c.id, 1, 1, 2, 0, c.at, "SIF01", std::nullopt, "", "liberado"});
            EXPECT_STREQ(c.message, "");
        } catch (const engine::DbError& e) {
            // The message gives the date as dd/MM/yyyy HH:mm:ss.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(shown(plant, e.message()), e.message());
            if (isPostgres(plant)) { // a conflict: the module's unit runs again with a new stamp
                EXPECT_EQ(e.code(), "40001");
            }
        }
    }
    // The two setup rows plus the two taken cases make four.
    EXPECT_EQ(plant.scalar("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA").toInt(), 4);
}

// Rows changed behind the triggers' back (a superuser without them on PostgreSQL, the file edited by hand
// on SQLite): the check names the label and each row whose seal no longer fits.
TEST_P(HistorySealTest, theCheckNamesEachRowChangedBehindTheTriggersBack)
{
    QE_PLANT(plant, GetParam());
    smallPlant(plant);
    const Row rows[] = {
        {1, 1, 1, 1, 1, "2026-03-01 08:00:00", "QUALIDADE", 7, "RNC-7", "lacre rompido"},
        {2, 1, 1, 2, 0, "2026-03-02 08:00:00", "SIF01", std::nullopt, "", "liberado"},
        {3, 1, 1, 1, 1, "2026-03-03 08:00:00", "QUALIDADE", 7, "RNC-7", "de novo"},
        {4, 2, 1, 1, 1, "2026-03-01 08:00:00", "QUALIDADE", 7, "RNC-7", "lacre rompido"},
        {5, 2, 1, 2, 0, "2026-03-04 08:00:00", "SIF01", std::nullopt, "", "liberado"},
    };
    for (const Row& r : rows)
        insert(plant, r);
    engine::Connection& c = plant.db().connection();
    ASSERT_EQ(chainViolations(c).size(), 0);

    // The seal is computed for row 1 as edited, so the rewritten row 1 passes on its own. The
    // break shows at row 2, whose stored seal was chained to row 1's old seal.
    Row reSealed = rows[0];
    reSealed.observation = QStringLiteral("sem problema");
    const struct
    {
        const char* name;
        QStringList sql;
        QSet<qint64> named; // history rows the chain rule must name
    } cases[] = {
        {"an edited row",
         {"UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET USUARIO = 'OUTRO' WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 2"},
         {2}},
        {"a deleted middle row",
         {"DELETE FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 2"},
         {3}},
        {"a reordered pair",
         {"UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET DATA_OPERACAO = '2026-03-05 08:00:00'"
          " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 4",
          "UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET DATA_OPERACAO = '2026-03-01 08:00:00'"
          " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 5"},
         {4, 5}},
        {"an edited row sealed again by someone who knows the digest",
         {QStringLiteral("UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET OBSERVACAO_PARECER = 'sem problema',"
                         " HASH_SHA256 = '%1' WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 1")
              .arg(QString::fromLatin1(expectedSeal(reSealed, std::nullopt)))},
         {2}},
        {"a row written without the triggers",
         {"INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
          " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO)"
          " VALUES (6, 2, 1, 1, 1, '2026-03-06 08:00:00', 'QUALIDADE')"},
         {6}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case runs in a transaction that is rolled back after the check, so every case
        // starts from the same five sealed rows.
        plant.db().startTransaction();
        if (isPostgres(plant)) {
            // SET LOCAL keeps the replica role, under which ordinary triggers do not fire, to this
            // transaction only.
            plant.exec("SET LOCAL session_replication_role = replica");
        } else {
            // Trigger names are collected first and dropped after the cursor closes. The drops are
            // undone by the rollback, since SQLite DDL is transactional.
            engine::Query triggers(plant.db());
            triggers.setSql("SELECT name FROM sqlite_master WHERE type = 'trigger'");
            QStringList names;
            for (triggers.open(); !triggers.eof(); triggers.next())
                names << triggers.value(0).toString();
            triggers.close();
            for (const QString& name : names)
                plant.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
        }
        for (const QString& sql : k.sql)
            plant.exec(sql);
        // The check runs before the rollback, while the altered rows are visible.
        const QList<Violation> found = chainViolations(c);
        plant.db().rollback();

        QSet<qint64> named;
        for (const Violation& v : found) {
            // The third space-separated word of the subject is the history row id.
            named.insert(v.subject.section(u' ', 2).toLongLong());
            // Rows 1 to 3 are label 1's and rows 4 to 6 are label 2's. For row 5, the detail must
            // open with "label 2 (number 0000000002): ".
            const qint64 label = v.subject.section(u' ', 2).toLongLong() <= 3 ? 1 : 2;
            EXPECT_TRUE(v.detail.startsWith(
                QStringLiteral("label %1 (number %2): ").arg(label).arg(label, 10, 10, QChar(u'0'))))
                << v.line().toStdString();
        }
        EXPECT_EQ(named, k.named);
    }
    EXPECT_EQ(chainViolations(c).size(), 0) << "every change was rolled back";
}

// qc-plant's history comes sealed from the generator; the database's triggers go on chaining after it.
TEST_P(HistorySealTest, aGeneratedPlantIsSealedAndTheDatabaseChainsOnFromIt)
{
    QE_SCRATCH(scratch, GetParam());
    plantdb::PlantBuilder::create({scratch.url(), 3000, 5, false});
    auto db = scratch.component();
    engine::Connection& c = db->connection();
    const auto count = [&](const char* sql) {
        return PlantFixture::scalar(*db, QString::fromLatin1(sql)).toLongLong();
    };
    // More than 100 generated rows gives the chain check real chains to follow.
    ASSERT_GT(count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"), 100);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE HASH_SHA256 IS NULL"), 0);
    EXPECT_EQ(plantdb::HistoryChainCheck::run(c, {}), 0);

    // A further act on the label with the longest history, and a first act on a label without any.
    const qint64 longest = count("SELECT ID_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                 " GROUP BY ID_LOTE_ENTRADA ORDER BY COUNT(*) DESC, ID_LOTE_ENTRADA LIMIT 1");
    const qint64 fresh =
        count("SELECT MIN(ID_LOTE_ENTRADA) FROM QUARN_PCP.LOTE_ENTRADA L WHERE NOT EXISTS (SELECT 1"
              " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H WHERE H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)");
    // New ids continue from the current maximum.
    qint64 id = count("SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA");
    for (qint64 label : {longest, fresh})
        PlantFixture::exec(*db,
                           "INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA,"
                           " ID_LOTE_ENTRADA, BLOQUEADO, DATA_OPERACAO, USUARIO) VALUES (:I, :L, 1, :D, 'X')",
                           {{"I", ++id}, {"L", label}, {"D", QDateTime(QDate(2100, 1, 1), QTime(12, 0))}});
    // The check now covers the generator's seals together with the database's seals chained onto
    // them, including a label's first database-sealed row.
    EXPECT_EQ(plantdb::HistoryChainCheck::run(c, {}), 0);
}

// Each TEST_P runs once per backend in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, HistorySealTest, testing::ValuesIn(kBackends));

} // namespace
