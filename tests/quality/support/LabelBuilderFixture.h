#pragma once

#include <OriginHold.h>
#include <PlantScratch.h>

#include <RadioGroup.h>
#include <TF_BloqueioProducao.h>
#include <TF_PesquisaGlobal5.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <memory>

// A small purpose-built plant on one backend, reached through the alias "Data_Base": company 1
// ("Frigorífico Teste", SIF 1234) with warehouses 10 and 11, company 2 with warehouse 20,
// products 5001 and 5002, line 7 (SIF 4321), production order 300, sector 1, block reason 1 and
// release reason 2 (type "D"). Builders add the labels, blocks and returns each test needs.
class LabelPlant
{
public:
    explicit LabelPlant(const std::string& backend);
    ~LabelPlant();
    bool available() const { return plant_.available(); }
    engine::Database& db() { return *db_; }
    // The plant's database URL, for a program run on it.
    QString url() const { return plant_.scratch().url(); }

    struct Label
    {
        QString numero; // empty: "E" + the id
        qint64 almoxarifado = 10;
        qint64 produto = 100; // SEQUENCIAL_PRODUTO: 100 is code 5001, 101 is code 5002
        double peso = 10;
        QDate producao{2026, 3, 2};
        QVariant abate;         // date or null
        QVariant bloqueado = 0; // 0, 1 or null
        int expedido = 0;
        int cancelado = 0;
        QVariant liberadoSaida;    // 0, 1 or null
        bool itemPedido = false;   // shipped under an order item
        bool itemRecepcao = false; // brought in by a reception item
        QVariant linha = 7;        // production line or null
        QVariant pallet;           // pallet id (created) or null
        QVariant recepcaoOrigem;   // reception id
        QVariant rastreioOrigem;   // traced item id
    };
    qint64 label(const Label& wanted);
    qint64 label(); // a produced, unblocked label with the defaults

    // A deboning weighing that consumed the label.
    void weighing(qint64 labelId);
    // An open block record of company 1 over the labels, made at `at`; sets their blocked flag.
    qint64 block(const QList<qint64>& labels, const QDateTime& at, const QString& documento = QStringLiteral("DOC-1"),
                 const QVariant& boletim = {});
    // A block record as a test wants it; the builder above is its common case.
    struct Block
    {
        QList<qint64> labels;
        QDateTime at{QDate(2026, 3, 2), QTime(9, 0)};
        QString documento = QStringLiteral("DOC-1");
        QVariant boletim;
        qint64 empresa = 1;
        qint64 setor = 1;  // ID_SETOR_INDUSTRIA
        qint64 motivo = 1; // ID_MOTIVO_BLOQUEIO
        // Released a day later: the record is closed and each label has its unblock row under it.
        bool released = false;
    };
    qint64 block(const Block& wanted);
    // A sector or reason of its own id and code; `ativo` 0, 1 or null.
    void sector(qint64 id, qint64 code, const QString& descricao, const QVariant& ativo = 1);
    void reason(qint64 id, qint64 code, const QString& descricao, const QString& tipo, const QVariant& ativo = 1);
    // A return: an occurrence report with a lot holding the label; returns the report id.
    qint64 returned(qint64 labelId);
    // A reception of company 1 and one traced item of it; returns the traced item id.
    qint64 reception(qint64 id);
    qint64 tracedItem(qint64 reception, const QString& documento, const QString& lote, const QString& sif);
    // A slaughter lot of company 1 on `dia`, sequence `sequencia`; returns its id.
    qint64 slaughterLot(const QDate& dia, int sequencia);
    // The record holds the origin, for company 1, as the block dialog writes it.
    void hold(qint64 record, const originhold::Origin& origin);
    // The company's return-blocking switch.
    void setReturnSwitch(const QVariant& value);

    qint64 exec(const QString& sql, PlantScratch::Values values = {}) { return PlantScratch::exec(*db_, sql, values); }
    QVariant scalar(const QString& sql, PlantScratch::Values values = {})
    {
        return PlantScratch::scalar(*db_, sql, values);
    }

private:
    qint64 next() { return ++ids_; }

    PlantScratch plant_;
    std::unique_ptr<engine::Database> db_;
    qint64 ids_ = 1000;

    // ---- Returns (the "Devoluções" page) ----
public:
    // A sales order of client 1 issued at midnight of `emissao`.
    void order(qint64 numero, const QDate& emissao);
    struct Report
    {
        QVariant pedido = 1; // order number or null
        QString operacao = QStringLiteral("I");
        int fisica = 1;   // GERA_RECEPCAO_FISICA
        bool lote = true; // with a return lot (empty)
        QDateTime data{QDate(2026, 3, 5), QTime(0, 0)};
        QVariant nota; // entry note number (series "2", kind "NFD") or null
    };
    // An occurrence report of company 1 and client 1; returns its id.
    qint64 report(const Report& wanted);
    // Releases labels of a record as a return's detail does: an unblock row under the record per
    // label, the labels' flags cleared and the record analysed.
    void releaseUnder(qint64 record, const QList<qint64>& labels, const QDateTime& at);
};

// A workbench on a LabelPlant of the test's backend, with every message recorded and answered.
class WorkbenchTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the workbench (its show sequence runs).
    TF_BloqueioProducao& form();
    template <typename T> T* w(const char* name)
    {
        T* found = form().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Types into a field and leaves it (its exit handler runs).
    void type(const char* name, const QString& text);
    void choose(const char* radioGroup, int index);
    void tick(const char* checkBox, bool on = true);
    void click(const char* button);
    void clickLabel(const char* label);
    // Company 1, warehouse 10, then "Localizar".
    void searchWarehouse10();

    // The grid's values of a column, in shown order.
    QStringList column(const char* field);
    QString text(const char* label);

    std::unique_ptr<LabelPlant> plant;
    QStringList messages;
    bool answerYes = true;

private:
    std::unique_ptr<TF_PesquisaGlobal5> lookup_;
    std::unique_ptr<TF_BloqueioProducao> form_;
};
