#include <LabelInquirySql.h>
#include <LabelSearchRequest.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <RecallLookups.h>
#include <ScratchDatabase.h>
#include <SqliteServerObjects.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

// The searches of the module read labels through indexes: the plans of both
// backends, on a generated plant, never scan the label table or the history.

namespace {

constexpr qint64 kLabels = 30000;

class IndexPlanTest : public testing::TestWithParam<const char*>
{
protected:
    // A connection to a generated plant on the scratch database.
    static std::unique_ptr<engine::Connection> generatedPlant(const ScratchDatabase& scratch)
    {
        plantdb::PlantBuilder::create({scratch.url(), kLabels, 1, false});
        plantdb::installServerObjects();
        return scratch.connect();
    }
    // The plan of an Oracle-style statement, one line per step.
    static QString plan(engine::Connection& c, const QString& sql, const QVector<QVariant>& values)
    {
        const QString rendered = c.dialect().render(engine::SqlText(sql)).sql;
        const bool pg = c.backend() == engine::Backend::Postgres;
        auto cur = c.run((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + rendered, values);
        QStringList lines;
        while (cur->fetch())
            lines << QString::fromUtf8(cur->utf8(pg ? 0 : 3));
        return lines.join(u'\n');
    }
    // PostgreSQL then takes a plan without sorts or whole-table reads whenever one exists: the test
    // asks whether the indexes allow one, as a small plant may rightly prefer a sort.
    static void avoidSortsAndWholeTables(engine::Connection& c)
    {
        if (c.backend() != engine::Backend::Postgres)
            return;
        c.run(QStringLiteral("SET enable_seqscan = off"), {});
        c.run(QStringLiteral("SET enable_sort = off"), {});
    }
    static bool scans(engine::Connection& c, const QString& plan, const char* table, const char* alias)
    {
        if (c.backend() == engine::Backend::Postgres)
            return plan.contains(QStringLiteral("Seq Scan on %1").arg(QLatin1String(table)));
        return plan.contains(QStringLiteral("SCAN %1\n").arg(QLatin1String(alias))) ||
               plan.endsWith(QStringLiteral("SCAN %1").arg(QLatin1String(alias))) ||
               plan.contains(QStringLiteral("SCAN %1 ").arg(QLatin1String(alias)));
    }
};

TEST_P(IndexPlanTest, theCurrentBlockOfOneLabelIsAnIndexProbe)
{
    QE_SCRATCH(scratch, GetParam());
    auto c = generatedPlant(scratch);
    const QString p = plan(*c,
                           "SELECT H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.DESCRICAO_MOTIVO_BLOQUEIO"
                           " FROM QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H WHERE H.ID_LOTE_ENTRADA = :ID",
                           {qint64(1234)});
    EXPECT_FALSE(scans(*c, p, "hist_bloqueio_lote_entrada", "H")) << p.toStdString();
    EXPECT_FALSE(scans(*c, p, "hist_bloqueio_lote_entrada", "L")) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("ix_hble_lote_data"), Qt::CaseInsensitive)) << p.toStdString();
}

struct Filter
{
    const char* name;
    const char* joins;
    const char* predicate;
    QVariant value;
};

