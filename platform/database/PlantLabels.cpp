#include "PlantGenerator.h"

#include "HistoryDigest.h"

#include <charconv>
#include <cstdio>

#include <array>
#include <optional>

// The labels of the demo plant and every table that hangs on them: documents
// (orders, receptions, returns), block records and history, traceability,
// the other history sources, addressing and reversed labels.

namespace plantdb {

namespace {

// Situation shares per thousand labels; returned labels are split later by their report.
struct Share
{
    int perMille;
    int category; // -1: returned
};
constexpr std::array<Share, 12> kShares{{{560, PlantGenerator::Produzida},
                                         {50, PlantGenerator::Recepcionada},
                                         {80, PlantGenerator::Expedida},
                                         {100, PlantGenerator::Vendida},
                                         {50, -1},
                                         {50, PlantGenerator::Consumida},
                                         {20, PlantGenerator::Cancelada},
                                         {10, PlantGenerator::Requisitada},
                                         {5, PlantGenerator::SemSituacao},
                                         {40, PlantGenerator::BloqueadaAberta},
                                         {10, PlantGenerator::DesbloqueadaAba},
                                         {25, PlantGenerator::DesbloqueadaLiberacao}}};

constexpr int kLabelsPerReturn = 20, kLabelsPerLot = 50, kLabelsPerRecord = 25;
// Block and unblock pairs of a label with a long history: with its production, 21 history cards.
constexpr int kLongHistoryCycles = 10;

QByteArray text(const char* format, qint64 a, qint64 b = 0)
{
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(a), static_cast<long long>(b));
    return QByteArray(buffer, n);
}

bool isShipped(int c)
{
    return c == PlantGenerator::Expedida || c == PlantGenerator::Vendida;
}

// The days a label's situation takes to come about after its production: its lot and invoice,
// its return's report, its release. A label too young for its situation is still in stock.
int daysToSituation(int category)
{
    switch (category) {
    case -1: // returned: the report ten days on
        return 10;
    case PlantGenerator::Expedida:
    case PlantGenerator::Vendida: // invoiced four days after the order
    case PlantGenerator::DesbloqueadaLiberacao: // released three days after its block
        return 4;
    case PlantGenerator::DesbloqueadaAba: // a long history, then freed two days on
        return 6;
    case PlantGenerator::Consumida:
    case PlantGenerator::Requisitada:
    case PlantGenerator::SemSituacao: // left two days after printing
        return 2;
    default:
        return 0;
    }
}

// A label's block history as the database would have written it: rows in the label's chain order,
// each sealed over its columns and the seal of the label's row before it.
class SealedHistory
{
public:
    explicit SealedHistory(BulkWriter& out) : out_(out) {}

    void startLabel(qint64 label)
    {
        label_ = label;
        previous_.clear();
    }
    // Ids at or below zero stand for none.
    void row(qint64 sector, qint64 reason, int blocked, qint64 at, QByteArrayView user, qint64 record,
             QByteArrayView document, QByteArrayView observation)
    {
        const qint64 id = ++id_;
        const Decimal idText(id), labelText(label_), sectorText(sector), reasonText(reason), recordText(record);
        const char flag = blocked ? '1' : '0';
        char stamp[19];
        formatWallSecs(at, stamp);
        const HistoryDigest::Fields fields = {idText.field(),     labelText.field(),
                                              sectorText.field(), reasonText.field(),
                                              QByteArrayView(&flag, 1), QByteArrayView(stamp, sizeof stamp),
                                              user,               recordText.field(),
                                              document,           observation};
        const QByteArray seal =
            HistoryDigest::of(fields, previous_.isEmpty() ? HistoryDigest::Field() : HistoryDigest::Field(previous_));
        out_.row({num(id), num(label_), ref(sector), ref(reason), num(blocked), when(at), txt(user), ref(record),
                  txt(document), txt(observation), txt(seal)});
        previous_ = seal;
    }

private:
    // A key in decimal, or none.
    struct Decimal
    {
        explicit Decimal(qint64 v) : size(v > 0 ? int(std::to_chars(digits, digits + sizeof digits, v).ptr - digits) : -1)
        {
        }
        HistoryDigest::Field field() const
        {
            return size < 0 ? HistoryDigest::Field() : HistoryDigest::Field(QByteArrayView(digits, size));
        }
        char digits[20];
        int size;
    };

    BulkWriter& out_;
    qint64 id_ = 0;
    qint64 label_ = 0;
    QByteArray previous_;
};

// Days held, counted back from the last day, of the open records each company gets whatever the
// plant's size: one in every band of the blocked-stock picture, oldest first.
constexpr int kAnchorAges[] = {45, 19, 5, 1};

} // namespace

