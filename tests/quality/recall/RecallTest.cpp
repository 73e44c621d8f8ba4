// Forward traceability on a generated plant: the boxes a slaughter lot, a reception or a production
// order reaches are exactly those whose own chain, read backwards box by box, leads to it; the
// recall window holds what is still in stock under one block record and leaves the rest alone.
#include "GeneratedPlantFixture.h"
#include "LabelBuilderFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <MaskedDateEdit.h>
#include <Messages.h>
#include <GridModel.h>
#include <PlantBuilder.h>
#include <PlantCheck.h>
#include <PrinterChoice.h>
#include <Query.h>
#include <RecallSql.h>
#include <ScratchDatabase.h>
#include <SqliteServerObjects.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TF_Rastreabilidade.h>
#include <TNumEdit.h>
#include <TraceabilitySql.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>

namespace {

// The company every check here belongs to; the SQL literals below also filter on CODIGO_EMPRESA =
// 1, so the two must change together.
constexpr qint64 kCompany = 1;

// Runs a plain statement and returns each row as one string, with its fields converted by toString
// and joined with '|'. For example, a row (7, 'MIU') becomes "7|MIU". Callers split on '|' by
// position, so the field order of each SELECT is part of the contract. A SQL null comes back as an
// empty field.
QStringList rowsOf(engine::Database& db, const char* sql)
{
    engine::Query q(db);
    q.setSql(QString::fromLatin1(sql));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        QStringList f;
        for (int c = 0; c < q.fieldCount(); ++c)
            f << q.value(c).toString();
        rows << f.join(u'|');
    }
    return rows;
}

