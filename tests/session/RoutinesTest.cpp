/*
 * Tests for the database routines, on the scratch plant, for each backend. The routines query
 * through a component named Data_Base. The test opens it with dataBase and keeps it alive, and
 * releasing it makes later routine queries fail. The tests cover company name and current company,
 * server time, single-field lookup with BuscarCampo, and writing and clearing IN-clause lists by
 * value type.
 */
#include "PlantScratch.h"

#include <ClausulaIn.h>
#include <DatabaseRoutines.h>
#include <DbError.h>
#include <ModuleError.h>

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

class Routines : public testing::TestWithParam<const char*>
{
protected:
    // The alias every routine names, on its own connection to the scratch plant.
    static std::unique_ptr<engine::Database> dataBase(const PlantScratch& plant)
    {
        return plant.scratch().component(QStringLiteral("Data_Base"));
    }
};

TEST_P(Routines, companyNameAndCurrentCompany)
{
    QC_PLANT(plant, GetParam());
    auto db = dataBase(plant);
    PlantScratch::exec(
        *db, "INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (5, 'Frigorífico Serra Azul')");

    // The name comes back in upper case. An unknown code gives an empty string, not an error.
    EXPECT_EQ(ObterNomeEmpresa(5), QStringLiteral("FRIGORÍFICO SERRA AZUL"));
    EXPECT_EQ(ObterNomeEmpresa(6), QString());

    // Reads 0 until SET_EMPRESA runs on the session.
    EXPECT_EQ(ObterEmpresaAtual(), QVariant(0)); // none set yet
    PlantScratch::exec(*db, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(:e) FROM DUAL", {{"e", 5}});
    EXPECT_EQ(ObterEmpresaAtual(), QVariant(5));

    const QDateTime server = ObterDataServidor();
    EXPECT_TRUE(server.isValid());
    // The server time comes back with milliseconds cut to zero.
    EXPECT_EQ(server.time().msec(), 0);

    // 0 and less answer without asking the database: with no alias a query would fail.
    db.reset();
    // With the component gone, any positive code queries and throws. Codes of 0 or below answer
    // "<Todas>" without a query.
    EXPECT_THROW(ObterNomeEmpresa(5), engine::DbError);
    EXPECT_EQ(ObterNomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(ObterNomeEmpresa(-1), QStringLiteral("<Todas>"));
}

TEST_P(Routines, buscarCampoGivesNullForNoRowAndForNullValue)
{
    QC_PLANT(plant, GetParam());
    auto db = dataBase(plant);
    PlantScratch::exec(*db, "INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
                            " VALUES (1, 10, 'Qualidade', NULL)");
    const QString table = QStringLiteral("QUARN_PCP.SETOR_INDUSTRIA");
    struct Case
    {
        const char* column;
        const char* key;
        const char* filter;
        QVariant value;
        QVariant expected;
    };
    // The key value can be a number or its text. The filter is added to the key condition, and a
    // filter that excludes the row gives null. A null column and a missing row both give null. An
    // aggregate column returns its count even with no matching row. The injection text is bound as
    // a value, so it matches nothing.
    const Case cases[] = {
        {"DESCRICAO", "CODIGO_SETOR", "", 10, "Qualidade"},
        {"DESCRICAO", "CODIGO_SETOR", "", "10", "Qualidade"},
        {"ID_SETOR_INDUSTRIA", "CODIGO_SETOR", "DESCRICAO = 'Qualidade'", 10, qint64(1)},
        {"DESCRICAO", "CODIGO_SETOR", "ATIVO IS NOT NULL", 10, QVariant()},
        {"ATIVO", "CODIGO_SETOR", "", 10, QVariant()},     // the column is null
        {"DESCRICAO", "CODIGO_SETOR", "", 11, QVariant()}, // no row
        {"count(1) qtde", "CODIGO_SETOR", "", 10, qint64(1)},
        {"count(1) qtde", "CODIGO_SETOR", "", 11, qint64(0)},
        // What the user types is a bound value, never statement text.
        {"DESCRICAO", "DESCRICAO", "", "x' OR '1' = '1", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " / " + c.filter + " / " + c.value.toString().toStdString());
        const QVariant got = BuscarCampo(table, c.column, c.key, c.filter, c.value);
        // Compares nullness, then text, so integer width and type differences between backends do
        // not matter.
        EXPECT_EQ(got.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            EXPECT_EQ(got.toString(), c.expected.toString());
        }
    }
    // An unknown column surfaces as a DbError.
    EXPECT_THROW(BuscarCampo(table, "NAO_EXISTE", "CODIGO_SETOR", "", 10), engine::DbError);
}

TEST_P(Routines, clausulaInWritesTheColumnOfTheValuesType)
{
    QC_PLANT(plant, GetParam());
    auto db = dataBase(plant);
    const QDateTime stamp(QDate(2026, 12, 16), QTime(8, 30, 15));
    struct Case
    {
        QVariant value;
        const char* column;
        QString stored;
    };
    const Case cases[] = {
        {QVariant(42), "NUMERO", "42"},
        {QVariant::fromValue<short>(7), "NUMERO", "7"},
        {QVariant::fromValue<uchar>(200), "NUMERO", "200"},
        {QVariant(9.0), "NUMERO", "9"},
        {QVariant::fromValue<float>(3.0f), "NUMERO", "3"},
        {QVariant(QDate(2026, 12, 16)), "DATA", "2026-12-16 00:00:00"},
        {QVariant(stamp), "DATA", "2026-12-16 08:30:15"},
        {QVariant(QStringLiteral("Câmara 3")), "CARACTER", "Câmara 3"},
        {QVariant(QByteArray("ABC")), "CARACTER", "ABC"},
    };
    // Incremented before use, so the cases write keys 101 to 109.
    int key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value.typeName()) + " " + c.column);
        GravarClausulaIn(++key, c.value);
        engine::Query q(*db);
        q.setSql("SELECT NUMERO, DATA, CARACTER FROM QUARN.CLAUSULA_IN WHERE CHAVE = :k");
        q.setParam("k", key);
        q.open();
        ASSERT_FALSE(q.eof());
        for (const char* column : {"NUMERO", "DATA", "CARACTER"}) {
            const QVariant v = q.field(column);
            if (qstrcmp(column, c.column) != 0) {
                EXPECT_TRUE(v.isNull()) << column;
            } else if (v.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(v.toDateTime().toString("yyyy-MM-dd HH:mm:ss"), c.stored);
            } else {
                EXPECT_EQ(v.toString(), c.stored);
            }
        }
        // Exactly one row per key.
        q.next();
        EXPECT_TRUE(q.eof());
    }

    // The entries are bool, an invalid value, a null int, 64-bit and unsigned 32-bit integers, and
    // a list. Each must raise ModuleError and write nothing.
    const QVariant refused[] = {QVariant(true),      QVariant(),           QVariant(QMetaType(QMetaType::Int)),
                                QVariant(qint64(1)), QVariant(quint32(1)), QVariant(QVariantList{1, 2})};
    for (const QVariant& v : refused) {
        SCOPED_TRACE(v.typeName() ? v.typeName() : "invalid");
        try {
            GravarClausulaIn(900, v);
            ADD_FAILURE() << "accepted";
        } catch (const ui::ModuleError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(PlantScratch::scalar(*db, "SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 900").toInt(), 0);

    // Clearing one list leaves the others.
    LimparClausulaIn(101);
    EXPECT_EQ(PlantScratch::scalar(*db, "SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 101").toInt(), 0);
    EXPECT_EQ(PlantScratch::scalar(*db, "SELECT COUNT(*) FROM QUARN.CLAUSULA_IN").toInt(), int(std::size(cases)) - 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Routines, testing::ValuesIn(kBackends));

} // namespace