qint32 PlantGenerator::newRecord(int company, int day, qint32 report, bool closed)
{
    const qint32 id = qint32(records_.size()) + 1;
    records_.push_back({id, quint8(company), quint16(day), report, closed});
    return id;
}

double PlantGenerator::weightOf(qint64 id, int product) const
{
    Rng r = rngFor(3, id);
    // Offal boxes are heavy enough that a day's offal is about an eighth of its carcasses.
    const int low = isBoneIn(product) ? 60 : isBoneless(product) ? 10 : 12;
    const int span = isBoneIn(product) ? 50 : isBoneless(product) ? 20 : 24;
    return double(qint64(low) * 1000 + qint64(r.below(quint64(span) * 1000))) / 1000.0;
}

PlantGenerator::Location PlantGenerator::locationOf(qint64 id, const Plan& p) const
{
    Rng r = rngFor(4, id);
    const qint64 chamber = chamberId(p.company, p.warehouse, int(r.below(4)));
    const qint64 address = r.perMille(50) ? 0 : addressId(chamber, int(r.below(10)));
    return {chamber, address};
}

void PlantGenerator::planLabels()
{
    plans_.assign(size_t(labels_), Plan{});
    std::array<qint64, kCompanies + 1> returned{}, shipped{}, open{}, closed{};
    std::array<qint32, kCompanies + 1> report{}, lot{}, order{}, openRecord{}, closedRecord{}, reportsOf{};
    std::array<size_t, kCompanies + 1> anchor{};
    qint32 announced = 0, withGoods = 0;
    for (qint64 id = 1; id <= labels_; ++id) {
        Plan& p = plans_[size_t(id - 1)];
        Rng r = rngFor(1, id);
        const int c = int(r.below(100));
        p.company = quint8(c < 60 ? 1 : c < 90 ? 2 : 3);
        p.warehouse = quint8(r.below(3));
        p.day = quint16((id - 1) * days_ / labels_);
        p.secondsOfDay = qint32(5 * 3600 + r.below(14 * 3600));
        int pick = int(r.below(1000)), category = Produzida;
        for (const Share& s : kShares) {
            if (pick < s.perMille) {
                category = s.category;
                break;
            }
            pick -= s.perMille;
        }
        if (p.day + daysToSituation(category) > lastDay())
            category = Produzida;
        const int co = p.company;
        // An anchor record opens on the first label in stock from its day on (blocked the next day).
        bool anchored = false;
        if (category == Produzida && anchor[co] < std::size(kAnchorAges) &&
            p.day + 1 >= lastDay() - kAnchorAges[anchor[co]]) {
            category = BloqueadaAberta;
            anchored = true;
            ++anchor[co];
        }
        const int kind = int(r.below(100));
        p.product = quint16(category == Consumida || kind < 30 ? 1 + r.below(12)
                            : kind < 85                        ? 13 + r.below(20)
                                                               : 33 + r.below(8));
        if (category == Produzida && r.perMille(100))
            p.flags |= BlockedNull;
        if (category == Consumida && r.perMille(200))
            p.flags |= Received; // a received quarter, deboned here
        if (isBoneless(p.product) && r.perMille(200))
            p.flags |= Traced;
        if (category == DesbloqueadaAba && r.perMille(200))
            p.flags |= TiedUnblock;
        if (r.perMille(600))
            p.flags |= HasOrder;

        if (category == -1) {
            const qint64 pos = returned[co]++ % kLabelsPerReturn;
            if (pos == 0) {
                const qint32 rid = qint32(reports_.size()) + 1;
                const quint8 mode = quint8(++withGoods % 4); // the four outcomes in turn
                const qint32 rec = mode ? newRecord(co, p.day, rid, mode >= 2) : 0;
                reports_.push_back({rid, quint8(co), p.day, mode, rec});
                report[co] = rid;
                // Now and then a report without goods: a fiscal-only return, or one still on its way.
                if (reportsOf[co]++ % 10 == 0) {
                    ReturnReport none{qint32(reports_.size()) + 1, quint8(co), p.day, 0, 0};
                    none.lot = false;
                    none.physical = announced++ % 2 == 1;
                    reports_.push_back(none);
                }
            }
            const ReturnReport& rep = reports_[size_t(report[co] - 1)];
            switch (rep.mode) {
            case 0:
                category = r.perMille(250) ? DevolvidaRecepcionada : Devolvida;
                break;
            case 1:
                category = BloqueadaDevolucao;
                break;
            case 2:
                category = pos < kLabelsPerReturn / 2 ? DesbloqueadaDevolucao : BloqueadaDevolucao;
                break;
            default:
                category = DesbloqueadaDevolucao;
            }
            p.group = rep.id;
            p.recordId = rep.record;
            p.returnItem = ++returnItems_;
        } else if (isShipped(category)) {
            const qint64 n = shipped[co]++;
            if (n % kLabelsPerLot == 0) {
                if (n / kLabelsPerLot % 2 == 0) {
                    orderCompany_.push_back(quint8(co));
                    orderDay_.push_back(p.day);
                    order[co] = qint32(orderCompany_.size());
                }
                lot[co] = qint32(lots_.size()) + 1;
                lots_.push_back({lot[co], order[co], quint8(co), p.day});
            }
            p.group = lot[co];
        } else if (category == BloqueadaAberta || category == DesbloqueadaAba) {
            if (anchored)
                open[co] = 0;
            if (open[co]++ % kLabelsPerRecord == 0)
                openRecord[co] = newRecord(co, p.day, 0, false);
            p.recordId = openRecord[co];
        } else if (category == DesbloqueadaLiberacao) {
            if (closed[co]++ % kLabelsPerRecord == 0)
                closedRecord[co] = newRecord(co, p.day, 0, true);
            p.recordId = closedRecord[co];
        }
        p.category = quint8(category);
    }
    assignReturnOrders();
}

