#include "RecallEpcis.h"

#include "EpcisEvent.h"
#include "Gs1Uri.h"

#include <Query.h>

#include <QHash>
#include <QIODevice>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace recallepcis {

namespace {

const char* const kBoxes = R"SQL(
SELECT R.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, LE.DATA_PRODUCAO, LE.CODIGO_ALMOXARIFADO, LE.ID_TABELA_PCP,
       PR.CODIGO_PRODUTO, PR.GTIN, LE.ID_PALLET, PA.SSCC, PA.DATA_ABERTURA,
       CASE WHEN LE.EXPEDIDO = 1 THEN LE.ID_ITEM_PEDIDO_LOTE END ID_ITEM_PEDIDO_LOTE,
       IPL.DATA_MOVIMENTACAO DATA_EXPEDICAO, PE.SEQUENCIAL_PEDIDO, PE.CODIGO_CLIENTE, CL.GLN GLN_CLIENTE,
       COALESCE(PE.CODIGO_CLIENTE_ENTREGA, PE.CODIGO_CLIENTE) CODIGO_CLIENTE_ENTREGA,
       COALESCE(CE.GLN, CL.GLN) GLN_ENTREGA, NS.NOTA_SAIDA, NS.SERIE SERIE_NOTA_SAIDA,
       RP.ID_RECEPCAO_PRODUTO, RP.DATA_RECEPCAO, RP.NUMERO_NOTA_ENTRADA, RP.SERIE_NOTA_ENTRADA
  FROM (
%1
       ) R
  JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA
  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  LEFT JOIN QUARN_PCP.PALLET PA ON PA.ID_PALLET = LE.ID_PALLET
  LEFT JOIN QUARN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND LE.EXPEDIDO = 1
  LEFT JOIN QUARN_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IPL.SEQUENCIAL_PEDIDO
  LEFT JOIN QUARN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PE.CODIGO_CLIENTE
  LEFT JOIN QUARN_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = PE.CODIGO_CLIENTE_ENTREGA
  LEFT JOIN QUARN_VEN.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = PE.SEQUENCIAL_NOTA_SAIDA
  LEFT JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO
  LEFT JOIN QUARN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO
)SQL";

// Everything else the export follows from a reached box, in one statement so the recall runs once
// for all of it: 1 its block and unblock rows, 2 its quartering (the order, the lot and the weight),
// 3 the deboning orders that weighed it.
const char* const kLinks = R"SQL(
WITH R AS (
%1
)
SELECT 1 KIND, H.ID_LOTE_ENTRADA, H.BLOQUEADO CHAVE, 0 LOTE, 0 SEQUENCIA, 0 PESO, H.DATA_OPERACAO DATA
  FROM R
  JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA
UNION ALL
SELECT 2, Q.ID_LOTE_ENTRADA, COALESCE(Q.ID_TABELA_PCP, 0), LA.ID_LOTE_ABATE, LA.SEQUENCIA, Q.PESO, LA.DATA
  FROM R
  JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA
  JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
  JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
UNION ALL
SELECT 3, PD.ID_LOTE_ENTRADA, TP.ID_TABELA_PCP, 0, 0, PD.PESO, NULL
  FROM R
  JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA
  JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
)SQL";

// A date-time as the plant wrote it, its wall clock in milliseconds: grouping and ordering by it
// costs no time zone conversion, which local date-times pay on every comparison. SQLite hands
// expressions back as text.
using Wall = qint64;
constexpr qint64 kDay = 86400000;

Wall wall(const QVariant& v)
{
    const QDateTime t =
        v.typeId() == QMetaType::QString ? QDateTime::fromString(v.toString(), Qt::ISODate) : v.toDateTime();
    return t.isValid() ? t.date().toJulianDay() * kDay + t.time().msecsSinceStartOfDay() : 0;
}

// The wall clock in the plant's own zone.
QDateTime local(Wall w)
{
    return QDateTime(QDate::fromJulianDay(w / kDay), QTime::fromMSecsSinceStartOfDay(int(w % kDay)), Qt::LocalTime);
}

struct Box
{
    qint64 id = 0;
    QString uri;
    Wall produced = 0;
    qint64 almoxarifado = 0;
    qint64 tabelaPcp = 0;
    qint64 codigoProduto = 0;
    QString gtin;
};

// The recall's own statement is the set every statement is keyed on.
struct Reader
{
    engine::Database& db;
    const recallsql::Request& request;

    template <typename Row> void each(const char* sql, Row row)
    {
        engine::Query q(db);
        q.setSql(QString::fromLatin1(sql).arg(recallsql::recallQuery(request.source)));
        recallsql::bindRecall(q, request);
        for (q.open(); !q.eof(); q.next())
            row(q);
    }
};