// Each box's origins read backwards from the plant's tables, one box at a time, without the
// recall's statement: its quartering's lots, its offal day's weighed lots, its reception, the
// reception it is traced to and its production order; and, unless quartered under its own order,
// every origin of each box its order's deboning weighed.
class BackwardChains
{
public:
    // Reads the five tables once into hashes, so that reaching() can afterwards work from memory
    // for every origin without querying again.
    explicit BackwardChains(engine::Database& db)
    {
        // One entry per box: order, product class, the warehouse's company, reception and
        // traced-to reception. COALESCE turns a missing link into 0 or '', and the chain code
        // treats 0 as "no link".
        for (const QString& r : rowsOf(db, "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.ID_TABELA_PCP, 0),"
                                           " COALESCE(PR.TIPO_CLASSIFICACAO, ''), AL.CODIGO_EMPRESA,"
                                           " COALESCE(IR.ID_RECEPCAO_PRODUTO, 0), COALESCE(LE.ID_RECEPCAO_ORIGEM, 0)"
                                           "  FROM QUARN_PCP.LOTE_ENTRADA LE"
                                           "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
                                           "  JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                                           "  LEFT JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR"
                                           "    ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO")) {
            const QStringList f = r.split(u'|');
            labels_[f[0].toLongLong()] = {f[1].toLongLong(), f[2], f[3].toLongLong(), f[4].toLongLong(),
                                          f[5].toLongLong()};
        }
        // The bone-in cut links: box to (the order it was quartered under, the slaughter lot of
        // its slaughter record). A box may have several quartering rows, hence the multi-hash.
        for (const QString& r : rowsOf(db, "SELECT Q.ID_LOTE_ENTRADA, COALESCE(Q.ID_TABELA_PCP, 0), RA.ID_LOTE_ABATE"
                                           "  FROM QUARN_PCP.QUARTEIO Q"
                                           "  JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE")) {
            const QStringList f = r.split(u'|');
            quartering_.insert(f[0].toLongLong(), {f[1].toLongLong(), f[2].toLongLong()});
        }
        // The deboning input weighings that name an order: production order to each box weighed
        // into it.
        for (const QString& r : rowsOf(db, "SELECT ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA FROM QUARN_PEC.PESAGEM_DESOSSA"
                                           " WHERE ID_ORDEM_PRODUCAO IS NOT NULL")) {
            const QStringList f = r.split(u'|');
            weighed_.insert(f[0].toLongLong(), f[1].toLongLong());
        }
        // Orders by ID_TABELA_PCP, holding their production order (0 if none), scheduling day as
        // text, and company.
        for (const QString& r : rowsOf(db, "SELECT ID_TABELA_PCP, COALESCE(ID_ORDEM_PRODUCAO, 0), DATA_PROGRAMACAO,"
                                           " CODIGO_EMPRESA FROM QUARN_PCP.TABELA_PCP")) {
            const QStringList f = r.split(u'|');
            orders_[f[0].toLongLong()] = {f[1].toLongLong(), f[2], f[3].toLongLong()};
        }
        // Only lots with at least one carcass weighing, keyed by "day|company". The day is LA.DATA
        // as text, and direct() builds its key from the order's DATA_PROGRAMACAO text. An offal
        // box therefore finds its lots only when both texts match exactly.
        for (const QString& r :
             rowsOf(db, "SELECT LA.ID_LOTE_ABATE, LA.DATA, OC.CODIGO_EMPRESA FROM QUARN_PEC.LOTE_ABATE LA"
                        "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                        " WHERE EXISTS (SELECT 1 FROM QUARN_PEC.CARCACA_PESAGEM CP"
                        "                WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)")) {
            const QStringList f = r.split(u'|');
            weighedLots_.insert(f[1] + u'|' + f[2], f[0].toLongLong());
        }
    }

    // The boxes of the company whose origins include `origin` ("lot:ID", "rec:ID", "tab:ID"), each
    // with the link the recall names for it.
    std::map<qint64, QString> reaching(const QString& origin) const
    {
        // Walks every box, skips those whose warehouse belongs to another company, and keeps a box
        // when its computed origins contain the key. The box is kept under the name of the lowest
        // rank by which it reached that key.
        std::map<qint64, QString> out;
        for (auto it = labels_.begin(); it != labels_.end(); ++it) {
            if (it->company != kCompany)
                continue;
            const QHash<QString, int> o = origins(it.key());
            if (o.contains(origin))
                out[it.key()] = linkName(o[origin]);
        }
        return out;
    }

private:
    // A box's links as read. A zero in tabela, reception or tracedTo means the box has no such
    // link.
    struct Label
    {
        qint64 tabela;
        QString classe;
        qint64 company, reception, tracedTo;
    };
    // A production-order row; date stays text so it can form the "day|company" key of
    // weighedLots_.
    struct Order
    {
        qint64 ordem;
        QString date;
        qint64 company;
    };

    // Maps a link rank to the name the recall statement gives in VINCULO. Ranks run 1 to 6; rank 0
    // is never added.
    static QString linkName(int rank)
    {
        static const char* const names[] = {"",          "Carne com Osso",   "Carne sem Osso",   "Miúdos",
                                            "Recepção", "Origem Rastreada", "Ordem de Produção"};
        return QString::fromUtf8(names[rank]);
    }

    // Keeps the lowest rank seen for each origin key. For example, a lot reached by quartering (1)
    // and again through deboning (2) stays at 1, "Carne com Osso".
    static void add(QHash<QString, int>& to, const QString& key, int rank)
    {
        if (!to.contains(key) || to[key] > rank)
            to[key] = rank;
    }

    // A box's own origins. Its quartering lots come at rank 1. If it is offal ("MIU") with a known
    // order, the lots weighed on that order's day for that company come at rank 3. Its reception
    // comes at 4, its traced-to reception at 5, and its order at 6.
    QHash<QString, int> direct(qint64 id) const
    {
        QHash<QString, int> o;
        const Label& l = labels_[id];
        for (const auto& [tabela, lot] : quartering_.values(id))
            add(o, QStringLiteral("lot:%1").arg(lot), 1);
        if (l.classe == QLatin1String("MIU") && orders_.contains(l.tabela)) {
            const Order& order = orders_[l.tabela];
            for (qint64 lot : weighedLots_.values(order.date + u'|' + QString::number(order.company)))
                add(o, QStringLiteral("lot:%1").arg(lot), 3);
        }
        if (l.reception)
            add(o, QStringLiteral("rec:%1").arg(l.reception), 4);
        if (l.tracedTo)
            add(o, QStringLiteral("rec:%1").arg(l.tracedTo), 5);
        if (l.tabela)
            add(o, QStringLiteral("tab:%1").arg(l.tabela), 6);
        return o;
    }

    // Adds the deboning step to the box's own origins. Every direct origin of every box weighed
    // into the box's production order is added at rank 2. This holds even for an input's reception
    // or order, which then comes through as "Carne sem Osso". Only one level is followed: an
    // input's own deboning inputs are not read.
    QHash<QString, int> origins(qint64 id) const
    {
        QHash<QString, int> o = direct(id);
        const Label& l = labels_[id];
        for (const auto& [tabela, lot] : quartering_.values(id))
            if (tabela == l.tabela)
                return o; // a quarter cut under its own order is not made of deboned meat
        // A box without an order, or with an order that has no production order, gets a default
        // Order whose ordem is 0, so the walk stops with its direct origins.
        const qint64 ordem = orders_.value(l.tabela).ordem;
        if (!ordem)
            return o;
        for (qint64 input : weighed_.values(ordem)) {
            const QHash<QString, int> d = direct(input);
            for (auto k = d.begin(); k != d.end(); ++k)
                add(o, k.key(), 2);
        }
        return o;
    }

    // Box id to its links, filled by the constructor and never changed afterwards.
    QHash<qint64, Label> labels_;
    QMultiHash<qint64, std::pair<qint64, qint64>> quartering_; // label -> (order, lot)
    QMultiHash<qint64, qint64> weighed_;                       // deboning order -> input box
    QHash<qint64, Order> orders_;
    QMultiHash<QString, qint64> weighedLots_; // "day|company" -> lot with carcasses weighed
};

// Runs the recall statement for one request and maps each listed box to its VINCULO text. A box
// listed twice fails the test, and the later row's link then wins in the map.
std::map<qint64, QString> recalled(engine::Database& db, const recallsql::Request& request)
{
    engine::Query q(db);
    q.setSql(recallsql::recallQuery(request.source));
    recallsql::bindRecall(q, request);
    q.open();
    std::map<qint64, QString> out;
    for (; !q.eof(); q.next()) {
        const qint64 id = q.field(QStringLiteral("ID_LOTE_ENTRADA")).toLongLong();
        EXPECT_EQ(out.count(id), 0u) << "box " << id << " listed twice";
        out[id] = q.field(QStringLiteral("VINCULO")).toString();
    }
    return out;
}

// Renders "id link" pairs, sorted by id because the map is ordered, for readable failure messages.
QString describe(const std::map<qint64, QString>& m)
{
    QStringList parts;
    for (const auto& [id, link] : m)
        parts << QStringLiteral("%1 %2").arg(id).arg(link);
    return parts.join(QStringLiteral(", "));
}

// Parameterised by backend name; the plant may not exist for a backend, and then every test skips.
class RecallTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant_ = std::make_unique<GeneratedPlant>(GetParam());
        if (!plant_->available())
            GTEST_SKIP();
    }

    engine::Database& db() { return plant_->db(); }
    QVariant scalar(const QString& sql) { return plant_->scalar(sql); }

    std::unique_ptr<GeneratedPlant> plant_;
};

