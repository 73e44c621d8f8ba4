// Holds on an origin, enforced by the database: while the record holding a slaughter lot, a reception
// or a production order is open, each box the recall of that origin reaches is born blocked under it,
// on every path the plant creates or links boxes; its release ends the hold; nothing else frees a
// held box; and the plant check names a held box left free.
#include "PlantFixture.h"

#include <BlockWrite.h>
#include <DbError.h>
#include <PlantCheck.h>
#include <RecallSql.h>
#include <RecordRelease.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// kCompany owns every record and hold these tests write, and the recall requests ask for it;
// kOtherCompany supplies orders and a warehouse whose boxes the tests expect to stay free.
constexpr qint64 kCompany = 1;
constexpr qint64 kOtherCompany = 2;
// The literals 10, 20, 504, 505 and product 2 in the first test's multi-row insert repeat these
// constants, so changing a value here means changing that statement too.
constexpr qint64 kWarehouse = 10;      // of kCompany
constexpr qint64 kOtherWarehouse = 20; // of kOtherCompany
// kBoneIn marks quartered boxes, kOffal the offal order's boxes, and kBoneless is the default
// product of a Box.
constexpr qint64 kBoneIn = 1, kBoneless = 2, kOffal = 3;
// openRecord stamps kSector and kBlockReason on each record, and blockedUnder expects a held box's
// history row to carry both; kReleaseReason is passed only by the release paths.
constexpr qint64 kSector = 7, kBlockReason = 8, kReleaseReason = 9;

// The held origins and the records holding them.
constexpr qint64 kHeldLot = 100, kOtherLot = 101;
// Carcass registrations, one per lot; quarter() links a box to one of them, and that link is how a
// quartered box reaches its lot.
constexpr qint64 kHeldLotCarcass = 1000, kOtherLotCarcass = 1001;
// A box reaches a reception either through the reception's item (Box::receptionItem) or by being
// traced to the reception itself (Box::tracedTo).
constexpr qint64 kHeldReception = 800, kOtherReception = 801;
constexpr qint64 kHeldReceptionItem = 8001, kOtherReceptionItem = 8011;
// hold() writes each origin row with id record + 10 (61 gives 71, 63 gives 73), the same ids the
// last test writes by hand.
constexpr qint64 kLotRecord = 61, kReceptionRecord = 62, kOrderRecord = 63;

// Production orders (TABELA_PCP) and the deboning orders (ORDEM_PRODUCAO) some of them carry.
constexpr qint64 kQuartering = 500, kOffalOrder = 501, kOtherOffalOrder = 502, kDeboningOfHeldLot = 503,
                 kHeldOrder = 504, kOtherOrder = 505, kDeboningOfOtherLot = 506, kDeboningOfHeldOrder = 507;
// kDeboningA is carried by kDeboningOfHeldLot, B by kDeboningOfOtherLot and C by
// kDeboningOfHeldOrder; the tests expect a deboning order's new boxes to follow the origin of the
// boxes weighed into it.
constexpr qint64 kDeboningA = 700, kDeboningB = 701, kDeboningC = 702;

// One day for every lot, order, reception and box; a lot recall with dataAbate kDay and sequencia
// 1 selects kHeldLot, whose sequence is 1, and not kOtherLot, whose sequence is 2.
const QDate kDay(2026, 3, 2);

// A box as addBox writes it; zero ids are written as typed NULLs through idOrNull, while shipped
// and cancelled are written as plain 0/1 flags.
struct Box
{
    qint64 id;
    qint64 product = kBoneless;
    // Zero leaves ID_TABELA_PCP null: the box belongs to no production order.
    qint64 order = 0; // TABELA_PCP
    qint64 warehouse = kWarehouse;
    qint64 receptionItem = 0;
    // When non-zero, addBox also fills ID_RASTREIO_ORIGEM with 9001, the traced item the
    // constructor creates for kHeldReception.
    qint64 tracedTo = 0; // ID_RECEPCAO_ORIGEM
    // recalledInStock drops a box whose EXPEDIDO + CANCELADO is non-zero, so either flag takes it
    // out of the expected recall lists.
    int shipped = 0;
    int cancelled = 0;
};

// Zero means "none" and yields a null QVariant of type LongLong rather than an invalid QVariant.
QVariant idOrNull(qint64 id)
{
    return id ? QVariant(id) : QVariant(QMetaType(QMetaType::LongLong));
}

