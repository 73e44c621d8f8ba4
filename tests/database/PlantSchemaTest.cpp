/*
 * Checks the schema that PlantSchema builds against each backend in kBackends. One test queries
 * every table and view by name and expects all of them empty except the seeded message rules.
 * Another sends statements that keys, checks and foreign keys must refuse. A third reads a weight
 * and a date back with their types. A fourth drops and rebuilds everything on one connection. The
 * last proves the block flag sits in no index, and on PostgreSQL it counts the heap-only updates
 * that a block of every label makes.
 */
#include "PlantFixture.h"

#include <DbError.h>
#include <PlantSchema.h>

#include <gtest/gtest.h>

using plantdb::PlantSchema;

namespace {

// Has no members of its own; GetParam yields the backend entry of kBackends that QE_PLANT opens
// the plant on.
class PlantSchemaTest : public testing::TestWithParam<const char*>
{
};

TEST_P(PlantSchemaTest, everyTableAndViewTheModuleNamesAnswersAQuery)
{
    QE_PLANT(plant, GetParam());
    // The lower bound keeps a short or empty name list from letting the loop below pass with
    // almost nothing checked.
    EXPECT_GE(PlantSchema::tableNames().size(), 60);
    QStringList names = PlantSchema::tableNames();
    // Besides the module's tables, five more names are queried, session tables and views among
    // them, and written in the mixed case the code uses for them.
    names << "QUARN.CLAUSULA_IN"
          << "quarn.quarn_session"
          << "QUARN.EMPRESAS_PERMITIDAS"
          << "QUARN_MAT.V_ALMOXARIFADO"
          << "QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA";
    for (const QString& t : names) {
        // The error is caught per name, so one missing table reports its name and message and the
        // loop still reaches the rest.
        try {
            const int rows = plant.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
            // On a fresh build only the message rule table is seeded; any row in another table
            // means the build left data behind.
            if (t == "QUARN.REGRA_MENSAGEM_ERRO")
                EXPECT_GT(rows, 0) << "the message rules come with the schema";
            else
                EXPECT_EQ(rows, 0) << t.toStdString();
        } catch (const engine::DbError& e) {
            ADD_FAILURE() << t.toStdString() << ": " << e.message().toStdString();
        }
    }
}

TEST_P(PlantSchemaTest, keysChecksAndForeignKeysRefuseBadRows)
{
    QE_PLANT(plant, GetParam());
    // Company 1, warehouse 10, product 5 and label 1 give the refused statements real rows to
    // point at, so each one fails on its own rule and not on a missing parent.
    plant.addCompany(1);
    plant.addWarehouse(10, 1);
    plant.addProduct(5);
    plant.addLabel(1, 10, 5);
    const char* const refused[] = {
        "INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
        " DATA_PRODUCAO, PESO) VALUES (2, 'X', 99, 10, SYSDATE, 1)", // unknown product
        "INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
        " DATA_PRODUCAO, PESO) VALUES (1, 'X', 5, 10, SYSDATE, 1)", // duplicate key
        "UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 2",          // a flag is 0 or 1
        "UPDATE QUARN_PCP.LOTE_ENTRADA SET PESO = NULL",
        "INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (6, 1005, 'DUP')",
        "INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO)"
        " VALUES (1, 1, 'M', 'X')",           // reasons are for blocking or unblocking
        "DELETE FROM QUARN_MAT.ALMOXARIFADO", // still holds a label
        "INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, BLOQUEADO,"
        " DATA_OPERACAO) VALUES (1, 77, 1, SYSDATE)", // history of an unknown label
        "INSERT INTO QUARN_PCP.PERMISSAO_DESBLOQUEIO (ID_PERMISSAO_DESBLOQUEIO, USUARIO, CONCEDE)"
        " VALUES (1, 'ANA', 0)", // a rights row that allows nothing
    };
    // Each statement runs on its own, and every one of them must throw DbError.
    for (const char* sql : refused)
        EXPECT_THROW(plant.exec(QString::fromLatin1(sql)), engine::DbError) << sql;
    // The one label stays as it was added, with a null flag and weight 12.5, so none of the
    // refused UPDATEs changed it before failing.
    EXPECT_EQ(
        plant.scalar("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO IS NULL AND PESO = 12.5").toInt(), 1);
}

TEST_P(PlantSchemaTest, weightsAndDatesReadBackTyped)
{
    QE_PLANT(plant, GetParam());
    plant.addCompany(1);
    plant.addWarehouse(10, 1);
    plant.addProduct(5);
    plant.addLabel(1, 10, 5);
    // The date is bound by name and has a time at the last second of the last day of February, so
    // any truncation or shift in the round trip would show up.
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET PESO = 12.000, DATA_ABATE = :D",
               {{"D", QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59))}});
    engine::Query q(plant.db());
    q.setSql("SELECT PESO, DATA_ABATE FROM QUARN_PCP.LOTE_ENTRADA");
    q.open();
    // The type is checked before the value, so a weight that came back as text or another type
    // fails even when it converts to 12.0.
    EXPECT_EQ(q.field("PESO").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(q.field("PESO").toDouble(), 12.0);
    EXPECT_EQ(q.field("DATA_ABATE").toDateTime(), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
}

TEST_P(PlantSchemaTest, droppingEverythingEmptiesTheDatabaseForAnotherBuild)
{
    QE_PLANT(plant, GetParam());
    engine::Connection& c = plant.db().connection();
    // A fresh plant already holds the schema, so isEmpty must be false before the drop.
    EXPECT_FALSE(PlantSchema::isEmpty(c));
    plant.addCompany(1);
    // The drop runs with a company row present, so it cannot depend on the tables being empty.
    PlantSchema::dropAll(c);
    EXPECT_TRUE(PlantSchema::isEmpty(c));
    PlantSchema::create(c);
    // The rebuilt tables are empty, and the company added before dropAll is gone.
    EXPECT_EQ(plant.scalar("SELECT COUNT(*) FROM QUARN_FIS.EMPRESA").toInt(), 0);
    // The first NEXTVAL after create returns 1, which shows the drop removed the sequences as well
    // as the tables.
    EXPECT_EQ(plant.scalar("SELECT QUARN_PCP.SQ_BLOQUEIO_LOTE_ENTRADA.NEXTVAL FROM DUAL").toInt(), 1);
}

// A block or a release rewrites the flag of every label it takes. No index of the label table holds
// the flag, and on PostgreSQL the label pages keep room for the new versions: even a block of every
// label a page holds is a heap-only update, which writes no index entry.
TEST_P(PlantSchemaTest, theBlockFlagChangesWithoutIndexWrites)
{
    QE_PLANT(plant, GetParam());
    const bool pg = plant.db().connection().backend() == engine::Backend::Postgres;
    const auto indexesHolding = [&](const char* column) {
        return plant
            .scalar(pg ? QStringLiteral("SELECT COUNT(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid"
                                        " AND a.attnum = ANY (i.indkey)"
                                        " WHERE i.indrelid = CAST('quarn_pcp.lote_entrada' AS regclass) AND a.attname = '%1'")
                             .arg(QString::fromLatin1(column).toLower())
                       : QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('quarn_pcp__lote_entrada') l,"
                                        " pragma_index_info(l.name) i WHERE upper(i.name) = '%1'")
                             .arg(QLatin1String(column)))
            .toInt();
    };
    EXPECT_EQ(indexesHolding("BLOQUEADO"), 0);
    // A nonzero count for an indexed column proves the query finds indexes at all, so the zero for
    // BLOQUEADO above is a real absence.
    EXPECT_GT(indexesHolding("NUMERO_CAIXA"), 0) << "the count sees the indexes";
    if (!pg)
        return;

    // 300 labels fill several pages, so heap-only updates must succeed on every page and not only
    // on one.
    constexpr int labels = 300; // several pages
    plant.addCompany(1);
    plant.addWarehouse(11, 1);
    plant.addProduct(1);
    for (int id = 1; id <= labels; ++id)
        plant.addLabel(id, 11, 1);
    // pg_stat_xact_user_tables counts only the current transaction, so the figure below covers
    // just this UPDATE. The rollback then leaves all 300 labels unblocked.
    plant.db().startTransaction();
    EXPECT_EQ(plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1"), labels);
    // 300 heap-only updates out of 300 updated rows means no row needed a new index entry.
    EXPECT_EQ(plant.scalar("SELECT n_tup_hot_upd FROM pg_stat_xact_user_tables"
                           " WHERE schemaname = 'quarn_pcp' AND relname = 'lote_entrada'")
                  .toInt(),
              labels);
    plant.db().rollback();
}

// Every test above runs once per entry of kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, PlantSchemaTest, testing::ValuesIn(kBackends));

} // namespace