// Every slaughter lot, reception and production order of the company that reaches a box lists
// exactly the boxes whose chain leads back to it, each under the link it came by.
TEST_P(RecallTest, eachSourceListsExactlyTheBoxesWhoseChainLeadsBackToIt)
{
    // Built once, before any case runs, from the plant as generated; the cases only read it.
    const BackwardChains chains(db());
    struct Case
    {
        const char* what;
        // Each row is "key|day|number". The key matches reaching()'s "lot:", "rec:" and "tab:"
        // forms.
        const char* sources; // key | request fields
        recallsql::Source source;
    };
    // Each query lists every origin of its kind for the company, not only those that reach boxes,
    // so origins that reach nothing must also recall nothing.
    const Case cases[] = {
        {"slaughter lot",
         "SELECT 'lot:' || LA.ID_LOTE_ABATE, TO_CHAR(LA.DATA, 'DD/MM/YYYY'), LA.SEQUENCIA"
         "  FROM QUARN_PEC.LOTE_ABATE LA"
         "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
         " WHERE OC.CODIGO_EMPRESA = 1 ORDER BY LA.DATA, LA.SEQUENCIA",
         recallsql::Source::SlaughterLot},
        {"reception",
         "SELECT 'rec:' || ID_RECEPCAO_PRODUTO, '', ID_RECEPCAO_PRODUTO FROM QUARN_VEN.RECEPCAO_PRODUTO"
         " WHERE CODIGO_EMPRESA = 1 ORDER BY ID_RECEPCAO_PRODUTO",
         recallsql::Source::Reception},
        {"production order",
         "SELECT 'tab:' || ID_TABELA_PCP, '', ID_TABELA_PCP FROM QUARN_PCP.TABELA_PCP"
         " WHERE CODIGO_EMPRESA = 1 ORDER BY ID_TABELA_PCP",
         recallsql::Source::ProductionOrder},
    };
    for (const Case& c : cases) {
        std::map<QString, int> linksSeen;
        int reachingSome = 0;
        for (const QString& row : rowsOf(db(), c.sources)) {
            const QStringList f = row.split(u'|');
            recallsql::Request r;
            r.source = c.source;
            r.codigoEmpresa = kCompany;
            // Reception and order rows carry an empty day, which parses to an invalid date. Only
            // the lot request uses it.
            r.dataAbate = QDate::fromString(f[1], QStringLiteral("dd/MM/yyyy"));
            r.sequencia = f[2].toInt();
            // The same number fills the sequence, the reception and the order fields. The
            // request's source decides which of them the statement reads.
            r.recepcao = r.tabelaPcp = f[2].toLongLong();
            const std::map<qint64, QString> expected = chains.reaching(f[0]);
            const std::map<qint64, QString> got = recalled(db(), r);
            EXPECT_EQ(got, expected) << c.what << " " << f[0].toStdString() << "\n got:      "
                                     << describe(got).toStdString() << "\n expected: "
                                     << describe(expected).toStdString();
            // Counts the origins that reached at least one box, so that a plant where nothing
            // connects cannot pass with all-empty results.
            reachingSome += !got.empty();
            for (const auto& [id, link] : got)
                ++linksSeen[link];
        }
        EXPECT_GT(reachingSome, 0) << c.what;
        // The lots together must exercise all three meat links, or the rank logic above would go
        // untested.
        if (c.source == recallsql::Source::SlaughterLot) {
            for (const char* link : {"Carne com Osso", "Carne sem Osso", "Miúdos"}) {
                EXPECT_GT(linksSeen[QString::fromUtf8(link)], 0) << "no lot reached a box by " << link;
            }
        }
    }
}

