#pragma once

#include "BulkWriter.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <vector>

namespace plantdb {

// Builds a whole demo plant of `labels` labels into an empty plant schema. The
// same seed and last day give the same rows, in the same order, on either backend:
// every random choice comes from a generator seeded by (seed, row), never from the clock.
// The plant works up to `until`: nothing it records happens after that day.
class PlantGenerator
{
public:
    PlantGenerator(BulkWriter& out, quint64 seed, qint64 labels, const QDate& until);

    void run();

    // The generator's stages, in the order it runs them.
    enum class Stage { Reference, Documents, Labels, History };
    // Told as a stage begins (done 0, and the total it counts to) and as it goes: the labels
    // count the labels written, the other stages their tables (total 0: not known beforehand).
    // About a hundred calls a stage at most, never one per row.
    using Progress = std::function<void(Stage, qint64 done, qint64 total)>;
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // The labels' situations as the plan makes them; the generated rows give exactly these texts.
    enum Category : quint8 {
        Produzida,
        Recepcionada,
        Expedida,
        Vendida,
        Devolvida,
        DevolvidaRecepcionada, // reads "Recepcionada": a reception item wins over the return
        Consumida,
        Cancelada,
        Requisitada,
        SemSituacao,
        BloqueadaAberta,       // blocked under an open record
        DesbloqueadaAba,       // blocked, then unblocked from the labels tab
        DesbloqueadaLiberacao, // blocked, then released with its record
        BloqueadaDevolucao,    // blocked under its return's record
        DesbloqueadaDevolucao, // released from its return's record
    };

private:
    struct Rng
    {
        quint64 s;
        quint64 next();
        quint64 below(quint64 n) { return next() % n; }
        bool perMille(int p) { return int(below(1000)) < p; }
    };
    Rng rngFor(quint64 stream, qint64 row) const;

    // One label as planned before any row is written (parents need the groups).
    struct Plan
    {
        quint8 company = 1;
        quint8 warehouse = 0; // index within the company
        quint8 category = Produzida;
        quint8 flags = 0;
        quint16 day = 0;
        quint16 product = 1;
        qint32 group = 0;      // order lot, return or block record, by category
        qint32 returnItem = 0; // return-lot item of a returned label
        qint32 recordId = 0;   // block record of the label's history
        qint32 secondsOfDay = 0;
        quint16 deboning = 0; // a consumed quarter: the day of the deboning order that weighed it
    };
    enum PlanFlag : quint8 { BlockedNull = 1, Received = 2, TiedUnblock = 4, HasOrder = 8, Traced = 16 };

    struct BlockRecord
    {
        qint32 id;
        quint8 company;
        quint16 day;
        qint32 returnReport; // 0 = none
        bool closed;
    };
    struct ReturnReport
    {
        qint32 id;
        quint8 company;
        quint16 day;
        quint8 mode; // 0 no record, 1 open, 2 released in part, 3 released whole
        qint32 record;
        bool lot = true;      // a return lot holds its labels; false: no goods came back (yet)
        bool physical = true; // GERA_RECEPCAO_FISICA
        qint32 order = 0;     // 0 = none
    };
    struct OrderLot
    {
        qint32 id;
        qint32 order;
        quint8 company;
        quint16 day;
    };

    // Reference data (PlantGenerator.cpp).
    void writeReference();
    void writeCompanies();
    void writeStorage();
    void writeProducts();
    void writeProduction();
    void writeSlaughter();
    void writeCarcasses();
    void writeSalesReference();
    void writeQualityReference();
    void writeBarcodeLayouts();
    void writeInconsistencies();

    // Labels and everything that hangs on them (PlantLabels.cpp).
    void planLabels();
    void assignReturnOrders();
    void writeDocuments();
    void writeLabels();
    void writeLabelHistory();
    void writeBlocks();
    void writeTraceability();
    void writeOtherHistory();
    void writeAddressing();
    void writeReversals();

    // The weights each transformation step needs to balance (PlantBalance.cpp): deboning orders
    // consume enough quarters, each lot's carcasses outweigh its quarters and its day's offal,
    // reception items outweigh the boxes labelled from them.
    void balanceDeboning();
    void planCarcasses();
    void planReceptionItems();
    qint64 registerOf(qint64 lot, qint64 quarterOfLot) const { return registerFirst_[size_t(lot - 1)] + quarterOfLot / 2; }
    qint64 lotOfQuarter(qint64 id, const Plan& p) const { return slaughterLotId(p.company, slaughterDay(p), int(id % 2)); }
    bool hasReceptionItem(const Plan& p) const
    {
        return p.category == Recepcionada || p.category == DevolvidaRecepcionada || p.category == Requisitada ||
               (p.flags & Received);
    }
    bool isQuartered(const Plan& p) const { return isBoneIn(p.product) && !(p.flags & Received); }
    bool isOffal(int product) const { return product > 32; }
    qint64 lotCount() const { return qint64(days_) * kCompanies * 2; }

