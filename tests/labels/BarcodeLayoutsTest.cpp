/*
 * Tests how BarcodeLayouts turns a scanned code into its label number through the layouts stored
 * in the QUARN_PCP tables, on each backend, and its static extract, which needs no database.
 * layout14 rewrites all three tables before each case, so no case sees another case's rows. For
 * the code "12345678901234" with the number at 3 for 8, the cut is characters 3 to 10, "34567890".
 * When the company prints its plant code, the cut runs on to the end of the plant code at 13,
 * "34567890123".
 */
#include <BarcodeLayouts.h>
#include <LabelBuilderFixture.h>

#include <gtest/gtest.h>

// A scanned code resolved into its label number through the plant's barcode layouts.

namespace {

class BarcodeLayoutsTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant = std::make_unique<LabelPlant>(GetParam());
        // Unavailable backends skip, and no test body runs against a missing plant.
        if (!plant->available())
            GTEST_SKIP();
    }

    // The one layout of 14-character codes: the label number at `numero` for 8 characters and the
    // plant code at 11 for 3; company 1 prints its plant code per `imprime` (null: no row).
    void layout14(int numero, const QVariant& imprime)
    {
        // Clears every layout, item and label parameter, so only the layout below exists for the
        // case.
        plant->exec("DELETE FROM QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS");
        plant->exec("DELETE FROM QUARN_PCP.PARAMETRO_CODIGO_BARRAS");
        plant->exec("DELETE FROM QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA");
        // CAMPO_CHAVE 14 is the code length the layout serves; codes of 12 or 15 characters find
        // no layout.
        plant->exec("INSERT INTO QUARN_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE)"
                    " VALUES (1, 14)");
        plant->exec("INSERT INTO QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS,"
                    " COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (1, 'NUMERO_CAIXA', :P, 8)",
                    {{"P", numero}});
        plant->exec("INSERT INTO QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS,"
                    " COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (1, 'CODIGO_FABRICA', 11, 3)");
        // A null `imprime` inserts no row, which the third case expects to read as not printed.
        if (!imprime.isNull())
            plant->exec("INSERT INTO QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, IMPRIME_EMPRESA)"
                        " VALUES (1, :I)",
                        {{"I", imprime}});
    }

    std::unique_ptr<LabelPlant> plant;
};

TEST_P(BarcodeLayoutsTest, theLabelNumberIsCutFromTheCodeByItsLayout)
{
    struct Case
    {
        const char* what;
        int numero;       // start of the label number in the 14-character layout
        QVariant imprime; // company 1 prints its plant code: 1, 0 or no row
        const char* code;
        const char* expected;
        bool valid;
    };
    // At 5 with the plant code, the cut needs 11 characters, 5 to 15, but a 14-character code
    // leaves only 10, "5678901234", so the result is invalid.
    const Case cases[] = {
        {"number at 3 for 8: characters 3 to 10", 3, 0, "12345678901234", "34567890", true},
        {"plant code printed: characters 3 to 13", 3, 1, "12345678901234", "34567890123", true},
        {"no label parameter reads as not printed", 3, QVariant(), "12345678901234", "34567890", true},
        {"number at 5 without the plant code", 5, 0, "12345678901234", "56789012", true},
        {"number at 5 with the plant code: only 10 characters remain", 5, 1, "12345678901234", "5678901234", false},
        {"a length of no layout: empty and valid", 3, 1, "123456789012", "", true},
        {"a length of no layout, however long", 3, 0, "123456789012345", "", true},
    };
    BarcodeLayouts layouts(plant->db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layout14(c.numero, c.imprime);
        // Company 1 is the one whose label parameter layout14 writes.
        const BarcodeLayouts::Extraction e = layouts.labelNumber(QString::fromLatin1(c.code), 1);
        EXPECT_EQ(e.numeroCaixa, QString::fromLatin1(c.expected));
        EXPECT_EQ(e.valid, c.valid);
    }
}

TEST_P(BarcodeLayoutsTest, aFieldIsFoundByNameAndLengthOrAnyFieldWithoutName)
{
    layout14(3, 0);
    BarcodeLayouts layouts(plant->db());
    const BarcodeField numero = layouts.field(QStringLiteral("NUMERO_CAIXA"), 14);
    EXPECT_EQ(numero.posicao, 3);
    EXPECT_EQ(numero.qtdDigitos, 8);
    const BarcodeField fabrica = layouts.field(QStringLiteral("CODIGO_FABRICA"), 14);
    EXPECT_EQ(fabrica.posicao, 11);
    EXPECT_EQ(fabrica.qtdDigitos, 3);
    // An empty name matches any field of that length; here the first result starts at 3.
    const BarcodeField any = layouts.field(QString(), 14);
    EXPECT_EQ(any.posicao, 3);
    // No layout has length 13, so both position and digit count come back as zero.
    const BarcodeField none = layouts.field(QStringLiteral("NUMERO_CAIXA"), 13);
    EXPECT_EQ(none.posicao, 0);
    EXPECT_EQ(none.qtdDigitos, 0);
    EXPECT_FALSE(layouts.printsPlantCode(2)); // company 2 has no label parameter
}

// The layouts' start is at least 1, so a start below it only reaches the cut itself.
TEST(BarcodeExtract, aStartBelowOneCountsAsOneAndMissingCharactersMakeItInvalid)
{
    struct Case
    {
        int start, count;
        const char* expected;
        bool valid;
    };
    // On "ABCDEF": start 0 or -4 reads from 1, so {0, 3} gives "ABC". {5, 3} reaches past the end,
    // giving "EF", invalid. A count of 0 is valid and empty whatever the start.
    const Case cases[] = {
        {0, 3, "ABC", true}, {-4, 3, "ABC", true}, {1, 6, "ABCDEF", true}, {5, 3, "EF", false},
        {9, 2, "", false},   {0, 0, "", true},     {9, 0, "", true},
    };
    for (const Case& c : cases) {
        const BarcodeLayouts::Extraction e = BarcodeLayouts::extract(QStringLiteral("ABCDEF"), c.start, c.count);
        EXPECT_EQ(e.numeroCaixa, QString::fromLatin1(c.expected)) << c.start << "," << c.count;
        EXPECT_EQ(e.valid, c.valid) << c.start << "," << c.count;
    }
}

// Runs each BarcodeLayoutsTest once per backend named in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, BarcodeLayoutsTest, testing::ValuesIn(kBackends));

} // namespace