QStringList sorted(QStringList list)
{
    list.removeDuplicates();
    std::sort(list.begin(), list.end());
    return list;
}

class Builder
{
public:
    Builder(engine::Database& db, const recallsql::Request& request)
        : read_{db, request}, empresa_(request.codigoEmpresa)
    {
        engine::Query q(db);
        q.setSql(QStringLiteral("SELECT GLN FROM QUARN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q.setParam(QStringLiteral("CODIGO_EMPRESA"), empresa_);
        q.open();
        gln_ = q.eof() ? QString() : q.value(0).toString();
    }

    QVector<epcis::Event> build()
    {
        readBoxes();
        readLinks();
        addHolds();
        addQuarterings();
        addDebonings();
        return std::move(events_);
    }
    qint64 boxCount() const { return boxes_.size(); }

private:
    QString location(qint64 almoxarifado) const { return gs1uri::location(gln_, empresa_, almoxarifado); }

    epcis::Event event(const QString& type, Wall time, qint64 almoxarifado) const
    {
        epcis::Event e;
        e.type = type;
        e.eventTime = local(time);
        e.readPoint = e.bizLocation = location(almoxarifado);
        return e;
    }

    QString document(const QString& prefix, const QVariant& number, const QVariant& serie = {}) const
    {
        QString id = prefix + number.toString();
        if (!serie.toString().trimmed().isEmpty())
            id += u'-' + serie.toString().trimmed();
        return gs1uri::transaction(gln_, empresa_, id);
    }

    void readBoxes()
    {
        using Key = std::pair<Wall, qint64>;
        std::map<Key, QStringList> commissioned;
        struct Pallet
        {
            QString uri;
            Wall time = 0;
            qint64 almoxarifado = 0;
            QStringList boxes;
        };
        std::map<qint64, Pallet> pallets;
        std::map<std::tuple<qint64, Wall, qint64>, epcis::Event> shipments;
        std::map<std::pair<qint64, qint64>, epcis::Event> receptions;

        read_.each(kBoxes, [&](engine::Query& q) {
            Box b;
            b.id = q.value(0).toLongLong();
            b.produced = wall(q.value(2));
            b.almoxarifado = q.value(3).toLongLong();
            b.tabelaPcp = q.value(4).toLongLong();
            b.codigoProduto = q.value(5).toLongLong();
            b.gtin = q.value(6).toString();
            b.uri = gs1uri::box(b.gtin, q.value(1).toString(), empresa_);
            commissioned[{b.produced, b.almoxarifado}] << b.uri;

            if (!q.value(7).isNull()) {
                const qint64 id = q.value(7).toLongLong();
                Pallet& p = pallets[id];
                if (p.uri.isEmpty()) {
                    p.uri = gs1uri::pallet(q.value(8).toString(), id);
                    p.time = wall(q.value(9));
                    p.almoxarifado = b.almoxarifado;
                }
                p.time = std::max(p.time, b.produced);
                p.almoxarifado = std::min(p.almoxarifado, b.almoxarifado);
                p.boxes << b.uri;
            }
            if (!q.value(10).isNull() && !q.value(12).isNull()) {
                const qint64 pedido = q.value(12).toLongLong();
                const Wall when = wall(q.value(11));
                auto [it, added] = shipments.try_emplace({pedido, when, b.almoxarifado});
                epcis::Event& e = it->second;
                if (added) {
                    e = event(QStringLiteral("ObjectEvent"), when, b.almoxarifado);
                    e.action = QStringLiteral("OBSERVE");
                    e.bizStep = QStringLiteral("shipping");
                    e.disposition = QStringLiteral("in_transit");
                    e.bizTransactionList << epcis::Typed{QStringLiteral("po"), document(QStringLiteral("PED"), pedido)};
                    if (!q.value(17).isNull())
                        e.bizTransactionList << epcis::Typed{QStringLiteral("inv"),
                                                             document(QStringLiteral("NF"), q.value(17), q.value(18))};
                    e.sourceList << epcis::Typed{QStringLiteral("owning_party"),
                                                 gs1uri::party(gln_, QStringLiteral("empresa"), empresa_)};
                    e.sourceList << epcis::Typed{QStringLiteral("location"), location(b.almoxarifado)};
                    e.destinationList << epcis::Typed{
                        QStringLiteral("owning_party"),
                        gs1uri::party(q.value(14).toString(), QStringLiteral("cliente"), q.value(13).toLongLong())};
                    e.destinationList << epcis::Typed{QStringLiteral("location"),
                                                      gs1uri::place(q.value(16).toString(),
                                                                    QStringLiteral("local-cliente"),
                                                                    q.value(15).toLongLong())};
                }
                e.epcList << b.uri;
            }
            if (!q.value(19).isNull()) {
                const qint64 recepcao = q.value(19).toLongLong();
                auto [it, added] = receptions.try_emplace({recepcao, b.almoxarifado});
                epcis::Event& e = it->second;
                if (added) {
                    e = event(QStringLiteral("ObjectEvent"), wall(q.value(20)), b.almoxarifado);
                    e.action = QStringLiteral("OBSERVE");
                    e.bizStep = QStringLiteral("receiving");
                    e.disposition = QStringLiteral("in_progress");
                    if (!q.value(21).isNull())
                        e.bizTransactionList << epcis::Typed{QStringLiteral("inv"),
                                                             document(QStringLiteral("NFE"), q.value(21), q.value(22))};
                }
                e.epcList << b.uri;
            }
            boxes_.insert(b.id, b);
        });

        for (auto& [key, uris] : commissioned) {
            epcis::Event e = event(QStringLiteral("ObjectEvent"), key.first, key.second);
            e.action = QStringLiteral("ADD");
            e.bizStep = QStringLiteral("commissioning");
            e.disposition = QStringLiteral("active");
            e.epcList = sorted(uris);
            events_ << e;
        }
        for (auto& [id, p] : pallets) {
            epcis::Event e = event(QStringLiteral("AggregationEvent"), p.time, p.almoxarifado);
            e.action = QStringLiteral("ADD");
            e.bizStep = QStringLiteral("packing");
            e.disposition = QStringLiteral("in_progress");
            e.parentID = p.uri;
            e.childEPCs = sorted(p.boxes);
            events_ << e;
        }
        for (auto& [key, e] : shipments) {
            e.epcList = sorted(e.epcList);
            events_ << e;
        }
        for (auto& [key, e] : receptions) {
            e.epcList = sorted(e.epcList);
            events_ << e;
        }
    }

    // Each block row holds its box with the persistent disposition "unavailable"; each unblock row
    // releases it. Rows of the same act (state, moment, warehouse) make one event.
    void addHolds()
    {
        std::map<std::tuple<int, Wall, qint64>, QStringList> acts;
        for (const Link& l : links_[0]) {
            const Box& b = boxes_[l.box];
            acts[{int(l.key), l.date, b.almoxarifado}] << b.uri;
        }
        for (auto& [key, uris] : acts) {
            const auto& [bloqueado, when, almoxarifado] = key;
            epcis::Event e = event(QStringLiteral("ObjectEvent"), when, almoxarifado);
            e.action = QStringLiteral("OBSERVE");
            e.epcList = sorted(uris);
            if (bloqueado == 1) {
                e.bizStep = QStringLiteral("holding");
                e.disposition = QStringLiteral("non_sellable_other");
                e.persistentSet << QStringLiteral("unavailable");
            } else {
                e.bizStep = QStringLiteral("inspecting");
                e.disposition = QStringLiteral("sellable_accessible");
                e.persistentUnset << QStringLiteral("unavailable");
            }
            events_ << e;
        }
    }

    void readLinks()
    {
        read_.each(kLinks, [&](engine::Query& q) {
            const int kind = q.value(0).toInt();
            if (kind >= 1 && kind <= 3)
                links_[kind - 1].push_back({q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                                            q.value(4).toInt(), q.value(5).toDouble(), wall(q.value(6))});
        });
    }

    epcis::Event transformation(Wall time, qint64 almoxarifado, qint64 tabelaPcp) const
    {
        epcis::Event e = event(QStringLiteral("TransformationEvent"), time, almoxarifado);
        e.bizStep = QStringLiteral("commissioning");
        e.disposition = QStringLiteral("active");
        if (tabelaPcp > 0)
            e.bizTransactionList << epcis::Typed{QStringLiteral("prodorder"),
                                                 document(QStringLiteral("OP"), tabelaPcp)};
        return e;
    }

    // A quartering: the carcasses of one slaughter lot cut under one order into the reached quarters.
    // The carcasses have no GS1 key of their own: they enter as the lot of each quarter product,
    // weighed as the quartering weighed them.
    void addQuarterings()
    {
        struct Cut
        {
            QString lot;
            QMap<qint64, double> weightByProduct;
            QStringList outputs;
            Wall time = 0;
            qint64 almoxarifado = 0;
        };
        std::map<std::pair<qint64, qint64>, Cut> cuts;
        for (const Link& l : links_[1]) {
            const Box& b = boxes_[l.box];
            Cut& c = cuts[{l.key, l.lot}];
            if (c.outputs.isEmpty()) {
                c.lot = local(l.date).toString(QStringLiteral("yyyyMMdd")) + u'-' + QString::number(l.sequencia);
                c.time = b.produced;
                c.almoxarifado = b.almoxarifado;
            }
            c.weightByProduct[b.codigoProduto] += l.peso;
            if (l.key == b.tabelaPcp)
                ownQuarter_.insert(b.id);
            gtins_[b.codigoProduto] = b.gtin;
            c.outputs << b.uri;
            c.time = std::min(c.time, b.produced);
            c.almoxarifado = std::min(c.almoxarifado, b.almoxarifado);
        }
        for (auto& [key, c] : cuts) {
            epcis::Event e = transformation(c.time, c.almoxarifado, key.first);
            for (auto it = c.weightByProduct.begin(); it != c.weightByProduct.end(); ++it)
                e.inputQuantityList << epcis::Quantity{gs1uri::lotClass(gtins_[it.key()], c.lot, it.key()), it.value()};
            e.outputEPCList = sorted(c.outputs);
            events_ << e;
        }
    }

    // A deboning: the reached boxes an order weighed, into the reached boxes it made (those not
    // quartered under it), as the recall follows them.
    void addDebonings()
    {
        struct Run
        {
            QStringList inputs;
        };
        std::map<qint64, Run> runs;
        for (const Link& l : links_[2])
            runs[l.key].inputs << boxes_[l.box].uri;
        if (runs.empty())
            return;
        std::map<qint64, std::pair<QStringList, std::pair<Wall, qint64>>> outputs;
        for (const Box& b : boxes_) {
            if (!runs.count(b.tabelaPcp) || ownQuarter_.contains(b.id))
                continue;
            auto& [list, at] = outputs[b.tabelaPcp];
            if (list.isEmpty() || b.produced < at.first)
                at = {b.produced, b.almoxarifado};
            list << b.uri;
        }
        for (auto& [tabela, out] : outputs) {
            epcis::Event e = transformation(out.second.first, out.second.second, tabela);
            e.inputEPCList = sorted(runs[tabela].inputs);
            e.outputEPCList = sorted(out.first);
            events_ << e;
        }
    }

    Reader read_;
    qint64 empresa_;
    QString gln_;
    QHash<qint64, Box> boxes_;
    QHash<qint64, QString> gtins_;
    // Boxes quartered under their own order: not made of the meat deboned beside them.
    QSet<qint64> ownQuarter_;
    QVector<epcis::Event> events_;
    struct Link
    {
        qint64 box;
        qint64 key; // the block state, or the order
        qint64 lot;
        int sequencia;
        double peso;
        Wall date;
    };
    std::vector<Link> links_[3]; // holds, quarterings, weighings
};

void put(QIODevice& out, const QByteArray& bytes)
{
    if (out.write(bytes) != bytes.size())
        throw WriteError(out.errorString().toStdString());
}

} // namespace

Summary writeEpcis(engine::Database& db, const recallsql::Request& request, QIODevice& out,
                   const QDateTime& creationDate)
{
    Builder builder(db, request);
    QVector<epcis::Event> events = builder.build();

    // Named once: the order of the document is the order of the events' time, then their ids.
    struct Named
    {
        qint64 time;
        QString id;
        const epcis::Event* event;
    };
    QVector<Named> named;
    named.reserve(events.size());
    for (const epcis::Event& e : events)
        named.append({e.eventTime.toMSecsSinceEpoch(), epcis::eventId(e), &e});
    std::sort(named.begin(), named.end(),
              [](const Named& a, const Named& b) { return std::tie(a.time, a.id) < std::tie(b.time, b.id); });

    put(out, QByteArrayLiteral("{\"@context\":[\"https://ref.gs1.org/standards/epcis/2.0.0/epcis-context.jsonld\"],"
                               "\"type\":\"EPCISDocument\",\"schemaVersion\":\"2.0\",\"creationDate\":\"") +
                 epcis::localTime(creationDate).toLatin1() + QByteArrayLiteral("\",\"epcisBody\":{\"eventList\":[\n"));
    QByteArray chunk;
    for (int i = 0; i < named.size(); ++i) {
        if (i > 0)
            chunk += ",\n";
        epcis::appendJson(chunk, *named[i].event, named[i].id);
        if (chunk.size() > (1 << 20)) {
            put(out, chunk);
            chunk.clear();
        }
    }
    chunk += "\n]}}\n";
    put(out, chunk);
    return {builder.boxCount(), qint64(named.size())};
}

} // namespace recallepcis