// The id padded to six digits: boxNumber(20) gives "CX000020", the number the refusal message and
// the plant check quote.
QString boxNumber(qint64 id)
{
    return QStringLiteral("CX%1").arg(id, 6, 10, QChar(u'0'));
}

// Two companies, a held and a free lot of one day (carcasses weighed for the held one), quartering,
// offal and deboning orders, two receptions; boxes consumed by deboning before any hold.
class OriginPlant
{
public:
    // Rows are inserted after the rows they reference: companies before warehouses, purchase
    // orders before lots, lots before carcasses, and deboning orders before the TABELA_PCP rows
    // that point to them.
    explicit OriginPlant(PlantFixture& f) : f_(f)
    {
        f.addCompany(kCompany);
        f.addCompany(kOtherCompany);
        f.addWarehouse(kWarehouse, kCompany);
        f.addWarehouse(kOtherWarehouse, kOtherCompany);
        f.addProduct(kBoneIn, QStringLiteral("CCO"));
        f.addProduct(kBoneless, QStringLiteral("CSO"));
        f.addProduct(kOffal, QStringLiteral("MIU"));
        f.addSector(kSector, QStringLiteral("QUALIDADE"));
        f.addReason(kBlockReason, QStringLiteral("B"), QStringLiteral("SUSPEITA"));
        f.addReason(kReleaseReason, QStringLiteral("D"), QStringLiteral("LIBERADO"));

        // Each tuple is (purchase order, lot, sequence, carcass); both lots share company and day
        // and differ only in sequence and carcass.
        for (const auto& [purchase, lot, sequence, carcass] :
             {std::tuple{40, kHeldLot, 1, kHeldLotCarcass}, std::tuple{41, kOtherLot, 2, kOtherLotCarcass}}) {
            f.exec("INSERT INTO QUARN_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (:I, :E)",
                   {{"I", purchase}, {"E", kCompany}});
            f.exec("INSERT INTO QUARN_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO)"
                   " VALUES (:I, :D, :S, :O)",
                   {{"I", lot}, {"D", kDay}, {"S", sequence}, {"O", purchase}});
            f.exec("INSERT INTO QUARN_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE) VALUES (:I, :L)",
                   {{"I", carcass}, {"L", lot}});
        }
        // Only the held lot gets a carcass weighing.
        f.exec("INSERT INTO QUARN_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO) VALUES (1, :L, 250)",
               {{"L", kHeldLot}});
        for (qint64 deboning : {kDeboningA, kDeboningB, kDeboningC})
            f.exec("INSERT INTO QUARN_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DESCRICAO, CODIGO_EMPRESA)"
                   " VALUES (:I, 'DESOSSA', :E)",
                   {{"I", deboning}, {"E", kCompany}});
        // Each tuple is (order, company, deboning); a zero deboning is stored as NULL, so only
        // kDeboningOfHeldLot, kDeboningOfOtherLot and kDeboningOfHeldOrder carry a deboning order.
        const std::tuple<qint64, qint64, qint64> orders[] = {{kQuartering, kCompany, 0},
                                                             {kOffalOrder, kCompany, 0},
                                                             {kOtherOffalOrder, kOtherCompany, 0},
                                                             {kDeboningOfHeldLot, kCompany, kDeboningA},
                                                             {kHeldOrder, kCompany, 0},
                                                             {kOtherOrder, kCompany, 0},
                                                             {kDeboningOfOtherLot, kCompany, kDeboningB},
                                                             {kDeboningOfHeldOrder, kCompany, kDeboningC}};
        for (const auto& [order, company, deboning] : orders)
            f.exec("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, CODIGO_EMPRESA,"
                   " ID_ORDEM_PRODUCAO) VALUES (:I, 'ORDEM', :D, :E, :O)",
                   {{"I", order}, {"D", kDay}, {"E", company}, {"O", idOrNull(deboning)}});
        // Each reception gets exactly one item, which Box::receptionItem refers to.
        for (const auto& [reception, item] :
             {std::pair{kHeldReception, kHeldReceptionItem}, std::pair{kOtherReception, kOtherReceptionItem}}) {
            f.exec("INSERT INTO QUARN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, CODIGO_EMPRESA)"
                   " VALUES (:I, :D, :E)",
                   {{"I", reception}, {"D", kDay}, {"E", kCompany}});
            f.exec("INSERT INTO QUARN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO)"
                   " VALUES (:I, :R)",
                   {{"I", item}, {"R", reception}});
        }
        // The traced item 9001 of the held reception, which every box with tracedTo set points to.
        f.exec("INSERT INTO QUARN_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO,"
               " DOCUMENTO, LOTE) VALUES (9001, :R, 'NF 77', 'L-5')",
               {{"R", kHeldReception}});

        // Quarters of each lot deboned (and so consumed) before any hold.
        addBox({.id = 1, .product = kBoneIn, .order = kQuartering, .cancelled = 1});
        // Box 1, already cancelled, is a quarter of the held lot's carcass weighed into
        // kDeboningA, so later boxes of kDeboningOfHeldLot trace back to the held lot; box 2 does
        // the same for the other lot through kDeboningB.
        quarter(1, 1, kHeldLotCarcass);
        weigh(1, 1, kDeboningA);
        addBox({.id = 2, .product = kBoneIn, .order = kQuartering, .cancelled = 1});
        quarter(2, 2, kOtherLotCarcass);
        weigh(2, 2, kDeboningB);
    }

