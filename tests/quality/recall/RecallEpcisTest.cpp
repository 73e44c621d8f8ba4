// "Exportar EPCIS" on a generated plant: the document read back field by field holds every box the
// recall reaches, each transformation with the chain the trace followed, each block and release of
// the history, and stays the same from one export to the next; what has no GS1 key keeps the
// document valid. The window writes the file the user names, whole or not at all.
#include "GeneratedPlantFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <EpcisEvent.h>
#include <Gs1Uri.h>
#include <MaskedDateEdit.h>
#include <Messages.h>
#include <Query.h>
#include <RadioGroup.h>
#include <RecallEpcis.h>
#include <RecallSql.h>
#include <TF_Rastreabilidade.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace {

constexpr qint64 kCompany = 1;

QList<QVariantList> rows(engine::Database& db, const QString& sql, const recallsql::Request* request = nullptr)
{
    engine::Query q(db);
    q.setSql(sql);
    if (request)
        recallsql::bindRecall(q, *request);
    QList<QVariantList> out;
    for (q.open(); !q.eof(); q.next()) {
        QVariantList r;
        for (int c = 0; c < q.fieldCount(); ++c)
            r << q.value(c);
        out << r;
    }
    return out;
}

QSet<QString> stringSet(const QJsonValue& v)
{
    QSet<QString> s;
    for (const QJsonValue& x : v.toArray())
        s.insert(x.toString());
    return s;
}

const QSet<QString>& cbvBizSteps()
{
    static const QSet<QString> s{"commissioning", "packing", "receiving", "shipping", "holding", "inspecting"};
    return s;
}
const QSet<QString>& cbvDispositions()
{
    static const QSet<QString> s{"active",     "in_progress", "in_transit", "non_sellable_other", "sellable_accessible",
                                 "unavailable"};
    return s;
}

class RecallEpcisTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant_ = std::make_unique<GeneratedPlant>(GetParam());
        if (!plant_->available())
            GTEST_SKIP();
    }

    engine::Database& db() { return plant_->db(); }

    static recallsql::Request lot(const QDate& day, int sequencia)
    {
        recallsql::Request r;
        r.codigoEmpresa = kCompany;
        r.dataAbate = day;
        r.sequencia = sequencia;
        return r;
    }

    // The company's slaughter lot reaching the most boxes among its first-sequence lots.
    recallsql::Request widestLot()
    {
        recallsql::Request best;
        qint64 most = -1;
        for (const QVariantList& r :
             rows(db(), QStringLiteral("SELECT LA.DATA FROM QUARN_PEC.LOTE_ABATE LA"
                                       "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                                       "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                                       " WHERE OC.CODIGO_EMPRESA = 1 AND LA.SEQUENCIA = 1"))) {
            const recallsql::Request candidate = lot(r[0].toDateTime().date(), 1);
            const qint64 n = reachedIds(candidate).size();
            if (n > most) {
                most = n;
                best = candidate;
            }
        }
        return best;
    }

    QList<qint64> reachedIds(const recallsql::Request& request)
    {
        QList<qint64> ids;
        for (const QVariantList& r : rows(db(), recallsql::recallQuery(request.source), &request))
            ids << r[0].toLongLong();
        return ids;
    }

    // Each reached box's URI, computed from its product's GTIN and its label number.
    std::map<qint64, QString> boxUris(const recallsql::Request& request)
    {
        std::map<qint64, QString> uris;
        for (const QVariantList& r :
             rows(db(),
                  QStringLiteral("SELECT R.ID_LOTE_ENTRADA, PR.GTIN, LE.NUMERO_CAIXA FROM (") +
                      recallsql::recallQuery(request.source) +
                      QStringLiteral(") R JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"
                                     " JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"),
                  &request))
            uris[r[0].toLongLong()] = gs1uri::box(r[1].toString(), r[2].toString(), kCompany);
        return uris;
    }

    QByteArray exported(const recallsql::Request& request, const QDateTime& creation,
                        recallepcis::Summary* summary = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const recallepcis::Summary s = recallepcis::writeEpcis(db(), request, buffer, creation);
        if (summary)
            *summary = s;
        return buffer.data();
    }

    static QJsonArray events(const QByteArray& document)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(document, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return doc.object()[QStringLiteral("epcisBody")].toObject()[QStringLiteral("eventList")].toArray();
    }

    std::unique_ptr<GeneratedPlant> plant_;
};