// A bone-in box cut from the lot and an offal box of the lot's day show the lot in their own
// traceability detail.
TEST_P(RecallTest, theDetailOfBoneInAndOffalBoxesNamesTheirLot)
{
    // Sequence-1 lots of the company, oldest first, as "dd/MM/yyyy|sequence".
    const QStringList lots = rowsOf(db(), "SELECT TO_CHAR(LA.DATA, 'DD/MM/YYYY'), LA.SEQUENCIA"
                                          "  FROM QUARN_PEC.LOTE_ABATE LA"
                                          "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                                          "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                                          " WHERE OC.CODIGO_EMPRESA = 1 AND LA.SEQUENCIA = 1"
                                          " ORDER BY LA.DATA");
    ASSERT_GE(lots.size(), 3);
    int checked = 0;
    // Takes up to three lots from the second onward; with exactly three rows this is two lots.
    for (const QString& lot : lots.mid(1, 3)) {
        const QStringList f = lot.split(u'|');
        recallsql::Request r;
        r.codigoEmpresa = kCompany;
        r.dataAbate = QDate::fromString(f[0], QStringLiteral("dd/MM/yyyy"));
        r.sequencia = f[1].toInt();
        engine::Query q(db());
        q.setSql(recallsql::recallQuery(r.source));
        recallsql::bindRecall(q, r);
        q.open();
        for (; !q.eof(); q.next()) {
            const QString link = q.field(QStringLiteral("VINCULO")).toString();
            // Only bone-in and offal boxes are checked; boxes reached through deboning are not
            // required to name the lot in their detail.
            if (link != QLatin1String("Carne com Osso") && link != QStringLiteral("Miúdos"))
                continue;
            const qint64 id = q.field(QStringLiteral("ID_LOTE_ENTRADA")).toLongLong();
            engine::Query label(db());
            // The box's slaughter day, falling back to its production day; the traceability detail
            // is bound with this date.
            label.setSql(QStringLiteral("SELECT COALESCE(DATA_ABATE, DATA_PRODUCAO), SEQUENCIAL_PRODUTO"
                                        "  FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"));
            label.setParam(QStringLiteral("ID"), id);
            label.open();
            engine::Query detail(db());
            detail.setSql(tracesql::traceabilityQuery());
            tracesql::bindTraceability(detail, double(id), label.value(0).toDateTime());
            detail.open();
            bool named = false;
            QStringList seen;
            for (; !detail.eof(); detail.next()) {
                const QString day = detail.value(0).toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
                seen << day + u'/' + detail.value(1).toString();
                // The lot counts as named if any detail row carries its day and sequence. The seen
                // list keeps "day/sequence" of every row for the failure message.
                named = named || (day == f[0] && detail.value(1).toInt() == r.sequencia);
            }
            EXPECT_TRUE(named) << link.toStdString() << " box " << id << " of lot " << lot.toStdString()
                               << "; its detail: " << seen.join(QStringLiteral(", ")).toStdString();
            ++checked;
        }
    }
    // More than ten boxes must be checked in total across the lots, or the test would prove
    // little.
    EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallTest, testing::ValuesIn(kBackends));

} // namespace

namespace {

// The window on the plant, with every message recorded and answered "Sim"/OK.
class RecallWindowTest : public RecallTest
{
protected:
    // The codes a person types in the block dialog: the first active sector and blocking reason.
    QString activeSector()
    {
        // The lowest active sector code, typed as text into the block dialog.
        return scalar(QStringLiteral("SELECT MIN(CODIGO_SETOR) FROM QUARN_PCP.SETOR_INDUSTRIA WHERE ATIVO = 1"))
            .toString();
    }
    QString activeBlockReason()
    {
        // The lowest active reason of type 'B', the type this block dialog expects.
        return scalar(QStringLiteral("SELECT MIN(CODIGO_MOTIVO_BLOQUEIO) FROM QUARN_PCP.MOTIVO_BLOQUEIO"
                                     " WHERE ATIVO = 1 AND TIPO = 'B'"))
            .toString();
    }
    // Returns early when the base fixture skipped. Otherwise the form is built for the company but
    // never shown, and every question is answered Yes and its text recorded.
    void SetUp() override
    {
        RecallTest::SetUp();
        if (IsSkipped())
            return;
        ui::setMessageHook([this](ui::MessageKind, const QString& text) {
            messages << text;
            return QMessageBox::Yes;
        });
        form = std::make_unique<TF_Rastreabilidade>(kCompany, QStringLiteral("1 - FRIGORIFICO"));
    }
    // The form goes first, while the hook and chooser it may call are still set; then both are
    // cleared.
    void TearDown() override
    {
        form.reset();
        ui::setMessageHook({});
        PrinterChoice::setChooser({});
    }

    // One field of every listed row, in list order. The callers pair ids and statuses by index, so
    // both must come from the same search.
    QStringList column(const char* field) const
    {
        const ui::GridModel& m = *form->Grid_Rastreabilidade->model();
        QStringList out;
        for (int row = 0; row < m.listRowCount(); ++row)
            out << m.value(row, QString::fromLatin1(field)).toString();
        return out;
    }

    QStringList messages;
    std::unique_ptr<TF_Rastreabilidade> form;
};

// The cases reuse one form in turn, so messages are cleared before each. Every case must raise
// exactly its one message, leave the list empty and keep both block buttons disabled.
TEST_P(RecallWindowTest, incompleteOriginsWarnAndListNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(TF_Rastreabilidade&)> fill;
        const char* message;
    };
    const Case cases[] = {
        {"lot without a day", [](TF_Rastreabilidade& f) { f.setLot(QDate(), 1); },
         "Atenção! Informe a Data de Abate do Lote!"},
        {"lot without a sequence", [](TF_Rastreabilidade& f) { f.setLot(QDate(2026, 3, 2), 0); },
         "Atenção! Informe a Sequência do Lote de Abate!"},
        {"reception without a number", [](TF_Rastreabilidade& f) { f.setReception(0); },
         "Atenção! Informe a Recepção!"},
        {"order without a number", [](TF_Rastreabilidade& f) { f.setProductionOrder(0); },
         "Atenção! Informe a Ordem de Produção!"},
        {"an order that reaches nothing", [](TF_Rastreabilidade& f) { f.setProductionOrder(987654321); },
         "Nenhuma etiqueta encontrada para a origem informada!"},
    };
    for (const Case& c : cases) {
        messages.clear();
        c.fill(*form);
        form->B_Localizar->click();
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.what;
        EXPECT_FALSE(form->Grid_Rastreabilidade->hasRows()) << c.what;
        EXPECT_FALSE(form->B_BloquearTodos->isEnabled()) << c.what;
        EXPECT_FALSE(form->B_EtiquetaBloqueio->isEnabled()) << c.what;
    }
    // Only the chosen origin's fields take input.
    form->setReception(5);
    EXPECT_TRUE(form->Edt_Recepcao->isEnabled());
    EXPECT_FALSE(form->Edt_DataAbate->isEnabled());
    EXPECT_FALSE(form->Edt_OrdemProducao->isEnabled());
}