    // The insert lists no BLOQUEADO column, so whatever block a box has right after addBox was set
    // by the database while inserting it; weight 20 and kDay are fixed for every box.
    void addBox(const Box& b)
    {
        f_.exec("INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO,"
                " CODIGO_ALMOXARIFADO, ID_TABELA_PCP, ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM,"
                " DATA_PRODUCAO, PESO, EXPEDIDO, CANCELADO) VALUES (:I, :N, :P, :A, :T, :IR, :RO, :RR, :D, 20, :X, :C)",
                {{"I", b.id},
                 {"N", boxNumber(b.id)},
                 {"P", b.product},
                 {"A", b.warehouse},
                 {"T", idOrNull(b.order)},
                 {"IR", idOrNull(b.receptionItem)},
                 {"RO", idOrNull(b.tracedTo)},
                 {"RR", idOrNull(b.tracedTo ? 9001 : 0)},
                 {"D", kDay},
                 {"X", b.shipped},
                 {"C", b.cancelled}});
    }

    // Every quartering row goes under kQuartering with weight 60; the first test calls it after
    // inserting the box to check a link made after printing.
    void quarter(qint64 id, qint64 box, qint64 carcass)
    {
        f_.exec("INSERT INTO QUARN_PCP.QUARTEIO (ID_QUARTEIO, ID_TABELA_PCP, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, PESO)"
                " VALUES (:I, :T, :L, :R, 60)",
                {{"I", id}, {"T", kQuartering}, {"L", box}, {"R", carcass}});
    }

    // The first test weighs box 3 after the hold to check that output made after a later weighing
    // (box 26) is still held.
    void weigh(qint64 id, qint64 box, qint64 deboning)
    {
        f_.exec("INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, PESO,"
                " DATA_MOVIMENTACAO) VALUES (:I, :O, :L, 60, :D)",
                {{"I", id}, {"O", deboning}, {"L", box}, {"D", kDay}});
    }

    // An open record, as the module writes it, and the origin it holds.
    void hold(qint64 record, const char* kind, qint64 origin)
    {
        // The record has to exist before the origin row that references it through
        // ID_BLOQUEIO_LOTE_ENTRADA.
        openRecord(record);
        // "L" selects ID_LOTE_ABATE, "R" ID_RECEPCAO_PRODUTO, and any other kind, "O" in these
        // tests, ID_TABELA_PCP.
        const QString column = QString::fromLatin1(kind) == QLatin1String("L")   ? QStringLiteral("ID_LOTE_ABATE")
                               : QString::fromLatin1(kind) == QLatin1String("R") ? QStringLiteral("ID_RECEPCAO_PRODUTO")
                                                                                 : QStringLiteral("ID_TABELA_PCP");
        f_.exec(QStringLiteral("INSERT INTO QUARN_PCP.BLOQUEIO_ORIGEM (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA,"
                               " TIPO_ORIGEM, %1, CODIGO_EMPRESA) VALUES (:I, :R, :K, :O, :E)")
                    .arg(column),
                {{"I", record + 10}, {"R", record}, {"K", QString::fromLatin1(kind)}, {"O", origin}, {"E", kCompany}});
    }