const QDateTime kCreation(QDate(2026, 12, 18), QTime(4, 30), Qt::LocalTime);

// The document and every event, field by field: types, CBV terms, Digital Link ids, event ids; and
// each box the recall reaches is commissioned in it, for a lot, a reception and an order alike.
TEST_P(RecallEpcisTest, theDocumentHoldsEveryReachedBoxInWellFormedEvents)
{
    const QRegularExpression id(QStringLiteral("^ni:///sha-256;[0-9a-f]{64}\\?ver=CBV2\\.0$"));
    const QRegularExpression epc(QStringLiteral("^(https://id\\.gs1\\.org/01/[0-9]{14}/21/[!-~]{1,60}|https://"
                                                "id\\.gs1\\.org/00/[0-9]{18}|urn:uuid:[0-9a-f-]{36})$"));
    const QRegularExpression place(QStringLiteral("^https://id\\.gs1\\.org/414/[0-9]{13}/254/[0-9]+$"));
    const QRegularExpression offset(QStringLiteral("^[+-][01][0-9]:[0-5][0-9]$"));

    const QVariant reception = plant_->scalar(QStringLiteral(
        "SELECT MIN(IR.ID_RECEPCAO_PRODUTO) FROM QUARN_PCP.LOTE_ENTRADA LE"
        "  JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO"
        "  JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO WHERE AL.CODIGO_EMPRESA = "
        "1"));
    const QVariant order = plant_->scalar(
        QStringLiteral("SELECT MIN(LE.ID_TABELA_PCP) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.TABELA_PCP TP"
                       " ON TP.ID_TABELA_PCP = LE.ID_TABELA_PCP WHERE TP.CODIGO_EMPRESA = 1 AND LE.EXPEDIDO = 1"));
    recallsql::Request byReception, byOrder;
    byReception.source = recallsql::Source::Reception;
    byReception.codigoEmpresa = byOrder.codigoEmpresa = kCompany;
    byReception.recepcao = reception.toLongLong();
    byOrder.source = recallsql::Source::ProductionOrder;
    byOrder.tabelaPcp = order.toLongLong();
    const std::pair<const char*, recallsql::Request> sources[] = {
        {"lot", widestLot()}, {"reception", byReception}, {"order", byOrder}};

    for (const auto& [what, request] : sources) {
        SCOPED_TRACE(what);
        recallepcis::Summary summary;
        const QByteArray document = exported(request, kCreation, &summary);
        const QJsonObject doc = QJsonDocument::fromJson(document).object();
        EXPECT_EQ(doc["type"].toString(), "EPCISDocument");
        EXPECT_EQ(doc["schemaVersion"].toString(), "2.0");
        EXPECT_EQ(doc["@context"].toArray().first().toString(),
                  "https://ref.gs1.org/standards/epcis/2.0.0/epcis-context.jsonld");
        EXPECT_EQ(QDateTime::fromString(doc["creationDate"].toString(), Qt::ISODateWithMs), kCreation);
        EXPECT_TRUE(doc["creationDate"].toString().endsWith(epcis::timeZoneOffset(kCreation)));

        const std::map<qint64, QString> boxes = boxUris(request);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(summary.boxes, qint64(boxes.size()));
        const QJsonArray list = events(document);
        EXPECT_EQ(summary.events, list.size());

        QSet<QString> commissioned, ids, types, steps;
        QDateTime previous;
        for (const QJsonValue& v : list) {
            const QJsonObject e = v.toObject();
            const QString type = e["type"].toString();
            types.insert(type);
            EXPECT_TRUE(id.match(e["eventID"].toString()).hasMatch()) << e["eventID"].toString().toStdString();
            EXPECT_FALSE(ids.contains(e["eventID"].toString())) << "an event twice";
            ids.insert(e["eventID"].toString());
            const QDateTime time = QDateTime::fromString(e["eventTime"].toString(), Qt::ISODateWithMs);
            ASSERT_TRUE(time.isValid()) << e["eventTime"].toString().toStdString();
            EXPECT_TRUE(offset.match(e["eventTimeZoneOffset"].toString()).hasMatch());
            EXPECT_TRUE(e["eventTime"].toString().endsWith(e["eventTimeZoneOffset"].toString()));
            EXPECT_LE(previous.toMSecsSinceEpoch(), time.toMSecsSinceEpoch()) << "events in time order";
            previous = time;
            EXPECT_TRUE(cbvBizSteps().contains(e["bizStep"].toString())) << e["bizStep"].toString().toStdString();
            EXPECT_TRUE(cbvDispositions().contains(e["disposition"].toString()))
                << e["disposition"].toString().toStdString();
            steps.insert(e["bizStep"].toString());
            EXPECT_TRUE(place.match(e["readPoint"].toObject()["id"].toString()).hasMatch());
            EXPECT_EQ(e["bizLocation"].toObject()["id"], e["readPoint"].toObject()["id"]);
            for (const char* key : {"epcList", "childEPCs", "inputEPCList", "outputEPCList"}) {
                ASSERT_TRUE(e[key].isUndefined() || e[key].isArray()) << key;
                for (const QJsonValue& x : e[key].toArray())
                    EXPECT_TRUE(epc.match(x.toString()).hasMatch()) << key << ": " << x.toString().toStdString();
                EXPECT_EQ(stringSet(e[key]).size(), e[key].toArray().size()) << key << " holds an id twice";
            }
            if (type == "ObjectEvent") {
                EXPECT_TRUE(QSet<QString>({"ADD", "OBSERVE"}).contains(e["action"].toString()));
                EXPECT_FALSE(e["epcList"].toArray().isEmpty());
                if (e["bizStep"] == "commissioning") {
                    EXPECT_EQ(e["action"].toString(), "ADD");
                    commissioned.unite(stringSet(e["epcList"]));
                }
            } else if (type == "AggregationEvent") {
                EXPECT_EQ(e["action"].toString(), "ADD");
                EXPECT_EQ(e["bizStep"].toString(), "packing");
                EXPECT_TRUE(epc.match(e["parentID"].toString()).hasMatch());
                EXPECT_FALSE(e["childEPCs"].toArray().isEmpty());
            } else {
                EXPECT_EQ(type, "TransformationEvent");
                EXPECT_TRUE(e["action"].isUndefined());
                EXPECT_FALSE(e["outputEPCList"].toArray().isEmpty());
                EXPECT_TRUE(!e["inputEPCList"].toArray().isEmpty() || !e["inputQuantityList"].toArray().isEmpty());
                for (const QJsonValue& q : e["inputQuantityList"].toArray()) {
                    EXPECT_TRUE(q["quantity"].isDouble());
                    EXPECT_GT(q["quantity"].toDouble(), 0);
                    EXPECT_EQ(q["uom"].toString(), "KGM");
                    EXPECT_TRUE(q["epcClass"].toString().startsWith("https://id.gs1.org/01/"));
                }
            }
        }
        QSet<QString> expected;
        for (const auto& [box, uri] : boxes)
            expected.insert(uri);
        EXPECT_EQ(commissioned, expected);
        if (QByteArray(what) == "lot") {
            for (const char* step : {"commissioning", "packing", "shipping"})
                EXPECT_TRUE(steps.contains(step)) << step;
            EXPECT_TRUE(types.contains("TransformationEvent"));
        }
    }
}

