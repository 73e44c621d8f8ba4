#include <Gs1Code.h>

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 12, 17);
const QString gs = QString(QChar(0x1D));
const QString mark = QString(QChar(0x00A6));   // "¦", what a scan field shows for a separator
const QString symbol = QString(QChar(0x241D)); // "␝", Unicode's picture of the separator

struct Scan
{
    const char* name;
    QString text;
    QList<Gs1Code::Element> elements; // expected when error is empty
    const char* error;
};

QList<Gs1Code::Element> els(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<Gs1Code::Element> out;
    for (const auto& [ai, value] : list)
        out << Gs1Code::Element{QString::fromLatin1(ai), QString::fromUtf8(value)};
    return out;
}

TEST(Gs1CodeTest, scansOfEachFormReadTheirFieldsAndFaultsAreNamed)
{
    const Scan scans[] = {
        {"raw with prefix, fixed fields then a lot at the end", "]C1010789123456789511261210" "10LOTE-7",
         els({{"01", "07891234567895"}, {"11", "261210"}, {"10", "LOTE-7"}}), ""},
        {"raw without prefix, separator after the variable lot",
         "0107891234567895" "10L42" + gs + "3103012345" "21CX000981",
         els({{"01", "07891234567895"}, {"10", "L42"}, {"3103", "012345"}, {"21", "CX000981"}}), ""},
        {"human readable with parentheses", "(00)007898000000000013(7030)076SIF1234",
         els({{"00", "007898000000000013"}, {"7030", "076SIF1234"}}), ""},
        {"day 00 is the month's last day", "(17)270200", els({{"17", "270200"}}), ""},
        {"carcass classification", "(7002)BOV-A" "(13)261201", els({{"7002", "BOV-A"}, {"13", "261201"}}), ""},
        {"bad GTIN check digit", "(01)07891234567896", {},
         "Código GS1-128 inválido: dígito verificador do GTIN (01) incorreto."},
        {"bad SSCC check digit", "]C100007898000000000014", {},
         "Código GS1-128 inválido: dígito verificador do SSCC (00) incorreto."},
        {"GTIN too short", "(01)0789123456789", {}, "Código GS1-128 inválido: o AI (01) GTIN deve ter 14 dígitos."},
        {"raw GTIN cut short", "]C1010789", {}, "Código GS1-128 inválido: o AI (01) GTIN deve ter 14 dígitos."},
        {"lot too long", "(10)" + QString(21, u'A'), {},
         "Código GS1-128 inválido: o AI (10) lote deve ter de 1 a 20 caracteres."},
        {"unknown AI in parentheses", "(99)ABC", {}, "Código GS1-128 inválido: AI (99) desconhecido."},
        {"unknown AI in a raw scan", "]C19912345", {}, "Código GS1-128 inválido: AI (99) desconhecido."},
        {"impossible month", "(11)261310", {},
         "Código GS1-128 inválido: data impossível no AI (11) data de produção: 261310."},
        {"impossible day", "(15)270230", {},
         "Código GS1-128 inválido: data impossível no AI (15) data de consumo preferencial: 270230."},
        {"letters in a weight", "(3103)01A345", {},
         "Código GS1-128 inválido: o AI (3103) peso líquido (kg) aceita apenas dígitos."},
        {"processor without a numeric country", "(7030)BRASIF", {},
         "Código GS1-128 inválido: o AI (7030) processador com país deve começar pelo código numérico do país."},
        {"one AI twice with two values", "(10)A(10)B", {},
         "Código GS1-128 inválido: o AI (10) aparece duas vezes com valores diferentes."},
        {"prefix alone", "]C1", {}, "Código GS1-128 inválido: código vazio."},
        {"a space inside a lot", "(10)LOTE 7", {},
         "Código GS1-128 inválido: o AI (10) lote contém caracteres não permitidos."},
    };
    for (const Scan& s : scans) {
        SCOPED_TRACE(s.name);
        const Gs1Code code = Gs1Code::parse(s.text, today);
        EXPECT_EQ(code.error().toStdString(), std::string(s.error));
        ASSERT_EQ(code.elements().size(), s.elements.size());
        for (qsizetype i = 0; i < s.elements.size(); ++i) {
            EXPECT_EQ(code.elements()[i].ai, s.elements[i].ai);
            EXPECT_EQ(code.elements()[i].value, s.elements[i].value);
        }
    }
}

TEST(Gs1CodeTest, valuesComeOutTyped)
{
    const Gs1Code code = Gs1Code::parse("(01)07891234567895(3102)001250(11)261210(17)270200(21)77", today);
    ASSERT_TRUE(code.ok()) << code.error().toStdString();
    EXPECT_EQ(code.gtin(), QStringLiteral("07891234567895"));
    EXPECT_EQ(code.serial(), QStringLiteral("77"));
    EXPECT_FALSE(code.lot().has_value());
    EXPECT_DOUBLE_EQ(code.netWeightKg().value(), 12.5);
    EXPECT_EQ(code.date(QStringLiteral("11")), QDate(2026, 12, 10));
    EXPECT_EQ(code.date(QStringLiteral("17")), QDate(2027, 2, 28));
}