// A return names the order it came from: per company the reports with an order take the orders
// in turn, one to itself, then three sharing one, then one to itself again, so both kinds exist.
void PlantGenerator::assignReturnOrders()
{
    std::array<std::vector<qint32>, kCompanies + 1> orders;
    for (qint32 o = 1; o <= qint32(orderCompany_.size()); ++o)
        orders[orderCompany_[size_t(o - 1)]].push_back(o);
    std::array<qint64, kCompanies + 1> taken{};
    static constexpr int kSlot[5] = {0, 1, 1, 1, 2};
    for (ReturnReport& r : reports_) {
        const std::vector<qint32>& own = orders[r.company];
        if (r.id % 3 == 0 || own.empty())
            continue; // a return without its order
        const qint64 j = taken[r.company]++;
        r.order = own[size_t((j / 5 * 3 + kSlot[j % 5]) % qint64(own.size()))];
    }
}

void PlantGenerator::writeDocuments()
{
    const qint64 receptions = qint64(receptionsPerCompany_) * kCompanies;
    auto receptionDay = [&](qint64 rec) {
        return int(((rec - 1) % receptionsPerCompany_) * days_ / receptionsPerCompany_);
    };
    auto receptionCompany = [&](qint64 rec) { return int((rec - 1) / receptionsPerCompany_) + 1; };
    const qint64 kOther = 1000000; // second key range: invoices of receptions and returns
    // Every seventh reception, from the fifth on, brings back goods of an invoice of ours that was
    // cancelled; the fifth has an unposted entry invoice, so even a small plant has that card.
    const qint64 kCancelledFirst = 5, kCancelledEvery = 7;
    auto cancelled = [&](qint64 rec) { return rec % kCancelledEvery == kCancelledFirst; };

    begin("QUARN_VEN.NOTA_SAIDA", {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NOTA_SAIDA", "SERIE", "ESPECIE",
                                   "DATA_EMISSAO", "DATA_CANCELAMENTO"});
    for (qint64 o = 2; o <= qint64(orderCompany_.size()); o += 2)
        out_.row({num(o), num(orderCompany_[size_t(o - 1)]), num(10000 + o), txt("1"), txt("NFE"),
                  when(dayStart(orderDay_[size_t(o - 1)] + 4) + 15 * 3600), nul()});
    for (qint64 rec = kCancelledFirst; rec <= receptions; rec += kCancelledEvery) // cancelled and received back
        out_.row({num(kOther + rec), num(receptionCompany(rec)), num(20000 + rec), txt("1"), txt("NFE"),
                  when(dayStart(receptionDay(rec) - 3)), when(dayStart(receptionDay(rec) - 1) + 3600)});
    end();
    begin("QUARN_VEN.NFE", {"ID_NFE", "SEQUENCIAL_NOTA_SAIDA", "CHAVE_ACESSO", "DATA_CRIACAO"});
    for (qint64 o = 4; o <= qint64(orderCompany_.size()); o += 4)
        out_.row(
            {num(o), num(o), txt(text("3526%040lld", o)), when(dayStart(orderDay_[size_t(o - 1)] + 4) + 16 * 3600)});
    end();

    begin("QUARN_MAT.NOTA_ENTRADA", {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "NOTA_ENTRADA", "SERIE", "ESPECIE",
                                     "ID_ENTIDADE", "CODIGO_CLIENTE", "DATA_ENTRADA", "ESCRITURADA"});
    for (qint64 rec = 1; rec <= receptions; ++rec)
        if (rec % 3 != 0)
            out_.row({num(rec), num(receptionCompany(rec)), num(5000 + rec), txt("1"), txt("NFE"), num(rec % 40 + 1),
                      nul(), when(dayStart(receptionDay(rec))), num(rec % 3 == 1 ? 1 : 0)});
    for (const ReturnReport& r : reports_)
        out_.row({num(kOther + r.id), num(r.company), num(70000 + r.id), txt("2"), txt("NFD"), nul(),
                  num(r.id % 60 + 1), when(dayStart(r.day + 10)), num(1)});
    end();

    begin("QUARN_VEN.RECEPCAO_PRODUTO",
          {"ID_RECEPCAO_PRODUTO", "DATA_RECEPCAO", "NUMERO_NOTA_ENTRADA", "SERIE_NOTA_ENTRADA", "ID_ENTIDADE",
           "CODIGO_EMPRESA", "ID_CATEGORIA", "SEQUENCIAL_NOTA_SAIDA"});
    for (qint64 rec = 1; rec <= receptions; ++rec)
        out_.row({num(rec), when(dayStart(receptionDay(rec)) + 7 * 3600), num(5000 + rec), txt("1"), num(rec % 40 + 1),
                  num(receptionCompany(rec)), num(5), cancelled(rec) ? num(kOther + rec) : nul()});
    end();
    begin("QUARN_VEN.ITEM_RECEPCAO_PRODUTO",
          {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "PESO"});
    for (qint64 rec = 1; rec <= receptions; ++rec)
        for (int k = 0; k < 5; ++k) // two lines of quarters, three of boneless cuts
            out_.row({num((rec - 1) * 5 + k + 1), num(rec), num(k < 2 ? 1 + (rec + k) % 12 : 13 + (rec + k) % 20),
                      real(itemWeight_[size_t((rec - 1) * 5 + k)])});
    end();
    begin("QUARN_PCP.RECEPCAO_ITEM_RASTREADO", {"ID_RECEPCAO_ITEM_RASTREADO", "ID_RECEPCAO_PRODUTO",
                                                "ID_ITEM_RECEPCAO_PRODUTO", "DOCUMENTO", "LOTE", "SIF"});
    for (qint64 rec = 1; rec <= receptions; ++rec)
        for (int k = 0; k < 3; ++k) {
            const qint64 id = (rec - 1) * 3 + k + 1;
            // Every fourth reception traced its second line of quarters without a SIF.
            const bool noSif = k == 2 || (k == 1 && rec % 4 == 0);
            out_.row({num(id), num(rec), num((rec - 1) * 5 + k + 1), txt(text("GTA-%06lld", id)),
                      txt(text("LT%05lld", rec * 10 + k)), noSif ? nul() : txt(text("4%03lld", rec % 1000))});
        }
    end();

    begin("QUARN_VEN.PEDIDO", {"SEQUENCIAL_PEDIDO", "CODIGO_CLIENTE", "CODIGO_EMPRESA", "ID_CATEGORIA", "DATA_EMISSAO",
                               "DATA_FATURAMENTO", "SEQUENCIAL_NOTA_SAIDA", "CODIGO_CLIENTE_ENTREGA"});
    for (qint64 o = 1; o <= qint64(orderCompany_.size()); ++o) {
        const int day = orderDay_[size_t(o - 1)];
        const bool invoiced = o % 2 == 0;
        // Some orders go to another client's store: the client is then the consignee only.
        out_.row({num(o), num(o % 60 + 1), num(orderCompany_[size_t(o - 1)]), num(o % 3 + 1), when(dayStart(day)),
                  invoiced ? when(dayStart(day + 4) + 14 * 3600) : nul(), invoiced ? num(o) : nul(),
                  o % 9 == 4 ? num((o + 30) % 60 + 1) : nul()});
    }
    // The orders of the invoices that were cancelled and came back through a reception.
    qint64 extra = qint64(orderCompany_.size());
    for (qint64 rec = kCancelledFirst; rec <= receptions; rec += kCancelledEvery)
        out_.row({num(++extra), num(rec % 60 + 1), num(receptionCompany(rec)), num(rec % 3 + 1),
                  when(dayStart(receptionDay(rec) - 5)), when(dayStart(receptionDay(rec) - 3)), num(kOther + rec), nul()});
    end();
    begin("QUARN_VEN.ITEM_PEDIDO_LOTE",
          {"ID_ITEM_PEDIDO_LOTE", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "DATA_MOVIMENTACAO", "USUARIO_CRIACAO"});
    for (const OrderLot& l : lots_)
        out_.row({num(l.id), num(l.order), nul(), when(dayStart(l.day + 3) + 14 * 3600), txt("EXPEDICAO01")});
    end();

    begin("QUARN_VEN.BOLETIM_OCORRENCIA_DEV",
          {"ID_BOLETIM_OCORRENCIA_DEV", "DATA", "CODIGO_CLIENTE", "SEQUENCIAL_PEDIDO", "OPERACAO",
           "GERA_RECEPCAO_FISICA", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_SAIDA", "ID_ARMAZEM_EXPORTACAO",
           "ID_REMESSA_ARMAZENAGEM", "CODIGO_EMPRESA"});
    for (const ReturnReport& r : reports_)
        out_.row({num(r.id), when(dayStart(r.day + 10) + 10 * 3600), num((r.order ? r.order : r.id) % 60 + 1),
                  ref(r.order), txt(r.id % 2 ? "I" : "P"), num(r.physical ? 1 : 0), num(kOther + r.id), nul(),
                  r.id % 6 == 0 ? num(r.id) : nul(), r.id % 6 == 0 ? num(r.id + 100) : nul(), num(r.company)});
    end();
    begin("QUARN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
          {"ID_BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PRODUTO", "QUANTIDADE"});
    for (const ReturnReport& r : reports_)
        out_.row({num(r.id), num(r.id), num(13 + r.id % 20), num(kLabelsPerReturn)});
    end();
    begin("QUARN_VEN.LOTE_DEVOLUCAO", {"ID_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV", "DATA"});
    for (const ReturnReport& r : reports_)
        if (r.lot)
            out_.row({num(r.id), num(r.id), when(dayStart(r.day + 10) + 11 * 3600)});
    end();
    begin("QUARN_VEN.ITEM_LOTE_DEVOLUCAO",
          {"ID_ITEM_LOTE_DEVOLUCAO", "ID_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM"});
    for (const Plan& p : plans_)
        if (p.returnItem)
            out_.row({num(p.returnItem), num(p.group), num(p.group)});
    end();
}