// "Bloquear Todos" on a lot whose boxes were partly shipped: one new record holds every box still
// in stock, shipped, consumed and already blocked boxes keep their state and history, the plant's
// invariants hold, and the tag of the new record prints.
TEST_P(RecallWindowTest, blockAllHoldsTheBoxesInStockUnderOneRecordAndPrintsItsTag)
{
    // The first lot of the company whose boxes include shipped ones and boxes in stock.
    QDate day;
    // Searches lots oldest first until one lists stock, a shipped or sold box and a blocked box.
    // The loop breaks with that lot's list loaded in the form, and everything below reads that
    // list.
    int sequencia = 0;
    for (const QString& lot : rowsOf(db(), "SELECT TO_CHAR(LA.DATA, 'DD/MM/YYYY'), LA.SEQUENCIA"
                                           "  FROM QUARN_PEC.LOTE_ABATE LA"
                                           "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                                           "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                                           " WHERE OC.CODIGO_EMPRESA = 1 ORDER BY LA.DATA, LA.SEQUENCIA")) {
        form->setLot(QDate::fromString(lot.section(u'|', 0, 0), QStringLiteral("dd/MM/yyyy")),
                     lot.section(u'|', 1, 1).toInt());
        form->B_Localizar->click();
        const QStringList status = column("STATUS");
        if (form->totals().inStock.etiquetas > 0 &&
            (status.contains(QStringLiteral("Expedida")) || status.contains(QStringLiteral("Vendida"))) &&
            status.contains(QStringLiteral("Bloqueada"))) {
            day = QDate::fromString(lot.section(u'|', 0, 0), QStringLiteral("dd/MM/yyyy"));
            sequencia = lot.section(u'|', 1, 1).toInt();
            break;
        }
    }
    ASSERT_TRUE(day.isValid()) << "the plant has no lot with shipped, blocked and stocked boxes";
    ASSERT_TRUE(form->B_BloquearTodos->isEnabled());

    // Ids and statuses are captured before blocking, index for index.
    const QStringList ids = column("ID_LOTE_ENTRADA"), statusBefore = column("STATUS");
    const qint64 inStock = form->totals().inStock.etiquetas;
    // A box's state as "blocked|shipped|cancelled|history rows". An unknown id yields an empty
    // string from value(0).
    auto stateOf = [this](const QString& id) {
        return rowsOf(db(), QStringLiteral("SELECT COALESCE(LE.BLOQUEADO, 0), LE.EXPEDIDO, LE.CANCELADO,"
                                           " (SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                                           "   WHERE H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)"
                                           "  FROM QUARN_PCP.LOTE_ENTRADA LE WHERE LE.ID_LOTE_ENTRADA = %1")
                                .arg(id)
                                .toLatin1()
                                .constData())
            .value(0);
    };
    QStringList before;
    for (const QString& id : ids)
        before << stateOf(id);
    // Records the highest existing block id. The new record is then expected to be exactly
    // lastRecord + 1.
    const qint64 lastRecord = scalar(QStringLiteral("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM"
                                                    " QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"))
                                  .toLongLong();

    const QString sector = activeSector();
    const QString reason = activeBlockReason();
    QString suggested;
    // The handler is registered before the click that opens the dialog. It checks that the
    // operation type is 'B', keeps the suggested document number, then fills in the sector, reason
    // and note and confirms.
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->tipoOperacao(), QStringLiteral("B"));
        suggested = d->Edt_NumeroDocumento->text();
        d->edtSetorResponsavel->setText(sector);
        d->edtMotivoBloqueio->setText(reason);
        d->Memo_Observacao->setPlainText(QStringLiteral("Recolhimento preventivo do lote"));
        d->B_Bloquear->click();
    });
    messages.clear();
    form->B_BloquearTodos->click();
    // Exactly one message, the confirmation question, which the hook answers Yes. No other warning
    // may appear.
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Confirma o Bloqueio das %1 etiquetas").arg(inStock)));
    // For example, sequence 2 on 20/01/2026 gives "RECOLHIMENTO LOTE 20/01/2026-2".
    EXPECT_EQ(suggested, QStringLiteral("RECOLHIMENTO LOTE %1-%2")
                             .arg(day.toString(QStringLiteral("dd/MM/yyyy")))
                             .arg(sequencia));

    // One record, open, holding exactly the boxes that were in stock.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                    " WHERE ID_BLOQUEIO_LOTE_ENTRADA > %1")
                         .arg(lastRecord))
                  .toInt(),
              1);
    const qint64 record = lastRecord + 1;
    // With the origin box unticked, no origin hold may be written. This requires the generated
    // plant itself to have none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_ORIGEM")).toInt(), 0)
        << "without the tick the origin is not held";
    // Each in-stock box gets one history row under the new record, marked blocked.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                    " WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1 AND BLOQUEADO = 1")
                         .arg(record))
                  .toLongLong(),
              inStock);
    for (int i = 0; i < ids.size(); ++i) {
        const QString after = stateOf(ids[i]);
        // Boxes with these statuses were in stock. Each must now read blocked with one more
        // history row, for example "0|0|0|2" becoming "1|0|0|3". Every other box must be
        // unchanged.
        const bool wasInStock = statusBefore[i] == QLatin1String("Produzida") ||
                                statusBefore[i] == QLatin1String("Recepcionada") ||
                                statusBefore[i] == QLatin1String("Devolvida");
        if (wasInStock) {
            QStringList b = before[i].split(u'|');
            b[0] = QStringLiteral("1");
            b[3] = QString::number(b[3].toInt() + 1);
            EXPECT_EQ(after, b.join(u'|')) << "box " << ids[i].toStdString() << " was " << statusBefore[i].toStdString();
        } else {
            EXPECT_EQ(after, before[i]) << "box " << ids[i].toStdString() << " was " << statusBefore[i].toStdString();
        }
    }
    // The plant's consistency rules must still hold after the block.
    EXPECT_TRUE(plantdb::PlantCheck::violations(db().connection()).isEmpty());

    // The list was searched again: nothing left to hold, the shipped boxes as they were.
    EXPECT_EQ(form->totals().inStock.etiquetas, 0);
    EXPECT_FALSE(form->B_BloquearTodos->isEnabled());
    EXPECT_TRUE(form->blocked());
    EXPECT_EQ(column("STATUS").count(QStringLiteral("Expedida")), statusBefore.count(QStringLiteral("Expedida")));

    // The tags of every record holding a box of the list, the new one among them.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tags.pdf"));
    // Prints to a PDF in the temporary folder instead of asking the user for a printer.
    PrinterChoice::setChooser([&](QWidget*) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    form->B_EtiquetaBloqueio->click();
    QProcess text;
    // Extracts the PDF text to standard output ("-") to count the printed tags, waiting at most 60
    // seconds.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The distinct block records that hold any listed box; rows with no record give empty ids and
    // are skipped. One tag per record is expected.
    QSet<QString> holding;
    for (const QString& id : column("ID_BLOQUEIO_LOTE_ENTRADA"))
        if (!id.isEmpty())
            holding.insert(id);
    EXPECT_EQ(printed.count(QStringLiteral("Bloqueio Nº ")), holding.size());
    EXPECT_TRUE(printed.contains(QStringLiteral("Bloqueio Nº %1").arg(record))) << printed.toStdString();
}