TEST(Gs1CodeTest, twoDigitYearsFollowTheGs1Window)
{
    // Within 49 years back and 50 ahead of the scan's day.
    const struct
    {
        const char* yymmdd;
        QDate expected;
    } cases[] = {
        {"760101", QDate(2076, 1, 1)}, {"770101", QDate(1977, 1, 1)}, {"000229", QDate(2000, 2, 29)},
        {"270229", QDate()}, // 2027 is no leap year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yymmdd);
        const std::optional<QDate> d = Gs1Code::gs1Date(QString::fromLatin1(c.yymmdd), today);
        EXPECT_EQ(d.value_or(QDate()), c.expected);
    }
}

TEST(Gs1CodeTest, onlyAMarkedScanIsTakenForGs1)
{
    EXPECT_TRUE(Gs1Code::looksLikeGs1("]C10107891234567895"));
    EXPECT_TRUE(Gs1Code::looksLikeGs1("(01)07891234567895"));
    EXPECT_TRUE(Gs1Code::looksLikeGs1("10L42" + gs + "21X"));
    EXPECT_TRUE(Gs1Code::looksLikeGs1("10L42" + mark + "21X"));
    EXPECT_TRUE(Gs1Code::looksLikeGs1("10L42" + symbol + "21X"));
    EXPECT_FALSE(Gs1Code::looksLikeGs1("0000010104")); // the plant's own label number
}

// A scan field shows a separator typed as a key as the mark "¦"; it reads as the separator, with
// the prefix or without, and wherever a scanner puts it; so does Unicode's picture "␝".
TEST(Gs1CodeTest, theSeparatorMarkReadsAsTheSeparator)
{
    const QList<Gs1Code::Element> expected =
        els({{"01", "07891234567895"}, {"21", "CX000981"}, {"3103", "012345"}, {"11", "261210"}});
    // A scan as written here: spaces between the fields for the eye; G, M and S for ASCII 29, the
    // mark and Unicode's picture.
    auto scan = [](const char* written) {
        return QString::fromLatin1(written).remove(u' ').replace(u'G', gs).replace(u'M', mark).replace(u'S', symbol);
    };
    const char* const cases[] = {
        "]C1 01 07891234567895 21 CX000981 G 3103 012345 11 261210",
        "]C1 01 07891234567895 21 CX000981 M 3103 012345 11 261210",
        "01 07891234567895 21 CX000981 M 3103 012345 11 261210",
        "01 07891234567895 21 CX000981 S 3103 012345 11 261210",
        "M 01 07891234567895 21 CX000981 M 3103 012345 11 261210",      // the leading FNC1 sent as well
        "01 07891234567895 G 21 CX000981 MM 3103 012345 G 11 261210 M", // after fixed fields, twice, at the end
        "(01)07891234567895(21)CX000981 M (3103)012345 G (11)261210",   // before parentheses
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const Gs1Code code = Gs1Code::parse(scan(c), today);
        ASSERT_TRUE(code.ok()) << code.error().toStdString();
        ASSERT_EQ(code.elements().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(code.elements()[i].ai, expected[i].ai);
            EXPECT_EQ(code.elements()[i].value, expected[i].value);
        }
        EXPECT_TRUE(Gs1Code::looksLikeGs1(scan(c), today));
    }
    // Without the separator the serial takes the rest: what a scan field keeps from happening.
    EXPECT_EQ(Gs1Code::parse(scan("]C1 01 07891234567895 21 CX000981 3103 012345 11 261210"), today).error(),
              QStringLiteral("Código GS1-128 inválido: o AI (21) número de série deve ter de 1 a 20 caracteres."));
}

// A scanner that sends neither the prefix nor a separator: a raw scan that starts with an SSCC
// or a GTIN and parses whole is GS1; a plant label number that merely begins with an
// identifier's digits stays the plant's own, also when the digits after a variable field's
// identifier (a lot, a serial) would make a value of it.
TEST(Gs1CodeTest, anUnmarkedRawScanIsGs1WhenItStartsWithAKeyAndParsesWhole)
{
    EXPECT_TRUE(Gs1Code::looksLikeGs1(QStringLiteral("0107891234567895310301234521CX000981"), today));
    EXPECT_TRUE(Gs1Code::looksLikeGs1(QStringLiteral("00078980000000000778"), today));
    EXPECT_TRUE(Gs1Code::looksLikeGs1(QStringLiteral("01078912345678951126121010L42"), today));
    const char* const plantNumbers[] = {
        "0000010104",               // 00, too short for an SSCC
        "0100000012",               // 01, too short for a GTIN
        "010789123456789621X",      // a GTIN-like start whose check digit is wrong
        "010789123456789599X",      // the rest is no identifier
        "0000012345002",            // the number with the plant's code
        "2100012345",               // a whole serial
        "1000010104",               // a whole lot
        "3103012345",               // a whole weight
        "11261210",                 // a whole date
        "010789123456789511261310", // a GTIN and an impossible date
    };
    for (const char* n : plantNumbers)
        EXPECT_FALSE(Gs1Code::looksLikeGs1(QString::fromLatin1(n), today)) << n;
}

} // namespace