// Each quartering carries the lot's carcasses into exactly the reached quarters cut from them under
// its order, weighed as quartered; each deboning carries the reached boxes its order weighed into
// exactly the reached boxes it made, its own quarters left out.
TEST_P(RecallEpcisTest, eachTransformationHoldsTheChainTheTraceFollowed)
{
    const recallsql::Request request = widestLot();
    const std::map<qint64, QString> uris = boxUris(request);
    const QString recall = QStringLiteral("(") + recallsql::recallQuery(request.source) + QStringLiteral(") R");
    const QString gln =
        plant_->scalar(QStringLiteral("SELECT GLN FROM QUARN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")).toString();

    // Quartering: (order, lot day-sequence) -> quarters and weight.
    std::map<QString, std::pair<QSet<QString>, double>> quartered;
    for (const QVariantList& r : rows(
             db(),
             QStringLiteral("SELECT Q.ID_TABELA_PCP, LA.DATA, LA.SEQUENCIA, Q.ID_LOTE_ENTRADA, Q.PESO FROM ") + recall +
                 QStringLiteral(" JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"
                                " JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
                                " JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"),
             &request)) {
        auto& [boxes, weight] = quartered[QStringLiteral("OP%1 %2-%3")
                                              .arg(r[0].toLongLong())
                                              .arg(r[1].toDateTime().toString("yyyyMMdd"))
                                              .arg(r[2].toInt())];
        boxes.insert(uris.at(r[3].toLongLong()));
        weight += r[4].toDouble();
    }
    // Deboning: order -> inputs weighed, outputs made.
    std::map<QString, std::pair<QSet<QString>, QSet<QString>>> deboned;
    for (const QVariantList& r :
         rows(db(),
              QStringLiteral("SELECT TP.ID_TABELA_PCP, PD.ID_LOTE_ENTRADA FROM ") + recall +
                  QStringLiteral(" JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"
                                 " JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"),
              &request))
        deboned[QStringLiteral("OP%1").arg(r[0].toLongLong())].first.insert(uris.at(r[1].toLongLong()));
    for (const QVariantList& r :
         rows(db(),
              QStringLiteral("SELECT LE.ID_TABELA_PCP, LE.ID_LOTE_ENTRADA FROM ") + recall +
                  QStringLiteral(
                      " JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"
                      " WHERE NOT EXISTS (SELECT 1 FROM QUARN_PCP.QUARTEIO Q"
                      "  WHERE Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND Q.ID_TABELA_PCP = LE.ID_TABELA_PCP)"),
              &request)) {
        const QString key = QStringLiteral("OP%1").arg(r[0].toLongLong());
        if (deboned.count(key))
            deboned[key].second.insert(uris.at(r[1].toLongLong()));
    }
    std::erase_if(deboned, [](const auto& d) { return d.second.second.isEmpty(); });
    ASSERT_FALSE(quartered.empty());
    ASSERT_FALSE(deboned.empty());

    std::map<QString, std::pair<QSet<QString>, double>> gotQuartered;
    std::map<QString, std::pair<QSet<QString>, QSet<QString>>> gotDeboned;
    const QString documentPrefix = QStringLiteral("urn:epcglobal:cbv:bt:%1:").arg(gln);
    for (const QJsonValue& v : events(exported(request, kCreation))) {
        const QJsonObject e = v.toObject();
        if (e["type"] != "TransformationEvent")
            continue;
        const QJsonArray transactions = e["bizTransactionList"].toArray();
        ASSERT_EQ(transactions.size(), 1);
        EXPECT_EQ(transactions[0]["type"].toString(), "prodorder");
        const QString order = transactions[0]["bizTransaction"].toString().mid(documentPrefix.size());
        ASSERT_TRUE(transactions[0]["bizTransaction"].toString().startsWith(documentPrefix));
        if (!e["inputQuantityList"].toArray().isEmpty()) {
            QSet<QString> lots;
            double weight = 0;
            for (const QJsonValue& q : e["inputQuantityList"].toArray()) {
                lots.insert(q["epcClass"].toString().section(u'/', -1));
                weight += q["quantity"].toDouble();
            }
            ASSERT_EQ(lots.size(), 1) << "one lot per quartering";
            auto& [boxes, w] = gotQuartered[order + u' ' + *lots.begin()];
            EXPECT_TRUE(boxes.isEmpty()) << "one event per order and lot";
            boxes = stringSet(e["outputEPCList"]);
            w = weight;
        } else {
            auto& [in, out] = gotDeboned[order];
            EXPECT_TRUE(out.isEmpty()) << "one event per deboning order";
            in = stringSet(e["inputEPCList"]);
            out = stringSet(e["outputEPCList"]);
        }
    }
    ASSERT_EQ(gotQuartered.size(), quartered.size());
    for (const auto& [key, expected] : quartered) {
        ASSERT_TRUE(gotQuartered.count(key)) << key.toStdString();
        EXPECT_EQ(gotQuartered[key].first, expected.first) << key.toStdString();
        EXPECT_NEAR(gotQuartered[key].second, expected.second, 0.0005 * expected.first.size()) << key.toStdString();
    }
    EXPECT_EQ(gotDeboned, deboned);
}