// The origin typed as a user types it: its kind clicked, its fields filled by keys, "Localizar" clicked.
void searchTyped(TF_Rastreabilidade& f, originhold::Kind kind, const QStringList& keys)
{
    // Lot, reception and order map to radio buttons 0, 1 and 2, found by object name.
    const int index = kind == originhold::Kind::SlaughterLot ? 0 : kind == originhold::Kind::Reception ? 1 : 2;
    QTest::mouseClick(f.RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem%1").arg(index)), Qt::LeftButton);
    QList<QLineEdit*> fields;
    if (kind == originhold::Kind::SlaughterLot)
        fields = {f.Edt_DataAbate, f.Edt_Sequencia};
    else
        fields = {kind == originhold::Kind::Reception ? f.Edt_Recepcao : f.Edt_OrdemProducao};
    // Clears each field as a user would: Home, Shift+End to select, Delete, Home. Then it types
    // that field's keys. A missing key types nothing, because value(i) returns an empty string.
    // For example, a lot field pair takes "20012026" and "2".
    for (int i = 0; i < fields.size(); ++i) {
        fields[i]->setFocus();
        QTest::keyClick(fields[i], Qt::Key_Home);
        QTest::keyClick(fields[i], Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(fields[i], Qt::Key_Delete);
        QTest::keyClick(fields[i], Qt::Key_Home);
        QTest::keyClicks(fields[i], keys.value(i));
    }
    QTest::mouseClick(f.B_Localizar, Qt::LeftButton);
}

// The block dialog answered by keys: sector, reason, observation typed, "Bloquear" clicked.
void blockTyped(QWidget* modal, const QString& sector, const QString& reason)
{
    // The ASSERT returns from this function on a wrong dialog. The click that opened it still
    // returns to the caller.
    auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
    ASSERT_NE(d, nullptr);
    // Each text is typed and then left with Tab, so focus moves on as after a user's entry.
    const std::pair<QWidget*, QString> typed[] = {{d->edtSetorResponsavel, sector},
                                                  {d->edtMotivoBloqueio, reason},
                                                  {d->Memo_Observacao, QStringLiteral("Recolhimento da origem")}};
    for (const auto& [field, text] : typed) {
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    QTest::mouseClick(d->B_Bloquear, Qt::LeftButton);
}

// Ticked, "Bloquear Todos" writes with its record one hold of the searched origin (its kind, its id,
// the company) beside the boxes in stock; the list is searched again and the tick is gone.
TEST_P(RecallWindowTest, holdingTheOriginWritesItsHoldWithTheBlockOfTheBoxesInStock)
{
    using originhold::Kind;
    struct Case
    {
        Kind kind;
        // Each row is the origin's id followed by what is typed into its fields. Lot days come as
        // DDMMYYYY without separators, for the masked date field.
        const char* candidates; // key, then the fields' keys
    };
    const Case cases[] = {
        {Kind::SlaughterLot, "SELECT LA.ID_LOTE_ABATE, TO_CHAR(LA.DATA, 'DDMMYYYY'), LA.SEQUENCIA"
                             "  FROM QUARN_PEC.LOTE_ABATE LA JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                             "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                             " WHERE OC.CODIGO_EMPRESA = 1 ORDER BY LA.DATA DESC, LA.SEQUENCIA"},
        {Kind::Reception, "SELECT ID_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO FROM QUARN_VEN.RECEPCAO_PRODUTO"
                          " WHERE CODIGO_EMPRESA = 1 ORDER BY DATA_RECEPCAO DESC, ID_RECEPCAO_PRODUTO"},
        {Kind::ProductionOrder, "SELECT ID_TABELA_PCP, ID_TABELA_PCP FROM QUARN_PCP.TABELA_PCP"
                                " WHERE CODIGO_EMPRESA = 1 ORDER BY DATA_PROGRAMACAO DESC, ID_TABELA_PCP"},
    };
    const QString sector = activeSector();
    const QString reason = activeBlockReason();
    for (const Case& c : cases) {
        SCOPED_TRACE(originhold::kindLetter(c.kind).toStdString());
        qint64 key = 0;
        // Tries at most the 40 newest origins of the kind and stops at the first whose search
        // shows boxes in stock. The form keeps that origin's list loaded.
        for (const QString& row : rowsOf(db(), c.candidates).mid(0, 40)) {
            const QStringList f = row.split(u'|');
            searchTyped(*form, c.kind, f.mid(1));
            if (form->totals().inStock.etiquetas > 0) {
                key = f[0].toLongLong();
                break;
            }
        }
        ASSERT_GT(key, 0) << "no origin of this kind with boxes in stock";
        ASSERT_TRUE(form->searchedOrigin().has_value());
        // The window must remember what was searched as this kind and id; the hold is written from
        // it.
        EXPECT_EQ(*form->searchedOrigin(), (originhold::Origin{c.kind, key}));
        ASSERT_TRUE(form->chkBloquearOrigem->isEnabled());
        EXPECT_FALSE(form->chkBloquearOrigem->isChecked());
        QTest::mouseClick(form->chkBloquearOrigem, Qt::LeftButton);
        ASSERT_TRUE(form->chkBloquearOrigem->isChecked());

        const qint64 inStock = form->totals().inStock.etiquetas;
        // COALESCE gives 0 when no block record exists yet, so the new record is expected at id 1.
        const qint64 lastRecord =
            scalar(QStringLiteral(
                       "SELECT COALESCE(MAX(ID_BLOQUEIO_LOTE_ENTRADA), 0) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"))
                .toLongLong();
        whenModalShown([&](QWidget* modal) { blockTyped(modal, sector, reason); });
        messages.clear();
        QTest::mouseClick(form->B_BloquearTodos, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Confirma o Bloqueio das %1 etiquetas").arg(inStock)));

        const QStringList holds = rowsOf(
            db(), QStringLiteral("SELECT O.ID_BLOQUEIO_LOTE_ENTRADA, O.TIPO_ORIGEM, COALESCE(O.ID_LOTE_ABATE, 0),"
                                 " COALESCE(O.ID_RECEPCAO_PRODUTO, 0), COALESCE(O.ID_TABELA_PCP, 0), O.CODIGO_EMPRESA"
                                 "  FROM QUARN_PCP.BLOQUEIO_ORIGEM O WHERE O.ID_BLOQUEIO_LOTE_ENTRADA > %1")
                      .arg(lastRecord)
                      .toLatin1()
                      .constData());
        const qint64 record = lastRecord + 1;
        // Exactly one of the lot, reception and order columns holds the id, matching the kind. A
        // hold row reads "record|kind letter|lot|reception|order|company".
        const QString keys = c.kind == Kind::SlaughterLot ? QStringLiteral("%1|0|0").arg(key)
                             : c.kind == Kind::Reception  ? QStringLiteral("0|%1|0").arg(key)
                                                          : QStringLiteral("0|0|%1").arg(key);
        EXPECT_EQ(holds,
                  QStringList{QStringLiteral("%1|%2|%3|1").arg(record).arg(originhold::kindLetter(c.kind), keys)});
        // All history rows under the record, blocked or not, must equal the in-stock count.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                        " WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1")
                             .arg(record))
                      .toLongLong(),
                  inStock);
        // The re-search after blocking clears the tick and leaves no box in stock.
        EXPECT_FALSE(form->chkBloquearOrigem->isChecked()) << "searched again: the tick is gone";
        EXPECT_EQ(form->totals().inStock.etiquetas, 0);
    }
    // Checked once, after all three kinds have blocked and held.
    EXPECT_TRUE(plantdb::PlantCheck::violations(db().connection()).isEmpty());
}

// An origin with no box yet can be held: the box ticked opens the block dialog without a question,
// whose record holds the origin alone. An origin that does not exist cannot be ticked.
TEST_P(RecallWindowTest, anOriginWithNoBoxYetCanBeHeldAlone)
{
    // A fresh order id one past the highest, dated today for company 1, with no box made under it
    // yet.
    const qint64 order = scalar(QStringLiteral("SELECT MAX(ID_TABELA_PCP) + 1 FROM QUARN_PCP.TABELA_PCP")).toLongLong();
    engine::Query add(db());
    add.setSql(QStringLiteral("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO,"
                              " CODIGO_EMPRESA) VALUES (:ID, 'Desossa de amanhã', SYSDATE, 1)"));
    add.setParam(QStringLiteral("ID"), order);
    add.execute();

    // One past the new order does not exist: the search reports nothing found, and the origin box
    // stays disabled.
    searchTyped(*form, originhold::Kind::ProductionOrder, {QString::number(order + 1)});
    EXPECT_EQ(messages, QStringList{"Nenhuma etiqueta encontrada para a origem informada!"});
    EXPECT_FALSE(form->chkBloquearOrigem->isEnabled()) << "no such order";
    EXPECT_FALSE(form->B_BloquearTodos->isEnabled());

    messages.clear();
    // The new order exists but has no boxes. The search still reports nothing found, yet the
    // origin can be ticked. Blocking is enabled only once the box is ticked.
    searchTyped(*form, originhold::Kind::ProductionOrder, {QString::number(order)});
    EXPECT_EQ(messages, QStringList{"Nenhuma etiqueta encontrada para a origem informada!"});
    ASSERT_TRUE(form->chkBloquearOrigem->isEnabled());
    EXPECT_FALSE(form->B_BloquearTodos->isEnabled()) << "nothing to block without the tick";
    QTest::mouseClick(form->chkBloquearOrigem, Qt::LeftButton);
    ASSERT_TRUE(form->B_BloquearTodos->isEnabled());

    const QString sector = activeSector();
    const QString reason = activeBlockReason();
    QString suggested;
    // The dialog suggests "RECOLHIMENTO ORDEM" plus the order id.
    whenModalShown([&](QWidget* modal) {
        suggested = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal)->Edt_NumeroDocumento->text();
        blockTyped(modal, sector, reason);
    });
    messages.clear();
    QTest::mouseClick(form->B_BloquearTodos, Qt::LeftButton);
    EXPECT_EQ(suggested, QStringLiteral("RECOLHIMENTO ORDEM %1").arg(order));
    // No confirmation is asked when there are no boxes; the only message comes from the re-search
    // afterwards.
    EXPECT_EQ(messages, QStringList{"Nenhuma etiqueta encontrada para a origem informada!"})
        << "no question; only the search again";
    // Each hold of the order reads "record|unblock date|history rows". This query takes the order
    // kind's letter to be 'O'.
    const QStringList held =
        rowsOf(db(), QStringLiteral("SELECT B.ID_BLOQUEIO_LOTE_ENTRADA, B.DATA_DESBLOQUEIO,"
                                    " (SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                                    "   WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA)"
                                    "  FROM QUARN_PCP.BLOQUEIO_ORIGEM O"
                                    "  JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                                    "    ON B.ID_BLOQUEIO_LOTE_ENTRADA = O.ID_BLOQUEIO_LOTE_ENTRADA"
                                    " WHERE O.TIPO_ORIGEM = 'O' AND O.ID_TABELA_PCP = %1"
                                    "   AND O.CODIGO_EMPRESA = 1")
                         .arg(order)
                         .toLatin1()
                         .constData());
    ASSERT_EQ(held.size(), 1);
    // An open record (null unblock date, empty field) with no history rows ends in "||0".
    EXPECT_TRUE(held[0].endsWith(QStringLiteral("||0"))) << held[0].toStdString() << ": open, no label";
    EXPECT_TRUE(form->blocked());
    EXPECT_FALSE(form->chkBloquearOrigem->isChecked());
    EXPECT_FALSE(form->B_BloquearTodos->isEnabled());
}