    void openRecord(qint64 record)
    {
        // No DATA_DESBLOQUEIO is written, so the record is open; the last test releases a record
        // by filling that column. USER and SYSDATE come from the database, and blockedUnder checks
        // the history row against both.
        f_.exec(
            "INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA,"
            " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, OBSERVACAO, USUARIO_BLOQUEIO, DATA_BLOQUEIO)"
            " VALUES (:I, :E, :S, :M, :DOC, :OBS, USER, SYSDATE)",
            {{"I", record},
             {"E", kCompany},
             {"S", kSector},
             {"M", kBlockReason},
             {"DOC", QStringLiteral("LAUDO-%1").arg(record)},
             {"OBS", QStringLiteral("Origem suspeita %1").arg(record)}});
    }

    // "" when the box is free and has no history; else what is wrong with its block under `record`.
    QString blockedUnder(qint64 box, qint64 record)
    {
        // The left joins keep one row with a null HB for a box without history, which is what the
        // record 0 case tests; a box with several history rows yields several rows, counted below.
        engine::Query q(f_.db());
        q.setSql(QStringLiteral(
            "SELECT NVL(L.BLOQUEADO, 0) BLOQUEADO, H.BLOQUEADO HB, H.ID_BLOQUEIO_LOTE_ENTRADA, H.ID_SETOR_INDUSTRIA,"
            " H.ID_MOTIVO_BLOQUEIO, H.NUMERO_DOCUMENTO, H.OBSERVACAO_PARECER, H.USUARIO, H.DATA_OPERACAO,"
            " B.DATA_BLOQUEIO, USER AGORA_USUARIO"
            " FROM QUARN_PCP.LOTE_ENTRADA L"
            " LEFT JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA"
            " LEFT JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
            " WHERE L.ID_LOTE_ENTRADA = :L"));
        // Only the box's own rows are read; with no matching box the loop runs zero times.
        q.setParam(QStringLiteral("L"), box);
        q.open();
        int rows = 0;
        QStringList wrong;
        for (; !q.eof(); q.next()) {
            ++rows;
            auto field = [&q](const char* name) { return q.field(QString::fromLatin1(name)); };
            // Record 0 means the box must be free with no history row at all, so the record checks
            // below are skipped.
            if (record == 0) {
                if (field("BLOQUEADO").toInt() != 0 || !field("HB").isNull())
                    wrong << QStringLiteral("blocked or with history");
                continue;
            }
            // Each pair is compared as text, so the check does not depend on the numeric type each
            // backend returns for these columns.
            const QVariant expected[][2] = {
                {field("BLOQUEADO"), 1},
                {field("HB"), 1},
                {field("ID_BLOQUEIO_LOTE_ENTRADA"), record},
                {field("ID_SETOR_INDUSTRIA"), kSector},
                {field("ID_MOTIVO_BLOQUEIO"), kBlockReason},
                {field("NUMERO_DOCUMENTO"), QStringLiteral("LAUDO-%1").arg(record)},
                {field("OBSERVACAO_PARECER"), QStringLiteral("Origem suspeita %1").arg(record)},
                {field("USUARIO"), field("AGORA_USUARIO")},
            };
            for (const auto& [got, want] : expected)
                if (got.toString() != want.toString())
                    wrong << QStringLiteral("%1 instead of %2").arg(got.toString(), want.toString());
            // The history row may not be dated before its record was opened.
            if (field("DATA_OPERACAO").toDateTime() < field("DATA_BLOQUEIO").toDateTime())
                wrong << QStringLiteral("dated before its record");
        }
        // A held box must have exactly one history row; with record 0 the left join already gives
        // one row for a box without history.
        if (record != 0 && rows != 1)
            wrong << QStringLiteral("%1 history rows").arg(rows);
        return wrong.join(QStringLiteral("; "));
    }

    // The boxes a recall lists that are still in stock, each with its flag.
    std::map<qint64, int> recalledInStock(const recallsql::Request& request)
    {
        // The statement depends on the recall's source, and bindRecall fills the remaining request
        // fields.
        engine::Query q(f_.db());
        q.setSql(recallsql::recallQuery(request.source));
        recallsql::bindRecall(q, request);
        q.open();
        std::map<qint64, int> out;
        for (; !q.eof(); q.next()) {
            const qint64 id = q.field(QStringLiteral("ID_LOTE_ENTRADA")).toLongLong();
            // One lookup per listed box filters out shipped or cancelled boxes, so box 3, weighed
            // and then cancelled, is absent from the expected maps.
            if (f_.scalar("SELECT EXPEDIDO + CANCELADO FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L",
                          {{"L", id}})
                    .toInt() == 0)
                out[id] = q.field(QStringLiteral("SITUACAO_BLOQUEIO")).toInt();
        }
        return out;
    }