// Every block row of a reached box is a holding event setting "unavailable" at its moment, every
// unblock row an inspection unsetting it; nothing else holds or releases.
TEST_P(RecallEpcisTest, holdsAndReleasesPairWithTheHistoryRows)
{
    // The lot whose boxes have the most history rows, blocks and releases both.
    recallsql::Request request;
    qint64 most = 0;
    for (const QVariantList& r : rows(db(), QStringLiteral("SELECT LA.DATA, LA.SEQUENCIA FROM QUARN_PEC.LOTE_ABATE LA"
                                                           "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                                                           "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                                                           " WHERE OC.CODIGO_EMPRESA = 1"))) {
        const recallsql::Request candidate = lot(r[0].toDateTime().date(), r[1].toInt());
        const QList<QVariantList> counts =
            rows(db(),
                 QStringLiteral("SELECT SUM(H.BLOQUEADO), SUM(1 - H.BLOQUEADO) FROM (") +
                     recallsql::recallQuery(candidate.source) +
                     QStringLiteral(
                         ") R JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"),
                 &candidate);
        const qint64 blocks = counts[0][0].toLongLong(), releases = counts[0][1].toLongLong();
        if (releases > 0 && blocks + releases > most) {
            most = blocks + releases;
            request = candidate;
        }
    }
    ASSERT_GT(most, 0) << "no lot with blocks and releases";

    const std::map<qint64, QString> uris = boxUris(request);
    QSet<QString> expected;
    for (const QVariantList& r :
         rows(db(),
              QStringLiteral("SELECT H.ID_LOTE_ENTRADA, H.BLOQUEADO, H.DATA_OPERACAO FROM (") +
                  recallsql::recallQuery(request.source) +
                  QStringLiteral(
                      ") R JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"),
              &request)) {
        const QDateTime at(r[2].toDateTime().date(), r[2].toDateTime().time(), Qt::LocalTime);
        expected.insert(QStringLiteral("%1 %2 %3")
                            .arg(uris.at(r[0].toLongLong()), r[1].toString(), at.toUTC().toString(Qt::ISODate)));
    }
    QSet<QString> got;
    for (const QJsonValue& v : events(exported(request, kCreation))) {
        const QJsonObject e = v.toObject();
        const QJsonObject persistent = e["persistentDisposition"].toObject();
        const QString step = e["bizStep"].toString();
        if (step != "holding" && step != "inspecting") {
            EXPECT_TRUE(persistent.isEmpty()) << step.toStdString();
            continue;
        }
        const bool hold = step == "holding";
        EXPECT_EQ(e["type"].toString(), "ObjectEvent");
        EXPECT_EQ(e["action"].toString(), "OBSERVE");
        EXPECT_EQ(e["disposition"].toString(), hold ? "non_sellable_other" : "sellable_accessible");
        const QJsonObject expectedPersistent{{hold ? "set" : "unset", QJsonArray{"unavailable"}}};
        EXPECT_EQ(persistent, expectedPersistent);
        const QString at =
            QDateTime::fromString(e["eventTime"].toString(), Qt::ISODateWithMs).toUTC().toString(Qt::ISODate);
        for (const QJsonValue& x : e["epcList"].toArray())
            got.insert(QStringLiteral("%1 %2 %3").arg(x.toString(), hold ? "1" : "0", at));
    }
    EXPECT_EQ(got, expected);
}

