/*
 * Checks that a plant built by PlantBuilder passes PlantCheck, and that each deliberate
 * half-finished write in a table makes PlantCheck report only the rule expected for it. The test
 * builds a plant and uses pick to choose existing ids for the damages to work on. For each damage
 * it rewrites the SQL with those ids through withPicks, runs it inside a transaction, collects the
 * violations and rolls back. Every damage therefore starts from the same undamaged plant, and a
 * final check confirms that the rollbacks left nothing behind. The suite runs once on SQLite and
 * once on PostgreSQL.
 */
#include "PlantFixture.h"

#include <PlantBuilder.h>
#include <PlantCheck.h>

#include <gtest/gtest.h>

#include <QDateTime>

using plantdb::PlantCheck;
using plantdb::Violation;

namespace {

// One way a write can be left half done, and the rule that must name it.
struct Damage
{
    // Passed to SCOPED_TRACE, so a failure says which damage it came from.
    const char* name;
    // All placeholders except :LATER are replaced as text by withPicks before the statement runs;
    // :LATER stays a placeholder and is bound as a date-time value.
    QStringList sql; // :FREE, :HELD, :OPEN, :CLOSED, :OTHER_COMPANY, :LATER are bound
    // Every violation reported for this damage must carry exactly this rule name.
    const char* rule;
    // Placeholders here are replaced the same way as in sql, so "label :FREE" is compared as
    // "label 17" when the free label is 17.
    const char* subject; // "" when the damage touches several subjects of the rule
};

// Inserts use fixed ids such as 900000001 so that the expected subject can name the new row.
// Several damages copy columns from an existing row with INSERT ... SELECT, so the new row differs
// from a sound one only in the point under test.
const Damage damages[] = {
    {"flag set without a history row",
     {"UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1 WHERE ID_LOTE_ENTRADA = :FREE"}, "flag-latest", "label :FREE"},
    {"flag cleared without a history row",
     {"UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :HELD"}, "flag-latest", "label :HELD"},
    {"a second block row for one flag change",
     {"INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
      " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA)"
      " SELECT 900000001, H.ID_LOTE_ENTRADA, H.ID_SETOR_INDUSTRIA, H.ID_MOTIVO_BLOQUEIO, 1, :LATER, 'X',"
      " H.ID_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
      " WHERE H.ID_LOTE_ENTRADA = :HELD AND H.BLOQUEADO = 1 ORDER BY H.DATA_OPERACAO DESC LIMIT 1"},
     "history-alternates", "history row 900000001"},
    {"an unblock row for a label never blocked",
     {"INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
      " BLOQUEADO, DATA_OPERACAO, USUARIO) VALUES (900000002, :FREE, 0, :LATER, 'X')"},
     "history-alternates", "history row 900000002"},
    {"a record moved to another company",
     {"UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET CODIGO_EMPRESA = :OTHER_COMPANY"
      " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :OPEN"},
     "history-record", ""},
    {"an open record without labels",
     {"INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA, ID_SETOR_INDUSTRIA,"
      " ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, USUARIO_BLOQUEIO, DATA_BLOQUEIO)"
      " SELECT 900000003, CODIGO_EMPRESA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, 'D', 'X', :LATER"
      " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :OPEN"},
     "open-record-history", "record 900000003"},
    {"a release date without its user",
     {"UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET USUARIO_DESBLOQUEIO = NULL WHERE ID_BLOQUEIO_LOTE_ENTRADA = :CLOSED"},
     "closed-record-release", "record :CLOSED"},
    {"a release user on an open record",
     {"UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET USUARIO_DESBLOQUEIO = 'X' WHERE ID_BLOQUEIO_LOTE_ENTRADA = :OPEN"},
     "closed-record-release", "record :OPEN"},
    {"history rows older than their record",
     {"UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_BLOQUEIO = :LATER WHERE ID_BLOQUEIO_LOTE_ENTRADA = :CLOSED"},
     "history-before-record", ""},
    {"a release that closed the record and left its labels blocked",
     {"UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = :LATER, USUARIO_DESBLOQUEIO = 'X'"
      " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :OPEN"},
     "closed-record-holds", ""},
};

// Subjects the damages work on, picked from a generated plant.
struct Picks
{
    qint64 free = 0;   // unblocked, no history
    qint64 held = 0;   // blocked under an open record of the module (no return)
    qint64 open = 0;   // that record
    qint64 closed = 0; // a released record of the module
    // A company code other than the open record's own, used to move that record across companies.
    qint64 otherCompany = 0;
};

// Each pick is the smallest id that meets its condition, so it is the same for a given plant. MIN
// over no rows is null and reads as 0, which the caller's assertion rejects. open must be chosen
// before held and otherCompany, because both bind it.
Picks pick(engine::Database& db)
{
    Picks p;
    // A label with no history at all, so any change to its flag lacks a matching history row.
    p.free = PlantFixture::scalar(db, QStringLiteral(
                                          "SELECT MIN(L.ID_LOTE_ENTRADA) FROM QUARN_PCP.LOTE_ENTRADA L"
                                          " WHERE NVL(L.BLOQUEADO, 0) = 0 AND NOT EXISTS (SELECT 1 FROM"
                                          " QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H WHERE H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)"))
                 .toLongLong();
    // An open record, not tied to a return occurrence, that still has at least one blocked label.
    p.open = PlantFixture::scalar(db, QStringLiteral(
                                          "SELECT MIN(B.ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                                          " JOIN QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V"
                                          " ON V.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA"
                                          " JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = V.ID_LOTE_ENTRADA"
                                          " WHERE B.DATA_DESBLOQUEIO IS NULL AND B.ID_BOLETIM_OCORRENCIA_DEV IS NULL"
                                          " AND L.BLOQUEADO = 1"))
                 .toLongLong();
    p.held = PlantFixture::scalar(db, QStringLiteral("SELECT MIN(V.ID_LOTE_ENTRADA) FROM"
                                                     " QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V"
                                                     " WHERE V.ID_BLOQUEIO_LOTE_ENTRADA = :R"),
                                  {{"R", p.open}})
                 .toLongLong();
    // A released record, also outside returns, for the damages to release columns.
    p.closed = PlantFixture::scalar(db, QStringLiteral("SELECT MIN(ID_BLOQUEIO_LOTE_ENTRADA) FROM"
                                                       " QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NOT NULL"
                                                       " AND ID_BOLETIM_OCORRENCIA_DEV IS NULL"))
                   .toLongLong();
    p.otherCompany = PlantFixture::scalar(db, QStringLiteral("SELECT MIN(E.CODIGO_EMPRESA) FROM QUARN_FIS.EMPRESA E"
                                                             " WHERE E.CODIGO_EMPRESA <> (SELECT CODIGO_EMPRESA FROM"
                                                             " QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                                             " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R)"),
                                         {{"R", p.open}})
                         .toLongLong();
    return p;
}

// Plain text substitution, so the ids enter the SQL as literals. No placeholder name is a prefix
// of another, so the order of the replacements does not matter, and :LATER is left for binding.
QString withPicks(QString text, const Picks& p)
{
    return text.replace(QStringLiteral(":FREE"), QString::number(p.free))
        .replace(QStringLiteral(":HELD"), QString::number(p.held))
        .replace(QStringLiteral(":OPEN"), QString::number(p.open))
        .replace(QStringLiteral(":CLOSED"), QString::number(p.closed))
        .replace(QStringLiteral(":OTHER_COMPANY"), QString::number(p.otherCompany));
}

class PlantCheckTest : public testing::TestWithParam<const char*>
{
};

TEST_P(PlantCheckTest, aGeneratedPlantPassesAndEachHalfWrittenActIsNamedByItsRule)
{
    QE_SCRATCH(scratch, GetParam());
    plantdb::PlantBuilder::create({scratch.url(), 3000, 5, false});
    auto db = scratch.component();
    db->open();
    // The check reads through the connection of the same component that makes the writes, so it
    // sees damage that is still inside the open transaction.
    engine::Connection& c = *db->handle();

    // The untouched plant must break no rule; each violation is reported separately without
    // stopping the test.
    for (const Violation& v : PlantCheck::violations(c))
        ADD_FAILURE() << "generated plant: " << v.line().toStdString();

    const Picks p = pick(*db);
    // A zero means a query found no suitable row, and the damages would then target ids that do
    // not exist.
    ASSERT_TRUE(p.free && p.held && p.open && p.closed && p.otherCompany)
        << p.free << " " << p.held << " " << p.open << " " << p.closed << " " << p.otherCompany;
    // One fixed instant for every :LATER. Damages such as moving a record's block date to it rely
    // on it lying after the plant's own dates.
    const QDateTime later(QDate(2100, 1, 1), QTime(12, 0));
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Each damage runs in its own transaction so that the next one starts from the undamaged
        // plant.
        db->startTransaction();
        for (const QString& sql : d.sql) {
            if (sql.contains(QStringLiteral(":LATER")))
                PlantFixture::exec(*db, withPicks(sql, p), {{"LATER", later}});
            else
                PlantFixture::exec(*db, withPicks(sql, p));
        }
        const QList<Violation> found = PlantCheck::violations(c);
        // Rolled back before any assertion can end the test, so a failure never leaves the damage
        // in place.
        db->rollback();

        // A damage that no rule notices fails here.
        ASSERT_FALSE(found.isEmpty());
        const QString subject = withPicks(QString::fromUtf8(d.subject), p);
        for (const Violation& v : found) {
            EXPECT_EQ(v.rule, QString::fromUtf8(d.rule)) << v.line().toStdString();
            // An empty subject means the damage may be reported against several subjects, so only
            // the rule is compared.
            if (!subject.isEmpty())
                EXPECT_EQ(v.subject, subject) << v.line().toStdString();
        }
    }
    // Confirms that every rollback restored the plant completely.
    EXPECT_TRUE(PlantCheck::violations(c).isEmpty()) << "the damages were rolled back";
}

INSTANTIATE_TEST_SUITE_P(Backends, PlantCheckTest, testing::Values("sqlite", "postgresql"));

} // namespace