    void begin(const char* table, std::initializer_list<const char*> columns);
    void end();
    void beginStage(Stage stage, qint64 total);
    void report(qint64 done);

    // Ids and times shared by both halves.
    qint64 dayStart(int day) const { return base_ + qint64(day) * 86400; }
    int companyOfLine(qint64 line) const { return int((line - 1) / 3) + 1; }
    qint64 warehouseId(int company, int index) const { return company * 10 + index + 1; }
    qint64 chamberId(int company, int warehouse, int k) const { return ((company - 1) * 3 + warehouse) * 4 + k + 1; }
    qint64 addressId(qint64 chamber, int k) const { return (chamber - 1) * 10 + k + 1; }
    qint64 lineId(int company, int k) const { return (company - 1) * 3 + k + 1; }
    qint64 tabelaId(int company, int day, int kind) const { return (qint64(day) * 3 + company - 1) * 2 + kind + 1; }
    qint64 slaughterLotId(int company, int day, int j) const { return (qint64(day) * 3 + company - 1) * 2 + j + 1; }
    qint64 receptionId(int company, int r) const { return qint64(company - 1) * receptionsPerCompany_ + r + 1; }
    QByteArray labelNumber(qint64 id, int company) const;
    // The values drawn for one label, in the order the label's row needs them.
    struct LabelDraws
    {
        qint64 salesOrder = 0;
        bool noLine = false, ownSif = false, slaughtered = true;
        qint64 receptionItem = 0, originReception = 0, originItem = 0;
        qint64 parametroLote = 1;
        double tara = 0.5;
        qint64 quantity = 1;
        bool procedencia = false;
    };
    LabelDraws drawsOf(qint64 id, const Plan& p) const;
    bool isBoneless(int product) const { return product >= 13 && product <= 32; }
    bool isBoneIn(int product) const { return product <= 12; }
    // Per-label values needed by several tables, each from its own random stream.
    double weightOf(qint64 id, int product) const;
    struct Location
    {
        qint64 chamber, address; // address 0 = none
    };
    Location locationOf(qint64 id, const Plan& p) const;
    qint64 labelTime(qint64 id, const Plan& p) const { return dayStart(p.day) + p.secondsOfDay + (id % 60); }
    int lastDay() const { return days_ - 1; }
    // The morning after the record's first label; a record opened on the last day is blocked that
    // evening, after the day's labels were printed.
    qint64 blockTime(const BlockRecord& r) const
    {
        return r.day < lastDay() ? dayStart(r.day + 1) + 9 * 3600 + r.id % 3600
                                 : dayStart(r.day) + 20 * 3600 + r.id % 3600;
    }
    // The day of week w's event k days into it, not past the last day.
    int weekDay(int week, int k) const { return std::min(week * 7 + k, lastDay()); }
    qint64 tabelaOf(const Plan& p) const { return tabelaId(p.company, p.day, isBoneless(p.product) ? 1 : 0); }
    int slaughterDay(const Plan& p) const { return std::max(0, int(p.day) - (isBoneless(p.product) ? 2 : 1)); }
    qint32 newRecord(int company, int day, qint32 report, bool closed);

    static constexpr int kCompanies = 3;
    static constexpr int kProducts = 40; // 1-12 bone-in, 13-32 boneless, 33-40 offal
    static constexpr int kSectors = 6;
    static constexpr int kHistoryTables = 9; // the tables of the History stage

    BulkWriter& out_;
    quint64 seed_;
    qint64 labels_;
    int days_;
    int receptionsPerCompany_;
    qint64 salesOrders_;
    qint64 pallets_;
    qint64 base_;
    Progress progress_;
    Stage stage_ = Stage::Reference;
    qint64 stageDone_ = 0, stageTotal_ = 0;

    std::vector<Plan> plans_;
    std::vector<BlockRecord> records_;
    std::vector<ReturnReport> reports_;
    std::vector<OrderLot> lots_;
    std::vector<quint8> orderCompany_; // by order id - 1
    std::vector<quint16> orderDay_;
    qint32 returnItems_ = 0;
    std::vector<qint64> registerFirst_; // by lot id - 1: its first register; one past the last at the end
    std::vector<double> carcassWeight_; // by register id - 1
    std::vector<double> itemWeight_;    // by reception item id - 1
};

} // namespace plantdb