// Two exports of the same trace are the same bytes but for the creation date.
TEST_P(RecallEpcisTest, twoExportsDifferOnlyInTheirCreationDate)
{
    const recallsql::Request request = widestLot();
    const QByteArray first = exported(request, kCreation);
    const QByteArray second = exported(request, kCreation.addDays(3).addSecs(17));
    const QByteArray creation = epcis::localTime(kCreation).toLatin1();
    ASSERT_EQ(first.count(creation), 1);
    EXPECT_FALSE(second.contains(creation));
    QByteArray normalised = second;
    normalised.replace(epcis::localTime(kCreation.addDays(3).addSecs(17)).toLatin1(), creation);
    EXPECT_TRUE(normalised == first);
    EXPECT_GT(events(first).size(), 10);
}

// A product without GTIN, a pallet without SSCC and a client without GLN: the box, the pallet and
// the client are named by their stable UUID URNs, and the document keeps every box and stays well formed.
TEST_P(RecallEpcisTest, whatHasNoGs1KeyIsNamedByItsStableUuid)
{
    const recallsql::Request request = widestLot();
    // A shipped box of the trace, its product, pallet and client.
    const QList<QVariantList> shipped = rows(
        db(),
        QStringLiteral("SELECT LE.ID_LOTE_ENTRADA, LE.SEQUENCIAL_PRODUTO, LE.NUMERO_CAIXA, LE.ID_PALLET, "
                       "PE.CODIGO_CLIENTE FROM (") +
            recallsql::recallQuery(request.source) +
            QStringLiteral(") R JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"
                           " JOIN QUARN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE"
                           " JOIN QUARN_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IPL.SEQUENCIAL_PEDIDO"
                           " WHERE LE.EXPEDIDO = 1 AND LE.ID_PALLET IS NOT NULL AND PE.CODIGO_CLIENTE_ENTREGA IS NULL"
                           " ORDER BY LE.ID_LOTE_ENTRADA"),
        &request);
    ASSERT_FALSE(shipped.isEmpty());
    const QVariantList& box = shipped.first();
    const std::pair<const char*, qint64> updates[] = {
        {"UPDATE QUARN_VEN.PRODUTO SET GTIN = NULL WHERE SEQUENCIAL_PRODUTO = %1", box[1].toLongLong()},
        {"UPDATE QUARN_PCP.PALLET SET SSCC = NULL WHERE ID_PALLET = %1", box[3].toLongLong()},
        {"UPDATE QUARN_FIN.CLIENTE SET GLN = NULL WHERE CODIGO_CLIENTE = %1", box[4].toLongLong()}};
    for (const auto& [sql, key] : updates) {
        engine::Query q(db());
        q.setSql(QString::fromLatin1(sql).arg(key));
        EXPECT_EQ(q.execute(), 1) << sql;
    }
    const QString boxUri = gs1uri::fallback("caixa", QStringLiteral("1/") + box[2].toString());
    const QString palletUri = gs1uri::fallback("pallet", box[3].toString());
    const QString clientUri = gs1uri::fallback("cliente", box[4].toString());
    const QString clientPlace = gs1uri::fallback("local-cliente", box[4].toString());

    QSet<QString> commissioned;
    bool packed = false, shippedToClient = false;
    const QRegularExpression uuid(
        QStringLiteral("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const QJsonValue& v : events(exported(request, kCreation))) {
        const QJsonObject e = v.toObject();
        if (e["bizStep"] == "commissioning" && e["type"] == "ObjectEvent")
            commissioned.unite(stringSet(e["epcList"]));
        if (e["type"] == "AggregationEvent" && e["parentID"] == palletUri) {
            EXPECT_TRUE(stringSet(e["childEPCs"]).contains(boxUri));
            packed = true;
        }
        if (e["bizStep"] == "shipping" && stringSet(e["epcList"]).contains(boxUri)) {
            const QJsonArray to = e["destinationList"].toArray();
            ASSERT_EQ(to.size(), 2);
            EXPECT_EQ(to[0].toObject(), (QJsonObject{{"type", "owning_party"}, {"destination", clientUri}}));
            EXPECT_EQ(to[1].toObject(), (QJsonObject{{"type", "location"}, {"destination", clientPlace}}));
            shippedToClient = true;
        }
        for (const char* key : {"epcList", "childEPCs", "outputEPCList", "inputEPCList"})
            for (const QJsonValue& x : e[key].toArray())
                EXPECT_TRUE(x.toString().startsWith("https://id.gs1.org/") || uuid.match(x.toString()).hasMatch());
    }
    EXPECT_TRUE(uuid.match(boxUri).hasMatch());
    EXPECT_TRUE(commissioned.contains(boxUri));
    EXPECT_EQ(commissioned.size(), qint64(boxUris(request).size()));
    EXPECT_TRUE(packed);
    EXPECT_TRUE(shippedToClient);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallEpcisTest, testing::ValuesIn(kBackends));

// The window on the plant, every message recorded and answered with `answer`.
class RecallEpcisWindowTest : public RecallEpcisTest
{
protected:
    void SetUp() override
    {
        RecallEpcisTest::SetUp();
        if (IsSkipped())
            return;
        ui::setMessageHook([this](ui::MessageKind, const QString& text) {
            messages << text;
            return answer;
        });
        form = std::make_unique<TF_Rastreabilidade>(kCompany, QStringLiteral("1 - FRIGORIFICO"));
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        ui::setMessageHook({});
    }

    // The lot typed as a user types it: "Lote de Abate" clicked, day and sequence keyed in.
    void typeLot(const recallsql::Request& r)
    {
        QTest::mouseClick(form->RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem0")), Qt::LeftButton);
        const std::pair<QLineEdit*, QString> fields[] = {
            {form->Edt_DataAbate, r.dataAbate.toString(QStringLiteral("ddMMyyyy"))},
            {form->Edt_Sequencia, QString::number(r.sequencia)}};
        for (const auto& [field, keys] : fields) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClicks(field, keys);
        }
    }

    // "Exportar EPCIS" clicked and `name` typed in its save dialog, in the test's folder.
    void exportTo(const QString& name)
    {
        whenModalShown([this, name](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialogTitle = dialog->windowTitle();
            dialogFilters = dialog->nameFilters();
            dialog->setDirectory(dir.path());
            typeName(dialog, name);
        });
        QTest::mouseClick(form->B_ExportarEpcis, Qt::LeftButton);
    }
    // The dialog's folder listing arrives asynchronously and may reset the name, so the name is
    // typed again until the dialog closes.
    static void typeName(QFileDialog* dialog, const QString& name, int attempts = 1500)
    {
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible() && attempts > 0) {
            QTimer::singleShot(20, dialog, [dialog, name, attempts] { typeName(dialog, name, attempts - 1); });
        } else if (dialog->isVisible()) {
            ADD_FAILURE() << "the save dialog did not take the name";
            dialog->reject();
        }
    }
    QStringList leftovers() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".parcial"));
    }

    QTemporaryDir dir;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QString dialogTitle;
    QStringList dialogFilters;
    std::unique_ptr<TF_Rastreabilidade> form;
};