    // Reads the plant check's findings on the fixture's connection; most tests turn each finding
    // into a failure.
    QList<plantdb::Violation> violations() { return plantdb::PlantCheck::violations(f_.db().connection()); }

private:
    PlantFixture& f_;
};

// Parameterised by backend name; QE_PLANT builds a fresh plant fixture for each parameter.
class OriginHoldTest : public testing::TestWithParam<const char*>
{
};

TEST_P(OriginHoldTest, eachBoxAHeldOriginReachesIsBornBlockedUnderItsRecordAndNoOtherIs)
{
    QE_PLANT(f, GetParam());
    OriginPlant plant(f);
    // A box of the order to hold, made before the hold: deboned after it.
    plant.addBox({.id = 3, .order = kHeldOrder});
    // Boxes of that deboning made before its weighing: of the company, and of another company.
    plant.addBox({.id = 4, .order = kDeboningOfHeldOrder});
    // Same order as box 4 but in the other company's warehouse; the test expects it to stay free.
    plant.addBox({.id = 5, .order = kDeboningOfHeldOrder, .warehouse = kOtherWarehouse});

    // The holds come after boxes 3 to 5 exist, yet box 4 is expected blocked under kOrderRecord,
    // so existing stock must be blocked when a hold is inserted.
    plant.hold(kLotRecord, "L", kHeldLot);
    plant.hold(kReceptionRecord, "R", kHeldReception);
    plant.hold(kOrderRecord, "O", kHeldOrder);

    // Quartering: the quarter is linked to its carcass after the box is printed.
    plant.addBox({.id = 11, .product = kBoneIn, .order = kQuartering});
    // The link to the held carcass comes after the insert, and box 11 is expected blocked under
    // kLotRecord.
    plant.quarter(11, 11, kHeldLotCarcass);
    plant.addBox({.id = 12, .product = kBoneIn, .order = kQuartering});
    plant.quarter(12, 12, kOtherLotCarcass);
    // Offal of the held lot's day, of the other company's day, and a boneless box of the offal order.
    plant.addBox({.id = 13, .product = kOffal, .order = kOffalOrder});
    // Offal of the other company's order stays free, and box 15, boneless though from the offal
    // order, is expected free, while offal box 13 is held under kLotRecord.
    plant.addBox({.id = 14, .product = kOffal, .order = kOtherOffalOrder, .warehouse = kOtherWarehouse});
    plant.addBox({.id = 15, .order = kOffalOrder});
    // Reception items, a traced origin, and a box traced to the reception after it was printed.
    plant.addBox({.id = 16, .receptionItem = kHeldReceptionItem});
    plant.addBox({.id = 17, .receptionItem = kOtherReceptionItem});
    plant.addBox({.id = 18, .tracedTo = kHeldReception});
    plant.addBox({.id = 19, .order = kOtherOrder});
    // Box 19 is made under a free order and traced to the held reception by an update, and is then
    // expected held under kReceptionRecord.
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_RECEPCAO_ORIGEM = :R WHERE ID_LOTE_ENTRADA = 19",
           {{"R", kHeldReception}});
    // Order boxes in one statement, the held order's and others'.
    f.exec("INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
           " ID_TABELA_PCP, DATA_PRODUCAO, PESO, EXPEDIDO, CANCELADO)"
           " SELECT 20, 'CX000020', 2, 10, 504, :D, 20, 0, 0 FROM DUAL"
           " UNION ALL SELECT 21, 'CX000021', 2, 10, 504, :D, 20, 0, 0 FROM DUAL"
           " UNION ALL SELECT 22, 'CX000022', 2, 20, 504, :D, 20, 0, 0 FROM DUAL"
           " UNION ALL SELECT 23, 'CX000023', 2, 10, 505, :D, 20, 0, 0 FROM DUAL",
           {{"D", kDay}});
    // Deboning: of the held lot's quarter weighed before the hold, and of the other lot's.
    plant.addBox({.id = 24, .order = kDeboningOfHeldLot});
    // Output of the other lot's deboning, expected free.
    plant.addBox({.id = 25, .order = kDeboningOfOtherLot});
    // The held order's box weighed now, consumed, and a box of that deboning made after it.
    plant.weigh(3, 3, kDeboningC);
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = 3");
    plant.addBox({.id = 26, .order = kDeboningOfHeldOrder});

    // Pairs of box and the record it must be blocked under, 0 meaning free; cancelled boxes 1 to 3
    // are not checked.
    const std::pair<qint64, qint64> expected[] = {
        {4, kOrderRecord},
        {5, 0},
        {11, kLotRecord},
        {12, 0},
        {13, kLotRecord},
        {14, 0},
        {15, 0},
        {16, kReceptionRecord},
        {17, 0},
        {18, kReceptionRecord},
        {19, kReceptionRecord},
        {20, kOrderRecord},
        {21, kOrderRecord},
        {22, 0},
        {23, 0},
        {24, kLotRecord},
        {25, 0},
        {26, kOrderRecord},
    };
    for (const auto& [box, record] : expected)
        EXPECT_EQ(plant.blockedUnder(box, record), QString()) << "box " << box << ", record " << record;

    // key fills both recepcao and tabelaPcp, so one lambda builds all three requests; the lot
    // recall passes 0 and is selected by kDay and sequence 1.
    auto request = [](recallsql::Source source, qint64 key) {
        recallsql::Request r;
        r.source = source;
        r.codigoEmpresa = kCompany;
        r.dataAbate = kDay;
        r.sequencia = 1;
        r.recepcao = r.tabelaPcp = key;
        return r;
    };
    // Each map lists the in-stock boxes the recall should reach, each with a block flag of 1.
    const std::pair<recallsql::Request, std::map<qint64, int>> recalls[] = {
        {request(recallsql::Source::SlaughterLot, 0), {{11, 1}, {13, 1}, {24, 1}}},
        {request(recallsql::Source::Reception, kHeldReception), {{16, 1}, {18, 1}, {19, 1}}},
        {request(recallsql::Source::ProductionOrder, kHeldOrder), {{4, 1}, {20, 1}, {21, 1}, {26, 1}}},
    };
    for (const auto& [r, inStock] : recalls)
        EXPECT_EQ(plant.recalledInStock(r), inStock) << "recall of source " << int(r.source);

    // Any plant-check finding after all these paths fails the test.
    for (const plantdb::Violation& v : plant.violations())
        ADD_FAILURE() << v.line().toStdString();
}