// Runs the window tests once per backend in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, RecallWindowTest, testing::ValuesIn(kBackends));

} // namespace

namespace {

using WorkbenchRecall = WorkbenchTest;

// The workbench's "Rastreabilidade" asks for the company first, then opens the recall for it.
TEST_P(WorkbenchRecall, theToolbarOpensTheRecallForTheWorkbenchsCompany)
{
    // Opens the workbench form with no company filled in.
    form();
    // Without a company the toolbar button only warns; no recall window opens.
    click("B_Rastreabilidade");
    EXPECT_EQ(messages, QStringList{"Atenção! Informe o campo Empresa!"});

    type("edtEmpresa", QStringLiteral("1"));
    QString company;
    // The handler takes the modal as the recall window, reads its company label and closes it, so
    // the click below returns.
    whenModalShown([&](QWidget* modal) {
        auto* recall = qobject_cast<TF_Rastreabilidade*>(modal);
        ASSERT_NE(recall, nullptr);
        company = recall->Lbl_Empresa->text();
        recall->close();
    });
    click("B_Rastreabilidade");
    // The recall shows the company code the user typed, followed by the name the workbench shows
    // for it.
    EXPECT_EQ(company, QStringLiteral("Empresa: 1 - ") + text("lblEmpresa"));
}

// Runs the workbench check once per backend in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, WorkbenchRecall, testing::ValuesIn(kBackends));

} // namespace