// The typed lot's trace lands in the named file, ".jsonld" appended; an existing file is replaced
// only when the user says so.
TEST_P(RecallEpcisWindowTest, theTypedOriginsTraceIsWrittenToTheNamedFile)
{
    const recallsql::Request lot = widestLot();
    const qint64 boxes = qint64(boxUris(lot).size());
    typeLot(lot);
    exportTo(QStringLiteral("rastro"));
    EXPECT_EQ(dialogTitle, "Exportar EPCIS");
    EXPECT_EQ(dialogFilters, QStringList{"EPCIS JSON-LD (*.jsonld)"});
    const QString path = dir.filePath(QStringLiteral("rastro.jsonld"));
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith("Exportação EPCIS concluída: ")) << messages[0].toStdString();
    EXPECT_TRUE(
        messages[0].contains(QStringLiteral(" eventos de %1 etiquetas gravados em ").arg(QLocale().toString(boxes))))
        << messages[0].toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    QSet<QString> commissioned;
    for (const QJsonValue& v : events(written))
        if (v["bizStep"] == "commissioning" && v["type"] == "ObjectEvent")
            commissioned.unite(stringSet(v["epcList"]));
    EXPECT_EQ(commissioned.size(), boxes);
    EXPECT_TRUE(leftovers().isEmpty());

    // Not replaced: the file stays as it was.
    messages.clear();
    answer = QMessageBox::No;
    exportTo(QStringLiteral("rastro.jsonld"));
    EXPECT_EQ(messages, QStringList{"Arquivo já existe. Deseja substituí-lo?"});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == written);
    file.close();

    // Replaced: the same trace, written anew.
    messages.clear();
    answer = QMessageBox::Yes;
    exportTo(QStringLiteral("rastro.jsonld"));
    ASSERT_EQ(messages.size(), 2) << messages.join(" | ").toStdString();
    EXPECT_EQ(messages[0], "Arquivo já existe. Deseja substituí-lo?");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(events(file.readAll()), events(written));
    EXPECT_TRUE(leftovers().isEmpty());
}

