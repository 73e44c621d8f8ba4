#include <Gs1Code.h>

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 12, 17);
const QString gs = QString(QChar(0x1D));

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
    EXPECT_FALSE(Gs1Code::looksLikeGs1("0000010104")); // the plant's own label number
}

} // namespace