// The two statements that release a record: its detail's, and the documents page's (IN-list key 9).
enum class Release { FromDetail, FromDocuments };

// Releases a record through one of two paths, so the test below runs once per path.
void release(PlantFixture& f, qint64 record, Release how)
{
    if (how == Release::FromDetail) {
        RecordReleaseRequest r;
        r.idBloqueioLoteEntrada = record;
        r.idSetorIndustria = kSector;
        r.idMotivoBloqueio = kReleaseReason;
        r.numeroDocumento = QStringLiteral("LAUDO-%1").arg(record);
        r.parecerDesbloqueio = QStringLiteral("Análise negativa");
        // RecordRelease must report the record closed; ASSERT_TRUE ends only this helper on
        // failure.
        ASSERT_TRUE(RecordRelease::run(f.db(), r).recordClosed);
        return;
    }
    // List key 9 is cleared first so the documents page's release reads exactly this one record.
    f.exec("DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = 9");
    f.exec("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, :R)", {{"R", record}});
    BlockWriteRequest r;
    r.operation = BlockOperation::Release;
    r.target = BlockTarget::Records;
    r.codigoEmpresa = kCompany;
    r.idSetorIndustria = kSector;
    r.idMotivoBloqueio = kReleaseReason;
    r.observacaoParecer = QStringLiteral("Análise negativa");
    BlockWrite::run(f.db(), r);
}