// An incomplete origin is told before any file is asked for; a file that cannot take its place is
// told in Portuguese, and neither leaves anything behind.
TEST_P(RecallEpcisWindowTest, failuresAreToldAndLeaveNothing)
{
    recallsql::Request lot = widestLot();
    lot.sequencia = 0;
    typeLot(lot);
    QTest::keyClick(form->Edt_Sequencia, Qt::Key_Backspace);
    QTest::mouseClick(form->B_ExportarEpcis, Qt::LeftButton); // no dialog: a dialog would hang here
    EXPECT_EQ(messages, QStringList{"Atenção! Informe a Sequência do Lote de Abate!"});

    // "rastro.jsonld" is a folder: the written file cannot take its place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("rastro.jsonld")));
    typeLot(widestLot());
    messages.clear();
    exportTo(QStringLiteral("rastro"));
    ASSERT_EQ(messages.size(), 2) << messages.join(" | ").toStdString();
    EXPECT_EQ(messages[0], "Arquivo já existe. Deseja substituí-lo?");
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Não foi possível gravar o arquivo %1.")
                                           .arg(QDir::toNativeSeparators(dir.filePath("rastro.jsonld")))))
        << messages[1].toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("rastro.jsonld")).isDir());
    EXPECT_TRUE(leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallEpcisWindowTest, testing::ValuesIn(kBackends));

} // namespace