void PlantGenerator::writeBlocks()
{
    begin("QUARN_PCP.BLOQUEIO_LOTE_ENTRADA",
          {"ID_BLOQUEIO_LOTE_ENTRADA", "CODIGO_EMPRESA", "ID_SETOR_INDUSTRIA", "ID_MOTIVO_BLOQUEIO", "NUMERO_DOCUMENTO",
           "OBSERVACAO", "USUARIO_BLOQUEIO", "DATA_BLOQUEIO", "PARECER_DESBLOQUEIO", "USUARIO_DESBLOQUEIO",
           "DATA_DESBLOQUEIO", "ID_BOLETIM_OCORRENCIA_DEV"});
    for (const BlockRecord& r : records_) {
        const qint64 at = blockTime(r);
        const QByteArray doc = r.returnReport ? text("BO-%06lld", r.returnReport) : text("RNC-%05lld", r.id);
        const QByteArray obs = text("Bloqueio preventivo do registro %lld para analise laboratorial.", r.id);
        // A released record carries the releasing sector and reason.
        out_.row({num(r.id), num(r.company), num(r.closed ? 2 : 1 + r.id % 3),
                  num(r.closed         ? 6 + r.id % 2
                      : r.returnReport ? 4
                                       : 1 + r.id % 3),
                  txt(doc), txt(obs), txt("QUALIDADE01"), when(at),
                  r.closed ? txt("Analise laboratorial aprovada.") : nul(), r.closed ? txt("SIF01") : nul(),
                  r.closed ? when(at + 3 * 86400) : nul(), ref(r.returnReport)});
    }
    end();
}

