#pragma once

#include <LabelBuilderFixture.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace engine {
class Query;
}

// Builders for the traceability chains of a label on a LabelPlant (company 1, warehouse 10):
// production orders, slaughter lots with their farm, quartering, deboning weighings, received
// quarters and addressing rows. Every builder takes its ids from its own range.
class TracePlant
{
public:
    explicit TracePlant(const std::string& backend);
    bool available() const { return plant_.available(); }
    LabelPlant& plant() { return plant_; }
    engine::Database& db() { return plant_.db(); }

    // Product classifications: products 110 (CCO), 111 (CSO), 112 (MIU) and 113 (none).
    enum Kind { BoneIn = 110, Boneless = 111, Offal = 112, Unclassified = 113 };

    // A production order scheduled at midnight of `day` (TABELA_PCP and its ORDEM_PRODUCAO, both
    // of the returned id); without `deboning` it has no ORDEM_PRODUCAO.
    qint64 order(const QDate& day, qint64 empresa = 1, bool deboning = true);

    struct Box
    {
        Kind kind = Boneless;
        qint64 tabela = 0;
        QDateTime printed; // DATA_IMPRESSA; null: not printed
        double peso = 10;
        QVariant abate;        // slaughter date or null
        QVariant itemRecepcao; // reception item or null
    };
    qint64 box(const Box& b);

    // A slaughter lot of `day` bought by `empresa` from the farm; one slaughter register, and one
    // carcass weighing when `weighed`.
    struct Lot
    {
        qint64 id = 0;
        qint64 registro = 0;
    };
    Lot lot(const QDate& day, int sequencia, const QString& fazenda, const QString& municipio, const QString& uf,
            qint64 empresa = 1, bool weighed = true);
    void carcassWeighing(qint64 lot);

    // A quartering row of the label under `tabela` (the label's own order when 0).
    void quartering(qint64 label, const Lot& lot, double peso, qint64 tabela = 0);
    // A deboning weighing of the input label under the production order.
    void weighing(qint64 order, qint64 input, double peso);

    // A quarter received from supplier `entidade` on reception `recepcao` (created when new), its item
    // carrying a traced record with `sif` (null SIF, or no record at all when `traced` is false).
    qint64 receivedQuarter(qint64 entidade, qint64 recepcao, const QVariant& sif, const QDate& abate,
                           bool traced = true);
    void entity(qint64 id, const QString& nome);

    // A bone-in quarter quartered from the lot and weighed under the deboning order.
    qint64 debonedQuarter(qint64 order, const Lot& lot, double peso);

    // Storage: chamber, address in it (warehouse 10) and an addressing row of the label.
    void chamber(qint64 id, const QString& descricao);
    void address(qint64 id, const QString& descricao, const QVariant& camara);
    void placeLabel(qint64 label, const QVariant& endereco);
    void addressing(qint64 label, const QDateTime& data, const QVariant& saida, const QVariant& camara,
                    const QVariant& endereco, const QString& usuario);

    qint64 exec(const QString& sql, PlantScratch::Values values = {}) { return plant_.exec(sql, values); }
    QVariant scalar(const QString& sql, PlantScratch::Values values = {}) { return plant_.scalar(sql, values); }

private:
    qint64 next() { return ++ids_; }

    LabelPlant plant_;
    qint64 ids_ = 50000;
};

// The rows of an open query as "field|field|…" texts: dates dd/MM/yyyy (with the time when not
// midnight), numbers with three decimals, nulls empty.
QStringList rowsOf(engine::Query& query);

// Records every message the module shows while it lives and answers each with OK; clears the hook
// even when a test fails.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    QStringList texts;
};