TEST_P(IndexPlanTest, theLabelSearchByCompanyWarehouseAndEachFilterUsesAnIndex)
{
    QE_SCRATCH(scratch, GetParam());
    auto c = generatedPlant(scratch);
    const QDateTime day(QDate(2026, 1, 6), QTime(0, 0));
    const Filter filters[] = {
        {"warehouse only", "", "1 = 1", QVariant()},
        {"line", "", "LE.ID_LINHA_PRODUCAO = :V", qint64(1)},
        {"production date", "", "LE.DATA_PRODUCAO BETWEEN :V AND :V", day},
        {"slaughter date", "", "LE.DATA_ABATE BETWEEN :V AND :V", day},
        {"chamber", "", "LE.ID_CAMARA = :V", qint64(1)},
        {"address", "", "LE.ID_ENDERECO_ALMOXARIFADO = :V", qint64(3)},
        {"pallet", "", "LE.ID_PALLET = :V", qint64(2)},
        {"production order", "", "LE.ID_TABELA_PCP = :V", qint64(7)},
        {"sales order", "", "LE.ID_ORDEM_VENDA = :V", qint64(3)},
        {"label number", "", "LE.NUMERO_CAIXA = :V", QStringLiteral("0000000001")},
        {"origin reception", "", "LE.ID_RECEPCAO_ORIGEM = :V", qint64(1)},
        {"traced origin", "", "LE.ID_RASTREIO_ORIGEM = :V", qint64(1)},
        {"product", "JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO",
         "PR.CODIGO_PRODUTO = :V", qint64(1007)},
        {"reception",
         "JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IP ON IP.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO",
         "IP.ID_RECEPCAO_PRODUTO = :V", qint64(1)},
        {"occurrence report",
         "JOIN QUARN_VEN.ITEM_LOTE_DEVOLUCAO ID ON ID.ID_ITEM_LOTE_DEVOLUCAO = LE.ID_ITEM_LOTE_DEVOLUCAO"
         " JOIN QUARN_VEN.LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = ID.ID_LOTE_DEVOLUCAO",
         "LD.ID_BOLETIM_OCORRENCIA_DEV = :V", qint64(1)},
        {"origin document",
         "JOIN QUARN_PCP.RECEPCAO_ITEM_RASTREADO IR ON IR.ID_RECEPCAO_ITEM_RASTREADO = LE.ID_RASTREIO_ORIGEM",
         "IR.DOCUMENTO = :V", QStringLiteral("GTA-000001")},
        {"block date", "JOIN QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
         "H.DATA_OPERACAO BETWEEN :V AND :V", day},
    };
    for (const Filter& f : filters) {
        const QString sql =
            QStringLiteral("SELECT LE.ID_LOTE_ENTRADA, LE.PESO FROM QUARN_PCP.LOTE_ENTRADA LE"
                           " JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                           " %1 WHERE AL.CODIGO_EMPRESA = :E AND LE.CODIGO_ALMOXARIFADO = :A AND %2")
                .arg(QLatin1String(f.joins), QLatin1String(f.predicate));
        QVector<QVariant> values{qint64(1), qint64(11)};
        if (!f.value.isNull())
            values << f.value;
        const QString p = plan(*c, sql, values);
        EXPECT_FALSE(scans(*c, p, "lote_entrada", "LE")) << f.name << ":\n" << p.toStdString();
        EXPECT_FALSE(scans(*c, p, "hist_bloqueio_lote_entrada", "L")) << f.name << ":\n" << p.toStdString();
    }
    // The detector itself: a filter no index serves is seen scanning.
    const QString unindexed =
        plan(*c, "SELECT LE.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA LE WHERE LE.TARA_TOTAL > :V", {0.9});
    EXPECT_TRUE(scans(*c, unindexed, "lote_entrada", "LE")) << unindexed.toStdString();
}

// The label list's first rows come in the list's order straight from an index, so the server sends
// the first row without reading or sorting the whole list; the per-box count and the current block
// are probes per label.
TEST_P(IndexPlanTest, theLabelListsFirstRowsNeedNoSortAndNoWholeTable)
{
    QE_SCRATCH(scratch, GetParam());
    auto c = generatedPlant(scratch);
    const bool pg = c->backend() == engine::Backend::Postgres;
    avoidSortsAndWholeTables(*c);
    labelsearch::Request wide;
    wide.empresa = 1;
    wide.almoxarifado = 11;
    wide.somenteAtivas = false;
    wide.situacao = 2;
    engine::Query q;
    labelsearch::prepare(q, wide, labelsearch::Part::FirstRows);
    const engine::SqlText text(q.sql());
    QVector<QVariant> values;
    for (const QString& name : c->dialect().render(text).params)
        values << q.param(name);
    const QString p = plan(*c, q.sql(), values);
    EXPECT_TRUE(p.contains(QStringLiteral("ix_le_produto"), Qt::CaseInsensitive)) << p.toStdString();
    EXPECT_FALSE(scans(*c, p, "lote_entrada", "LE")) << p.toStdString();
    EXPECT_FALSE(scans(*c, p, "hist_bloqueio_lote_entrada", "L")) << p.toStdString();
    // A sort within each product (PostgreSQL's incremental sort) still streams; a sort of the whole
    // list does not.
    if (pg)
        EXPECT_FALSE(p.contains(QRegularExpression(QStringLiteral("(?<!Incremental )Sort  \\(")))) << p.toStdString();
    else
        EXPECT_FALSE(p.contains(QStringLiteral("TEMP B-TREE"))) << p.toStdString();
}

// The label inquiry reads one label number: each of its branches starts from the number's
// label ids and reaches every history table through its label index. PostgreSQL rightly reads a
// table of a few pages whole; of a thousand rows or more it may not. SQLite may read none whole.
TEST_P(IndexPlanTest, theLabelInquiryReadsOneNumberThroughIndexes)
{
    QE_SCRATCH(scratch, GetParam());
    auto c = generatedPlant(scratch);
    auto first = [&](const char* sql) {
        auto cur = c->run(c->dialect().render(engine::SqlText(QString::fromLatin1(sql))).sql, {});
        return cur->fetch() ? cur->value(0) : QVariant();
    };
    // A number both a current and a reversed label carry.
    const QString number = first("SELECT MIN(E.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO E WHERE EXISTS"
                                 " (SELECT 1 FROM QUARN_PCP.LOTE_ENTRADA LE WHERE LE.NUMERO_CAIXA = E.NUMERO_CAIXA)")
                               .toString();
    ASSERT_FALSE(number.isEmpty());
    // The tables that grow with the labels: name, and alias in the statements (SQLite names aliases).
    const std::pair<const char*, const char*> growing[] = {
        {"QUARN_PCP.LOTE_ENTRADA", "LE"},
        {"QUARN_PCP.LOTE_ENTRADA_ESTORNO", "LE"},
        {"QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA", "H"},
        {"QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS", "HA"},
        {"QUARN_PEC.PESAGEM_DESOSSA", "PD"},
        {"QUARN_VEN.REQUISICAO_PRODUTO_ITEM", "RI"},
        {"QUARN_PCP.INVENTARIO_CANCELADAS", "IC"},
        {"QUARN_MAT.ITEM_TRANSFORMACAO_LOJA", "ITL"},
        {"QUARN_PCP.QUARTEIO", "Q"},
        {"QUARN_VEN.ITEM_LOTE_DEVOLUCAO", "ILD"},
        {"QUARN_VEN.ITEM_LOTE_DEVOLUCAO", "ID"},
        {"QUARN_VEN.ITEM_RECEPCAO_PRODUTO", "IR"},
        {"QUARN_VEN.ITEM_PEDIDO_LOTE", "IPL"},
    };
    int checked = 0;
    for (const auto& [what, sql] :
         {std::pair{"label query", inquirysql::labelQuery()}, std::pair{"history query", inquirysql::historyQuery()}}) {
        const QString p = plan(*c, sql, {number});
        for (const auto& [table, alias] : growing) {
            if (c->backend() == engine::Backend::Postgres &&
                first(QByteArray("SELECT COUNT(*) FROM ") + table).toLongLong() < 1000)
                continue;
            ++checked;
            // "lote_entrada " with its blank: not the reversed labels' table.
            const QString name = QString::fromLatin1(table).section(u'.', 1).toLower() + u' ';
            // SQLite reads the whole table for an automatic index or a Bloom filter too.
            const QString a = QLatin1String(alias);
            const bool whole = scans(*c, p, name.toLatin1().constData(), alias) ||
                               p.contains(QStringLiteral("SEARCH %1 USING AUTOMATIC").arg(a)) ||
                               p.contains(QStringLiteral("BLOOM FILTER ON %1 ").arg(a));
            EXPECT_FALSE(whole) << what << " reads " << table << " whole:\n" << p.toStdString();
        }
        EXPECT_TRUE(p.contains(QStringLiteral("ix_le_numero_caixa"), Qt::CaseInsensitive)) << p.toStdString();
    }
    EXPECT_GE(checked, 8);
}

// The recall's origin lookups read the company's origins, newest first, and never a label. An
// index serves each list's filter and order, so that neither backend sorts a whole table; on
// PostgreSQL this is asked with scans and sorts discouraged, since at the test plant's size it
// rightly reads the small origin tables whole.
TEST_P(IndexPlanTest, theRecallLookupsReadTheOriginsInOrderThroughIndexes)
{
    QE_SCRATCH(scratch, GetParam());
    auto c = generatedPlant(scratch);
    const bool pg = c->backend() == engine::Backend::Postgres;
    avoidSortsAndWholeTables(*c);
    struct Lookup
    {
        const char* what;
        QString sql;
        QStringList indexes;
    };
    const Lookup lookups[] = {
        {"slaughter lots", recalllookups::lotLookupSql(), {"IX_LA_DATA", "IX_RA_LOTE", "IX_CP_LOTE"}},
        {"receptions", recalllookups::receptionLookupSql(), {"IX_RP_EMPRESA_DATA"}},
        {"production orders", recalllookups::productionOrderLookupSql(), {"IX_TP_EMPRESA_DATA"}},
    };
    for (const Lookup& l : lookups) {
        // As the lookup dialog runs it.
        const QString p = plan(*c,
                               QStringLiteral("SELECT * FROM (\n%1\n) PESQUISA\n/* Clausula WHERE */\n"
                                              "/* Clausula ORDER BY */")
                                   .arg(l.sql),
                               {qint64(1)});
        EXPECT_FALSE(p.contains(QStringLiteral("lote_entrada"), Qt::CaseInsensitive)) << l.what << ":\n"
                                                                                      << p.toStdString();
        for (const QString& index : l.indexes)
            EXPECT_TRUE(p.contains(index, Qt::CaseInsensitive)) << l.what << " without " << index.toStdString() << ":\n"
                                                                << p.toStdString();
        if (pg) {
            EXPECT_FALSE(p.contains(QStringLiteral("Seq Scan"))) << l.what << ":\n" << p.toStdString();
            EXPECT_FALSE(p.contains(QStringLiteral("Sort  ("))) << l.what << ":\n" << p.toStdString();
        } else {
            EXPECT_FALSE(p.contains(QStringLiteral("TEMP B-TREE"))) << l.what << ":\n" << p.toStdString();
            EXPECT_FALSE(p.contains(QStringLiteral("AUTOMATIC"))) << l.what << ":\n" << p.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, IndexPlanTest, testing::ValuesIn(kBackends));

} // namespace