PlantGenerator::LabelDraws PlantGenerator::drawsOf(qint64 id, const Plan& p) const
{
    // One stream, drawn in a fixed order: the balance reads a label's reception before its row is written.
    Rng r = rngFor(2, id);
    const int cat = p.category, co = p.company;
    LabelDraws d;
    if (p.flags & HasOrder) {
        d.salesOrder = 3 * qint64(r.below(quint64(std::max<qint64>(1, salesOrders_ / 3 - 1)))) + co + 2;
        while (d.salesOrder > salesOrders_)
            d.salesOrder -= 3;
    }
    d.noLine = r.perMille(50);
    d.ownSif = r.perMille(100);
    d.slaughtered = !isBoneless(p.product) || r.perMille(700);
    if (hasReceptionItem(p)) {
        const qint64 rec = receptionId(co, int(r.below(quint64(receptionsPerCompany_))));
        d.receptionItem = (rec - 1) * 5 + qint64(cat == Consumida ? r.below(2) : 2 + r.below(3)) + 1;
    }
    if (p.flags & Traced) {
        d.originReception = receptionId(co, int(r.below(quint64(receptionsPerCompany_))));
        if (!r.perMille(250))
            d.originItem = (d.originReception - 1) * 3 + qint64(r.below(3)) + 1;
    }
    d.parametroLote = 1 + qint64(r.below(10));
    d.tara = 0.5 + double(r.below(1000)) / 1000.0;
    d.quantity = isBoneless(p.product) ? 1 + qint64(r.below(12)) : 1;
    d.procedencia = isBoneIn(p.product) && r.perMille(200);
    return d;
}