// QE_PLANT sits inside the loop, so each release path starts from its own fresh plant.
TEST_P(OriginHoldTest, releasingTheRecordFreesItsBoxesAndLaterBoxesAreBornFree)
{
    for (const Release how : {Release::FromDetail, Release::FromDocuments}) {
        SCOPED_TRACE(how == Release::FromDetail ? "from the record's detail" : "from the documents page");
        QE_PLANT(f, GetParam());
        OriginPlant plant(f);
        plant.hold(kOrderRecord, "O", kHeldOrder);
        plant.hold(kReceptionRecord, "R", kHeldReception); // held before any box of it exists
        plant.addBox({.id = 20, .order = kHeldOrder});
        // Precondition: box 20 was held under kOrderRecord when it was added.
        ASSERT_EQ(plant.blockedUnder(20, kOrderRecord), QString());

        // After the release, box 20 must read BLOQUEADO 0, and box 21 of the same order must be
        // born free with no history.
        release(f, kOrderRecord, how);
        EXPECT_EQ(f.scalar("SELECT NVL(BLOQUEADO, 0) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 20").toInt(),
                  0);
        plant.addBox({.id = 21, .order = kHeldOrder});
        EXPECT_EQ(plant.blockedUnder(21, 0), QString());
        // Box 22 reaches the held reception only through tracedTo, and the reception record stays
        // open.
        plant.addBox({.id = 22, .tracedTo = kHeldReception});
        EXPECT_EQ(plant.blockedUnder(22, kReceptionRecord), QString()) << "the other hold stays in force";

        for (const plantdb::Violation& v : plant.violations())
            ADD_FAILURE() << v.line().toStdString();
    }
}

TEST_P(OriginHoldTest, aHeldBoxIsNotUnblockedButByItsRecordsRelease)
{
    QE_PLANT(f, GetParam());
    OriginPlant plant(f);
    plant.hold(kOrderRecord, "O", kHeldOrder);
    plant.addBox({.id = 20, .order = kHeldOrder});
    plant.addBox({.id = 21, .order = kHeldOrder});
    // The exact refusal expected; it names box 20 only, though list key 1 holds both 20 and 21.
    const QString refusal = QStringLiteral("Etiqueta CX000020 pertence a uma origem bloqueada (bloqueio %1): libere o"
                                           " bloqueio para desbloqueá-la.")
                                .arg(kOrderRecord);

    // The labels page's unblock of one held box among others.
    f.exec("DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1");
    f.exec("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20)");
    f.exec("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 21)");
    BlockWriteRequest unblock;
    unblock.operation = BlockOperation::Release;
    unblock.target = BlockTarget::Labels;
    unblock.codigoEmpresa = kCompany;
    unblock.idSetorIndustria = kSector;
    unblock.idMotivoBloqueio = kReleaseReason;
    unblock.observacaoParecer = QStringLiteral("Liberar");
    // The unblock must raise engine::DbError; reaching the next line fails the test.
    try {
        BlockWrite::run(f.db(), unblock);
        ADD_FAILURE() << "the unblock went through";
    } catch (const engine::DbError& e) {
        EXPECT_EQ(e.message(), refusal);
        // The message, passed through PKG_ERRO.MENSAGEM_ERRO, must come back unchanged.
        EXPECT_EQ(f.scalar("SELECT QUARN.PKG_ERRO.MENSAGEM_ERRO(:T) FROM DUAL", {{"T", e.message()}}).toString(),
                  refusal)
            << "the user reads it as raised";
    }
    // Another program's unblock row, written by hand.
    EXPECT_THROW(f.exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA,"
                        " ID_LOTE_ENTRADA, BLOQUEADO, DATA_OPERACAO, USUARIO) VALUES (900, 21, 0, SYSDATE, 'X')"),
                 engine::DbError);
    // Both boxes keep their single history row under kOrderRecord, box 21 included, after the
    // refused unblock and the hand-written row.
    for (qint64 box : {20, 21})
        EXPECT_EQ(plant.blockedUnder(box, kOrderRecord), QString()) << "box " << box << " kept its block";

    // Only the record's release clears the blocks: afterwards no box in the plant reads BLOQUEADO
    // = 1.
    release(f, kOrderRecord, Release::FromDetail);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 1").toInt(), 0);
}

