// The event hash ID of an exported event and the GS1 URIs that name boxes, pallets, places and
// parties: checked against a published worked example, and against the faults a hand-written
// canonical form is prone to (order, vocabulary, time zone, trailing zeros, check digits).
#include <EpcisEvent.h>
#include <Gs1Uri.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <functional>

namespace {

// The shipping event of the public event-hash test suite: published with its canonical text and
// its hash (sha-256 37dcc1b6…85b5). Its vocabulary values are full URIs, kept as they are.
epcis::Event workedExample()
{
    epcis::Event e;
    e.type = QStringLiteral("ObjectEvent");
    e.eventTime = QDateTime(QDate(2020, 2, 20), QTime(12, 50), QTimeZone(3600));
    e.epcList = {QStringLiteral("https://id.gs1.org/00/1401234511122233348")};
    e.action = QStringLiteral("OBSERVE");
    e.bizStep = QStringLiteral("https://ns.gs1.org/voc/Bizstep-departing");
    e.readPoint = QStringLiteral("https://id.gs1.org/414/4012345000221");
    e.bizTransactionList = {{QStringLiteral("https://ns.gs1.org/voc/BTT-desadv"),
                             QStringLiteral("urn:epcglobal:cbv:bt:4012345000009:ASN1099")}};
    e.sourceList = {{QStringLiteral("https://ns.gs1.org/voc/SDT-possessing_party"),
                     QStringLiteral("https://id.gs1.org/414/4012345000009")}};
    e.destinationList = {{QStringLiteral("https://ns.gs1.org/voc/SDT-possessing_party"),
                          QStringLiteral("https://id.gs1.org/414/4023333000000")}};
    return e;
}

TEST(EpcisEvent, theWorkedExampleGivesItsPublishedTextAndHash)
{
    const epcis::Event e = workedExample();
    EXPECT_EQ(epcis::preHash(e).toStdString(),
              "eventType=ObjectEventeventTime=2020-02-20T11:50:00.000ZeventTimeZoneOffset=+01:00"
              "epcListepc=https://id.gs1.org/00/1401234511122233348action=OBSERVE"
              "bizStep=https://ns.gs1.org/voc/Bizstep-departingreadPointid=https://id.gs1.org/414/4012345000221"
              "bizTransactionListbizTransaction=urn:epcglobal:cbv:bt:4012345000009:ASN1099"
              "type=https://ns.gs1.org/voc/BTT-desadv"
              "sourceListsource=https://id.gs1.org/414/4012345000009type=https://ns.gs1.org/voc/SDT-possessing_party"
              "destinationListdestination=https://id.gs1.org/414/4023333000000"
              "type=https://ns.gs1.org/voc/SDT-possessing_party");
    EXPECT_EQ(epcis::eventId(e).toStdString(),
              "ni:///sha-256;37dcc1b6d12dbd40275f324d4fb5fe0623075e47d080b9fcea26019fa7bd85b5?ver=CBV2.0");
}

epcis::Event holding()
{
    epcis::Event e;
    e.type = QStringLiteral("ObjectEvent");
    e.eventTime = QDateTime(QDate(2026, 3, 2), QTime(8, 15, 7), QTimeZone(-3 * 3600));
    e.epcList = {QStringLiteral("https://id.gs1.org/01/17898000000010/21/B2"),
                 QStringLiteral("https://id.gs1.org/01/17898000000010/21/A1")};
    e.action = QStringLiteral("OBSERVE");
    e.bizStep = QStringLiteral("holding");
    e.disposition = QStringLiteral("non_sellable_other");
    e.persistentSet = {QStringLiteral("unavailable")};
    e.readPoint = e.bizLocation = QStringLiteral("https://id.gs1.org/414/7898000000013/254/3");
    return e;
}

// Bare CBV terms become their web URIs, lists are sorted, the time is UTC to the millisecond and
// quantities lose their trailing zeros.
TEST(EpcisEvent, theCanonicalTextFollowsTheRules)
{
    EXPECT_EQ(epcis::preHash(holding()).toStdString(),
              "eventType=ObjectEventeventTime=2026-03-02T11:15:07.000ZeventTimeZoneOffset=-03:00"
              "epcListepc=https://id.gs1.org/01/17898000000010/21/A1epc=https://id.gs1.org/01/17898000000010/21/B2"
              "action=OBSERVEbizStep=https://ref.gs1.org/cbv/BizStep-holding"
              "disposition=https://ref.gs1.org/cbv/Disp-non_sellable_other"
              "persistentDispositionset=https://ref.gs1.org/cbv/Disp-unavailable"
              "readPointid=https://id.gs1.org/414/7898000000013/254/3"
              "bizLocationid=https://id.gs1.org/414/7898000000013/254/3");

    epcis::Event t;
    t.type = QStringLiteral("TransformationEvent");
    t.eventTime = QDateTime(QDate(2026, 1, 5), QTime(23, 30), QTimeZone(-3 * 3600));
    t.inputQuantityList = {{QStringLiteral("https://id.gs1.org/01/17898000000027/10/20260105-2"), 12.500},
                           {QStringLiteral("https://id.gs1.org/01/17898000000010/10/20260105-2"), 300.0}};
    t.outputEPCList = {QStringLiteral("https://id.gs1.org/01/17898000000010/21/9")};
    t.bizTransactionList = {{QStringLiteral("prodorder"), QStringLiteral("urn:epcglobal:cbv:bt:7898000000013:OP7")}};
    EXPECT_EQ(epcis::preHash(t).toStdString(),
              "eventType=TransformationEventeventTime=2026-01-06T02:30:00.000ZeventTimeZoneOffset=-03:00"
              "inputQuantityList"
              "quantityElementepcClass=https://id.gs1.org/01/17898000000010/10/20260105-2quantity=300uom=KGM"
              "quantityElementepcClass=https://id.gs1.org/01/17898000000027/10/20260105-2quantity=12.5uom=KGM"
              "outputEPCListepc=https://id.gs1.org/01/17898000000010/21/9"
              "bizTransactionListbizTransaction=urn:epcglobal:cbv:bt:7898000000013:OP7"
              "type=https://ref.gs1.org/cbv/BTT-prodorder");

    const QByteArray digest = QCryptographicHash::hash(epcis::preHash(t).toUtf8(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(epcis::eventId(t), QStringLiteral("ni:///sha-256;%1?ver=CBV2.0").arg(QString::fromLatin1(digest)));

    struct Case
    {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{12.5, "12.5"}, Case{300.0, "300"}, Case{0.1 + 0.2, "0.3"}, Case{23.4567, "23.457"},
                          Case{-0.0001, "0"}, Case{1000000.25, "1000000.25"}})
        EXPECT_EQ(epcis::quantityText(c.value).toStdString(), c.text) << c.value;
}

// The id depends on the content and on nothing else: the order of a list does not change it; a
// change of any field does, the time zone offset included.
TEST(EpcisEvent, theIdFollowsTheContentOnly)
{
    const QString base = epcis::eventId(holding());
    ASSERT_TRUE(
        QRegularExpression(QStringLiteral("^ni:///sha-256;[0-9a-f]{64}\\?ver=CBV2\\.0$")).match(base).hasMatch());

    epcis::Event reordered = holding();
    std::reverse(reordered.epcList.begin(), reordered.epcList.end());
    EXPECT_EQ(epcis::eventId(reordered), base);

    struct Change
    {
        const char* what;
        std::function<void(epcis::Event&)> apply;
    };
    const Change changes[] = {
        {"one box more",
         [](epcis::Event& e) { e.epcList << QStringLiteral("https://id.gs1.org/01/17898000000010/21/C3"); }},
        {"a second later", [](epcis::Event& e) { e.eventTime = e.eventTime.addSecs(1); }},
        {"the same instant seen from another zone",
         [](epcis::Event& e) { e.eventTime = e.eventTime.toOffsetFromUtc(-2 * 3600); }},
        {"released instead of held",
         [](epcis::Event& e) {
             e.persistentUnset = e.persistentSet;
             e.persistentSet.clear();
         }},
        {"another disposition", [](epcis::Event& e) { e.disposition = QStringLiteral("recalled"); }},
        {"another place",
         [](epcis::Event& e) { e.bizLocation = QStringLiteral("https://id.gs1.org/414/7898000000013/254/4"); }},
        {"another action", [](epcis::Event& e) { e.action = QStringLiteral("ADD"); }},
    };
    for (const Change& c : changes) {
        epcis::Event e = holding();
        c.apply(e);
        EXPECT_NE(epcis::eventId(e), base) << c.what;
    }
}

TEST(Gs1Uri, keysBecomeDigitalLinksAndWhatHasNoneAStableUuid)
{
    struct Case
    {
        const char* what;
        QString got;
        const char* expected; // "uuid" for a fallback
    };
    const Case cases[] = {
        {"box", gs1uri::box(QStringLiteral("17898000000010"), QStringLiteral("000123"), 1),
         "https://id.gs1.org/01/17898000000010/21/000123"},
        {"box, serial with a slash", gs1uri::box(QStringLiteral("17898000000010"), QStringLiteral("A/1"), 1),
         "https://id.gs1.org/01/17898000000010/21/A%2F1"},
        {"box, wrong check digit", gs1uri::box(QStringLiteral("17898000000013"), QStringLiteral("1"), 1), "uuid"},
        {"box, no GTIN", gs1uri::box(QString(), QStringLiteral("1"), 1), "uuid"},
        {"box, GTIN-13", gs1uri::box(QStringLiteral("7898000000013"), QStringLiteral("1"), 1),
         "https://id.gs1.org/01/07898000000013/21/1"},
        {"box, GTIN-13 with a wrong check digit", gs1uri::box(QStringLiteral("7898000000012"), QStringLiteral("1"), 1),
         "uuid"},
        {"box, GTIN of 11 digits", gs1uri::box(QStringLiteral("78980000000"), QStringLiteral("1"), 1), "uuid"},
        {"box, serial with a space", gs1uri::box(QStringLiteral("17898000000010"), QStringLiteral("A 1"), 1), "uuid"},
        {"box, serial of 21 characters",
         gs1uri::box(QStringLiteral("17898000000010"), QStringLiteral("123456789012345678901"), 1), "uuid"},
        {"pallet", gs1uri::pallet(QStringLiteral("078980000000000013"), 1), "https://id.gs1.org/00/078980000000000013"},
        {"pallet, no SSCC", gs1uri::pallet(QString(), 1), "uuid"},
        {"place", gs1uri::location(QStringLiteral("7891000000014"), 1, 12),
         "https://id.gs1.org/414/7891000000014/254/12"},
        {"place, company without GLN", gs1uri::location(QString(), 1, 12), "uuid"},
        {"party", gs1uri::party(QStringLiteral("7891000000014"), QStringLiteral("cliente"), 3),
         "https://id.gs1.org/417/7891000000014"},
        {"party, client without GLN", gs1uri::party(QString(), QStringLiteral("cliente"), 3), "uuid"},
        {"lot", gs1uri::lotClass(QStringLiteral("17898000000010"), QStringLiteral("20260302-1"), 1),
         "https://id.gs1.org/01/17898000000010/10/20260302-1"},
        {"document", gs1uri::transaction(QStringLiteral("7891000000014"), 1, QStringLiteral("PED15")),
         "urn:epcglobal:cbv:bt:7891000000014:PED15"},
    };
    const QRegularExpression uuid(
        QStringLiteral("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const Case& c : cases) {
        if (QByteArray(c.expected) == "uuid")
            EXPECT_TRUE(uuid.match(c.got).hasMatch()) << c.what << ": " << c.got.toStdString();
        else
            EXPECT_EQ(c.got.toStdString(), c.expected) << c.what;
    }
    // A fallback is the same on every call, and differs by kind and by key.
    EXPECT_EQ(gs1uri::party(QString(), QStringLiteral("cliente"), 3),
              gs1uri::fallback(QStringLiteral("cliente"), QStringLiteral("3")));
    EXPECT_NE(gs1uri::party(QString(), QStringLiteral("cliente"), 3),
              gs1uri::party(QString(), QStringLiteral("cliente"), 4));
    EXPECT_NE(gs1uri::pallet(QString(), 3), gs1uri::party(QString(), QStringLiteral("cliente"), 3));
}

} // namespace