void PlantGenerator::writeLabels()
{
    begin("QUARN_PCP.LOTE_ENTRADA", {"ID_LOTE_ENTRADA",
                                     "NUMERO_CAIXA",
                                     "SEQUENCIAL_PRODUTO",
                                     "CODIGO_ALMOXARIFADO",
                                     "ID_ENDERECO_ALMOXARIFADO",
                                     "ID_CAMARA",
                                     "ID_PALLET",
                                     "ID_TABELA_PCP",
                                     "ID_ORDEM_VENDA",
                                     "ID_LINHA_PRODUCAO",
                                     "ID_PARAMETRO_LOTE",
                                     "DATA_PRODUCAO",
                                     "DATA_ABATE",
                                     "DATA_ETIQUETA",
                                     "DATA_IMPRESSA",
                                     "DATA_VALIDADE",
                                     "DATA_MOVIMENTACAO_SAIDA",
                                     "PESO",
                                     "TARA_TOTAL",
                                     "QUANTIDADE",
                                     "CODIGO_SIF",
                                     "PROCEDENCIA",
                                     "BLOQUEADO",
                                     "EXPEDIDO",
                                     "CANCELADO",
                                     "LIBERADO_SAIDA",
                                     "ID_ITEM_PEDIDO_LOTE",
                                     "ID_ITEM_RECEPCAO_PRODUTO",
                                     "ID_ITEM_LOTE_DEVOLUCAO",
                                     "ID_RECEPCAO_ORIGEM",
                                     "ID_RASTREIO_ORIGEM"});
    const qint64 reportEvery = std::max<qint64>(1, labels_ / 100);
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        const int cat = p.category, co = p.company;
        const LabelDraws d = drawsOf(id, p);
        // Now and then a number printed twice: the lists count it.
        const QByteArray number =
            id > 1 && id % 997 == 0 ? labelNumber(id - 1, plans_[size_t(id - 2)].company) : labelNumber(id, co);
        const Location loc = locationOf(id, p);
        const qint64 line = d.noLine ? 0 : lineId(co, isBoneless(p.product) ? 1 : 0);
        const qint64 printed = labelTime(id, p);
        const bool leaves = isShipped(cat) || cat == Consumida || cat == Requisitada || cat == SemSituacao;
        const QByteArray sif = text("5%03lld", co);
        const bool blocked = cat == BloqueadaAberta || cat == BloqueadaDevolucao;
        const bool shippedFlag = isShipped(cat) || cat == Requisitada || cat == SemSituacao;
        const bool cancelled = cat == Consumida || cat == Cancelada;
        Cell released = nul();
        if (cat == Vendida)
            released = num(1);
        else if (cat == Expedida && id % 2)
            released = num(0);
        out_.row({num(id),
                  txt(number),
                  num(p.product),
                  num(warehouseId(co, p.warehouse)),
                  ref(loc.address),
                  num(loc.chamber),
                  num((id - 1) / 40 + 1),
                  num(tabelaOf(p)),
                  ref(d.salesOrder),
                  ref(line),
                  num(d.parametroLote),
                  when(dayStart(p.day)),
                  d.slaughtered ? when(dayStart(slaughterDay(p))) : nul(),
                  when(printed),
                  when(dayStart(p.day)),
                  when(dayStart(p.day + (isBoneless(p.product) ? 365 : 90))),
                  leaves ? when(printed + 2 * 86400) : nul(),
                  real(weightOf(id, p.product)),
                  real(d.tara),
                  num(d.quantity),
                  d.ownSif ? txt(sif) : nul(),
                  d.procedencia ? num(6) : nul(),
                  (p.flags & BlockedNull) ? nul() : num(blocked ? 1 : 0),
                  num(shippedFlag ? 1 : 0),
                  num(cancelled ? 1 : 0),
                  released,
                  isShipped(cat) ? num(p.group) : nul(),
                  ref(d.receptionItem),
                  ref(p.returnItem),
                  ref(d.originReception),
                  ref(d.originItem)});
        if (id % reportEvery == 0 || id == labels_)
            report(id);
    }
    end();
}