TEST_P(OriginHoldTest, theCheckNamesABoxOfAHeldOriginLeftFreeAndAcceptsAHoldWithoutBoxes)
{
    QE_PLANT(f, GetParam());
    OriginPlant plant(f);
    plant.hold(kOrderRecord, "O", kHeldOrder);
    plant.hold(kReceptionRecord, "R", kHeldReception);
    plant.hold(kLotRecord, "L", kHeldLot);
    // Holds on origins without any stock box must raise no finding.
    EXPECT_TRUE(plant.violations().isEmpty()) << "holds whose origins have no box in stock yet";

    // Shipped boxes are not held; each comes back to stock by a path no rule watches.
    plant.addBox({.id = 20, .order = kHeldOrder, .shipped = 1});
    plant.addBox({.id = 21, .order = kOtherOrder, .shipped = 1});
    plant.addBox({.id = 22, .order = kDeboningOfHeldLot, .shipped = 1});
    plant.addBox({.id = 23, .product = kOffal, .order = kOtherOffalOrder, .warehouse = kOtherWarehouse, .shipped = 1});
    // Boxes inserted already shipped receive no history row, not even boxes 20 and 22 of held
    // origins.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA").toInt(), 0);
    // Bringing all four back to stock must produce findings for 20 (held order) and 22 (output of
    // the held lot's deboning); 21 and 23 have free origins.
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 0");

    QStringList found;
    for (const plantdb::Violation& v : plant.violations())
        found << v.line();
    EXPECT_EQ(found, QStringList({QStringLiteral("origin-hold: label 20: box CX000020 free while record %1 holds its"
                                                 " origin")
                                      .arg(kOrderRecord),
                                  QStringLiteral("origin-hold: label 22: box CX000022 free while record %1 holds its"
                                                 " origin")
                                      .arg(kLotRecord)}));
}

TEST_P(OriginHoldTest, aHoldIsInForceExactlyWhileItsRecordIsOpen)
{
    QE_PLANT(f, GetParam());
    OriginPlant plant(f);
    // Both records open; the reception record is released right away, so step 7's hold lands on an
    // already released record.
    plant.openRecord(kOrderRecord);
    plant.openRecord(kReceptionRecord);
    f.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = SYSDATE, USUARIO_DESBLOQUEIO = 'X'"
           " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
           {{"R", kReceptionRecord}});

    // Each act, then a new box of an order and the record it must be born blocked under (0: free).
    struct Step
    {
        const char* act;
        const char* sql;
        qint64 order;
        qint64 record;
    };
    // The steps run in order on one plant, each acting on the state the earlier ones left.
    const Step steps[] = {
        {"a hold on an open record",
         "INSERT INTO QUARN_PCP.BLOQUEIO_ORIGEM (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA, TIPO_ORIGEM, "
         "ID_TABELA_PCP,"
         " CODIGO_EMPRESA) VALUES (73, 63, 'O', 504, 1)",
         kHeldOrder, kOrderRecord},
        {"the hold moved to another order",
         "UPDATE QUARN_PCP.BLOQUEIO_ORIGEM SET ID_TABELA_PCP = 505 WHERE ID_BLOQUEIO_ORIGEM = 73", kHeldOrder, 0},
        {"the hold moved, seen from its new order", "", kOtherOrder, kOrderRecord},
        {"its record released",
         "UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = SYSDATE, USUARIO_DESBLOQUEIO = 'X'"
         " WHERE ID_BLOQUEIO_LOTE_ENTRADA = 63",
         kOtherOrder, 0},
        {"its record opened again",
         "UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = NULL, USUARIO_DESBLOQUEIO = NULL"
         " WHERE ID_BLOQUEIO_LOTE_ENTRADA = 63",
         kOtherOrder, kOrderRecord},
        {"the hold deleted", "DELETE FROM QUARN_PCP.BLOQUEIO_ORIGEM WHERE ID_BLOQUEIO_ORIGEM = 73", kOtherOrder, 0},
        {"a hold on a released record",
         "INSERT INTO QUARN_PCP.BLOQUEIO_ORIGEM (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA, TIPO_ORIGEM, "
         "ID_TABELA_PCP,"
         " CODIGO_EMPRESA) VALUES (72, 62, 'O', 505, 1)",
         kOtherOrder, 0},
    };
    // One new box per step, ids 30 to 36, so every box is checked only against its own step.
    qint64 box = 30;
    for (const Step& step : steps) {
        // An empty statement only observes, here from the hold's new order.
        if (*step.sql)
            f.exec(QString::fromLatin1(step.sql));
        plant.addBox({.id = box, .order = step.order});
        EXPECT_EQ(plant.blockedUnder(box, step.record), QString()) << step.act;
        ++box;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, OriginHoldTest, testing::ValuesIn(kBackends));

} // namespace