void PlantGenerator::writeLabelHistory()
{
    begin("QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA",
          {"ID_HIST_BLOQUEIO_LOTE_ENTRADA", "ID_LOTE_ENTRADA", "ID_SETOR_INDUSTRIA", "ID_MOTIVO_BLOQUEIO", "BLOQUEADO",
           "DATA_OPERACAO", "USUARIO", "ID_BLOQUEIO_LOTE_ENTRADA", "NUMERO_DOCUMENTO", "OBSERVACAO_PARECER",
           "HASH_SHA256"});
    // Each label's rows go out one after the other, oldest first: the order its seals chain in.
    SealedHistory history(out_);
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (!p.recordId)
            continue;
        history.startLabel(id);
        const BlockRecord& rec = records_[size_t(p.recordId - 1)];
        const qint64 at = blockTime(rec);
        const QByteArray doc = rec.returnReport ? text("BO-%06lld", rec.returnReport) : text("RNC-%05lld", rec.id);
        const int cat = p.category;
        // Now and then a box held and freed again and again from the labels tab: a long history.
        const bool longHistory = cat == DesbloqueadaAba && !(p.flags & TiedUnblock) && rngFor(9, id).perMille(100);
        for (int k = 0; longHistory && k < kLongHistoryCycles - 1; ++k) {
            const qint64 blocked = at + k * 8 * 3600;
            history.row(1 + rec.id % 3, 1 + rec.id % 3, 1, blocked, "QUALIDADE01", rec.id, doc,
                        "Bloqueio preventivo para analise laboratorial.");
            history.row(3, 6, 0, blocked + 4 * 3600, "PRODUCAO01", 0, "", "Liberado pela producao apos reinspecao.");
        }
        const qint64 last = longHistory ? at + (kLongHistoryCycles - 1) * 8 * 3600 : at;
        history.row(1 + rec.id % 3, rec.returnReport ? 4 : 1 + rec.id % 3, 1, last, "QUALIDADE01", rec.id, doc,
                    "Bloqueio preventivo para analise laboratorial.");
        if (cat == DesbloqueadaLiberacao || cat == DesbloqueadaDevolucao)
            history.row(2, 6 + rec.id % 2, 0, at + 3 * 86400, "SIF01", rec.id, doc, "Analise laboratorial aprovada.");
        else if (cat == DesbloqueadaAba) // from the labels tab: no record, empty document
            history.row(3, 6, 0, (p.flags & TiedUnblock) ? last : last + 2 * 86400 + id % 7200, "PRODUCAO01", 0, "",
                        "Liberado pela producao apos reinspecao.");
    }
    end();
}

void PlantGenerator::writeTraceability()
{
    // Quarters quartered here, two to a carcass; a quarter received from a supplier was quartered at
    // the supplier's. Now and then a quartering was reversed and done again.
    begin("QUARN_PCP.QUARTEIO",
          {"ID_QUARTEIO", "ID_TABELA_PCP", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "BANDA", "PESO", "DATA_ESTORNO"});
    qint64 q = 0;
    std::vector<qint64> quartersOfLot(size_t(lotCount()), 0);
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (!isQuartered(p))
            continue;
        const qint64 lot = lotOfQuarter(id, p);
        const qint64 reg = registerOf(lot, quartersOfLot[size_t(lot - 1)]++);
        const Cell weight = real(weightOf(id, p.product));
        if (id % 50 == 0)
            out_.row({num(++q), num(tabelaOf(p)), num(id), num(reg), num(1 + id % 2), weight,
                      when(labelTime(id, p) + 3600)});
        out_.row({num(++q), num(tabelaOf(p)), num(id), num(reg), num(1 + id % 2), weight, nul()});
    }
    end();
    begin("QUARN_PEC.PESAGEM_DESOSSA",
          {"ID_PESAGEM_DESOSSA", "ID_ORDEM_PRODUCAO", "ID_LOTE_ENTRADA", "PESO", "DATA_MOVIMENTACAO", "USUARIO"});
    qint64 w = 0;
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (p.category != Consumida)
            continue;
        out_.row({num(++w), num(tabelaId(p.company, p.deboning, 1)), num(id), real(weightOf(id, p.product) * 0.975),
                  when(labelTime(id, p) + 2 * 86400), txt("DESOSSA01")});
    }
    end();
}

void PlantGenerator::writeOtherHistory()
{
    begin("QUARN_VEN.REQUISICAO_PRODUTO_ITEM",
          {"ID_REQUISICAO_PRODUTO_ITEM", "ID_REQUISICAO_PRODUTO", "ID_LOTE_ENTRADA", "USUARIO"});
    qint64 n = 0;
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (p.category == Requisitada)
            out_.row({num(++n), num(p.day / 7 * 3 + p.company), num(id), txt("ALMOXARIFE01")});
    }
    end();
    begin("QUARN_PCP.INVENTARIO_CANCELADAS", {"ID_INVENTARIO", "ID_LOTE_ENTRADA"});
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (p.category == Cancelada && id % 3 == 0)
            out_.row({num(p.day / 7 * 3 + p.company), num(id)});
    }
    end();
    static const char* const reasons[] = {"HEM", "ABC", "CON", "GOR", "FRA", "CIS", "PH"};
    begin("QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS", {"ID_HISTORICO_ANOMALIA", "ID_LOTE_ENTRADA", "SIGLA", "DATA"});
    n = 0;
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (p.category != Produzida || !isBoneIn(p.product) || id % 20)
            continue;
        for (int k = 0; k <= std::min(int(id / 20 % 3), lastDay() - p.day); ++k)
            out_.row({num(++n), num(id), txt(reasons[(id + k) % 7]), when(labelTime(id, p) + k * 86400)});
    }
    end();
    begin("QUARN_MAT.ITEM_TRANSFORMACAO_LOJA",
          {"ID_ITEM_TRANSFORMACAO_LOJA", "ID_TRANSFORMACAO_LOJA", "ID_LOTE_ENTRADA", "QUANTIDADE_PECAS_CONFERIDA"});
    n = 0;
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (p.category == Produzida && isBoneless(p.product) && id % 200 == 7)
            out_.row({num(++n), num(p.day / 7 * 3 + p.company), num(id), num(1 + id % 12)});
    }
    end();
}

void PlantGenerator::writeAddressing()
{
    begin("QUARN_PCP.ENDERECAMENTO_CAIXA", {"ID_ENDERECAMENTO_CAIXA", "ID_LOTE_ENTRADA", "ID_CAMARA",
                                            "ID_ENDERECO_ALMOXARIFADO", "DATA", "DATA_SAIDA", "USUARIO"});
    qint64 n = 0;
    for (qint64 id = 4; id <= labels_; id += 4) {
        const Plan& p = plans_[size_t(id - 1)];
        const Location loc = locationOf(id, p);
        const qint64 in = labelTime(id, p) + 3600;
        const qint64 moved = in + (p.day < lastDay() ? 86400 : 3600); // the last day's boxes moved that evening
        // A first place it left; every tenth without a place of its own (the label's address shows).
        const qint64 before = chamberId(p.company, p.warehouse, int((loc.chamber + 1) % 4));
        const bool unplaced = id % 40 == 0;
        out_.row({num(++n), num(id), unplaced ? nul() : num(before),
                  unplaced ? nul() : num(addressId(before, int(id % 10))), when(in), when(moved), txt("CAMARISTA01")});
        out_.row({num(++n), num(id), num(loc.chamber), ref(loc.address), when(moved), nul(), txt("CAMARISTA02")});
    }
    end();
}

void PlantGenerator::writeReversals()
{
    begin("QUARN_PCP.LOTE_ENTRADA_ESTORNO", {"ID_LOTE_ENTRADA",
                                             "NUMERO_CAIXA",
                                             "SEQUENCIAL_PRODUTO",
                                             "CODIGO_ALMOXARIFADO",
                                             "ID_TABELA_PCP",
                                             "ID_LINHA_PRODUCAO",
                                             "ID_PALLET",
                                             "DATA_PRODUCAO",
                                             "DATA_ABATE",
                                             "DATA_ETIQUETA",
                                             "PESO",
                                             "TARA_TOTAL",
                                             "QUANTIDADE",
                                             "BLOQUEADO",
                                             "EXPEDIDO",
                                             "CANCELADO",
                                             "DATA_ESTORNO",
                                             "USUARIO_ESTORNO",
                                             "ID_MOTIVO_ESTORNO",
                                             "ID_RECEPCAO_PRODUTO",
                                             "ID_BOLETIM_OCORRENCIA_DEV"});
    const qint64 count = std::max<qint64>(3, labels_ / 500);
    for (qint64 k = 1; k <= count; ++k) {
        const qint64 like = (k * 7919) % labels_ + 1; // the label it was reprinted as
        const Plan& p = plans_[size_t(like - 1)];
        const int kind = int(k % 3);
        const bool report = kind == 2 && !reports_.empty();
        const qint64 printed = labelTime(like, p) - 3600;
        out_.row({num(labels_ + k),
                  txt(k % 2 ? labelNumber(labels_ + k, p.company) : labelNumber(like, p.company)),
                  num(p.product),
                  num(warehouseId(p.company, p.warehouse)),
                  num(tabelaOf(p)),
                  num(lineId(p.company, isBoneless(p.product) ? 1 : 0)),
                  num((like - 1) / 40 + 1),
                  when(dayStart(p.day)),
                  nul(),
                  when(printed),
                  real(weightOf(like, p.product)),
                  real(0.8),
                  num(1),
                  num(0),
                  num(0),
                  num(1),
                  when(printed + 1800),
                  txt("PRODUCAO01"),
                  kind == 0 || (kind == 2 && !report) ? num(1 + k % 4) : nul(),
                  kind == 1 ? num(receptionId(p.company, int(k % receptionsPerCompany_))) : nul(),
                  report ? num(reports_[size_t(k % qint64(reports_.size()))].id) : nul()});
    }
    end();
}

} // namespace plantdb
