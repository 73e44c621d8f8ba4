#include "PlantFixture.h"

#include <PlantBuilder.h>
#include <PlantStats.h>
#include <SqliteServerObjects.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using plantdb::PlantBuilder;
using plantdb::PlantRequest;
using plantdb::PlantStats;

namespace {

constexpr qint64 kLabels = 3000;

std::unique_ptr<engine::Connection> open(const ScratchDatabase& s)
{
    plantdb::installServerObjects();
    return s.connect();
}

// Label-level fingerprint: any change of a generated value shows here.
QString fingerprint(engine::Connection& c)
{
    const QString sql =
        QStringLiteral(
            "SELECT COUNT(*), SUM(PESO), COUNT(DISTINCT NUMERO_CAIXA), SUM(ID_LOTE_ENTRADA * SEQUENCIAL_PRODUTO),"
            " SUM(COALESCE(ID_ORDEM_VENDA, 0) + COALESCE(ID_ENDERECO_ALMOXARIFADO, 0) + COALESCE(ID_LINHA_PRODUCAO, "
            "0)),"
            " MIN(DATA_ETIQUETA), MAX(DATA_ETIQUETA) FROM quarn_pcp%1lote_entrada")
            .arg(c.backend() == engine::Backend::Sqlite ? "__" : ".");
    auto cur = c.run(sql, {});
    cur->fetch();
    QStringList parts;
    // Aggregates of dates come back as text on SQLite and as date-times on PostgreSQL.
    for (int i = 0; i < cur->columnCount(); ++i) {
        const QVariant v = cur->value(i);
        parts << (i == 1                               ? QString::number(cur->toDouble(i), 'f', 3)
                  : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                       : v.toString());
    }
    return parts.join(u'|');
}

class PlantGeneratorTest : public testing::TestWithParam<const char*>
{
};

TEST(PlantGeneratorBothBackends, theSameSeedBuildsTheSamePlantOnSqliteAndPostgresql)
{
    QE_SCRATCH(lite, "sqlite");
    QE_SCRATCH(pg, "postgresql");
    PlantBuilder::create({lite.url(), kLabels, 11, false});
    PlantBuilder::create({pg.url(), kLabels, 11, false});
    auto a = open(lite), b = open(pg);
    const QString report = PlantStats::report(*a);
    EXPECT_EQ(report.toStdString(), PlantStats::report(*b).toStdString());
    EXPECT_EQ(fingerprint(*a), fingerprint(*b));
    EXPECT_TRUE(report.contains(QStringLiteral("QUARN_PCP.LOTE_ENTRADA"))) << report.toStdString();
}

TEST(PlantGeneratorSeed, aSeedGivesOnePlantAndAnotherSeedAnother)
{
    QE_SCRATCH(first, "sqlite");
    QE_SCRATCH(again, "sqlite");
    QE_SCRATCH(other, "sqlite");
    PlantBuilder::create({first.url(), kLabels, 5, false});
    PlantBuilder::create({again.url(), kLabels, 5, false});
    PlantBuilder::create({other.url(), kLabels, 6, false});
    auto a = open(first), b = open(again), c = open(other);
    EXPECT_EQ(fingerprint(*a), fingerprint(*b));
    EXPECT_EQ(PlantStats::report(*a), PlantStats::report(*b));
    EXPECT_NE(fingerprint(*a), fingerprint(*c));
}

TEST_P(PlantGeneratorTest, thePlantHoldsEveryCaseTheModuleDistinguishes)
{
    QE_SCRATCH(scratch, GetParam());
    PlantBuilder::create({scratch.url(), kLabels, 3, false});
    auto c = open(scratch);

    QStringList situations;
    for (const auto& [situation, rows] : PlantStats::labelSituations(*c)) {
        situations << situation;
        EXPECT_GT(rows, 0);
    }
    EXPECT_EQ(situations, (QStringList{"", "Bloqueada", "Cancelada", "Consumida Produção", "Devolvida", "Expedida",
                                       "Produzida", "Recepcionada", "Requisitada", "Vendida"}));

    const std::pair<const char*, const char*> cases[] = {
        {"unblocked label with BLOQUEADO null", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO IS NULL"},
        {"blocked label under an open record, its latest history a block row",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H"
         " ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
         " ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
         " WHERE LE.BLOQUEADO = 1 AND H.BLOQUEADO = 1 AND B.DATA_DESBLOQUEIO IS NULL"},
        {"released record with unblock rows",
         "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B WHERE B.DATA_DESBLOQUEIO IS NOT NULL AND"
         " B.ID_BOLETIM_OCORRENCIA_DEV IS NULL AND EXISTS (SELECT 1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
         " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA AND H.BLOQUEADO = 0)"},
        {"label unblocked from the labels tab (no record on the unblock row)",
         "SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"
         " AND ID_BLOQUEIO_LOTE_ENTRADA IS NULL"},
        {"block and unblock at the same instant",
         "SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA A JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA B"
         " ON B.ID_LOTE_ENTRADA = A.ID_LOTE_ENTRADA AND B.DATA_OPERACAO = A.DATA_OPERACAO"
         " AND B.ID_HIST_BLOQUEIO_LOTE_ENTRADA > A.ID_HIST_BLOQUEIO_LOTE_ENTRADA"},
        {"return released in part",
         "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B WHERE B.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL"
         " AND B.DATA_DESBLOQUEIO IS NOT NULL AND EXISTS (SELECT 1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
         " JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA"
         " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA AND LE.BLOQUEADO = 1)"
         " AND EXISTS (SELECT 1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
         " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA AND H.BLOQUEADO = 0)"},
        {"return still pending analysis",
         "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL"
         " AND DATA_DESBLOQUEIO IS NULL"},
        {"return of a company with return blocking on, without a block record",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO JOIN QUARN_VEN.PARAMETROS P"
         " ON P.CODIGO_EMPRESA = BO.CODIGO_EMPRESA WHERE P.ATIVA_BLOQUEIO_DEVOLUCAO = 1 AND NOT EXISTS"
         " (SELECT 1 FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B WHERE B.ID_BOLETIM_OCORRENCIA_DEV = "
         "BO.ID_BOLETIM_OCORRENCIA_DEV)"},
        {"return released whole, analysed",
         "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B WHERE B.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL"
         " AND B.DATA_DESBLOQUEIO IS NOT NULL AND EXISTS (SELECT 1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
         " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA) AND NOT EXISTS (SELECT 1"
         " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H JOIN QUARN_PCP.LOTE_ENTRADA LE"
         " ON LE.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA"
         " AND LE.BLOQUEADO = 1)"},
        {"return record of a company with return blocking on",
         "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B JOIN QUARN_VEN.PARAMETROS P"
         " ON P.CODIGO_EMPRESA = B.CODIGO_EMPRESA WHERE P.ATIVA_BLOQUEIO_DEVOLUCAO = 1"
         " AND B.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL"},
        {"order with one occurrence report",
         "SELECT COUNT(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV"
         " WHERE SEQUENCIAL_PEDIDO IS NOT NULL GROUP BY SEQUENCIAL_PEDIDO HAVING COUNT(*) = 1) O"},
        {"order with several occurrence reports",
         "SELECT COUNT(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV"
         " WHERE SEQUENCIAL_PEDIDO IS NOT NULL GROUP BY SEQUENCIAL_PEDIDO HAVING COUNT(*) > 1) O"},
        {"occurrence report of the order's own company and client",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO JOIN QUARN_VEN.PEDIDO P"
         " ON P.SEQUENCIAL_PEDIDO = BO.SEQUENCIAL_PEDIDO WHERE P.CODIGO_EMPRESA = BO.CODIGO_EMPRESA"
         " AND P.CODIGO_CLIENTE = BO.CODIGO_CLIENTE"},
        {"occurrence report without physical reception",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV WHERE GERA_RECEPCAO_FISICA = 0"},
        {"physical occurrence report without a return lot",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO WHERE BO.GERA_RECEPCAO_FISICA = 1"
         " AND NOT EXISTS (SELECT 1 FROM QUARN_VEN.LOTE_DEVOLUCAO LD"
         " WHERE LD.ID_BOLETIM_OCORRENCIA_DEV = BO.ID_BOLETIM_OCORRENCIA_DEV)"},
        {"physical occurrence report whose return lot holds labels",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO WHERE BO.GERA_RECEPCAO_FISICA = 1"
         " AND EXISTS (SELECT 1 FROM QUARN_VEN.LOTE_DEVOLUCAO LD JOIN QUARN_VEN.ITEM_LOTE_DEVOLUCAO I"
         " ON I.ID_LOTE_DEVOLUCAO = LD.ID_LOTE_DEVOLUCAO JOIN QUARN_PCP.LOTE_ENTRADA LE"
         " ON LE.ID_ITEM_LOTE_DEVOLUCAO = I.ID_ITEM_LOTE_DEVOLUCAO"
         " WHERE LD.ID_BOLETIM_OCORRENCIA_DEV = BO.ID_BOLETIM_OCORRENCIA_DEV)"},
        {"labels with a sales order", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_ORDEM_VENDA IS NOT NULL"},
        {"labels without a sales order", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_ORDEM_VENDA IS NULL"},
        {"sales order without market", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.ORDEM_VENDA OV"
                                       " ON OV.ID_ORDEM_VENDA = LE.ID_ORDEM_VENDA WHERE OV.ID_DESTINO_ABATE IS NULL"},
        {"labels without a line", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LINHA_PRODUCAO IS NULL"},
        {"labels with a traced origin",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_RASTREIO_ORIGEM IS NOT NULL"},
        {"labels with an origin reception only", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_RECEPCAO_ORIGEM "
                                                 "IS NOT NULL AND ID_RASTREIO_ORIGEM IS NULL"},
        {"received and returned label",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT"
         " NULL AND ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL"},
        {"bone-in chain to a farm",
         "SELECT COUNT(*) FROM QUARN_PCP.QUARTEIO Q JOIN QUARN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO ="
         " (SELECT LE.SEQUENCIAL_PRODUTO FROM QUARN_PCP.LOTE_ENTRADA LE WHERE LE.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA)"
         " JOIN QUARN_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
         " WHERE P.TIPO_CLASSIFICACAO = 'CCO'"
         " AND QUARN_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE(R.ID_LOTE_ABATE) IS NOT NULL"},
        {"boneless label whose order deboned quartered quarters",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = "
         "LE.ID_TABELA_PCP"
         " JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO"
         " JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"},
        {"deboned quarter that was received", "SELECT COUNT(*) FROM QUARN_PEC.PESAGEM_DESOSSA PD JOIN"
                                              " QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
                                              " WHERE LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"},
        {"offal label with a weighed slaughter lot on its order's day",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO ="
         " LE.SEQUENCIAL_PRODUTO JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
         " JOIN QUARN_PEC.LOTE_ABATE LA ON LA.DATA = T.DATA_PROGRAMACAO JOIN QUARN_PEC.ORDEM_COMPRA_GADO O"
         " ON O.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO AND O.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
         " WHERE P.TIPO_CLASSIFICACAO = 'MIU' AND EXISTS (SELECT 1 FROM QUARN_PEC.CARCACA_PESAGEM CP"
         " WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)"},
        {"stored traceability code longer than the 20 shown",
         "SELECT COUNT(*) FROM QUARN_PCP.ITEM_TABELA_PCP WHERE LENGTH(RASTREABILIDADE) > 20"},
        {"blank stored traceability code",
         "SELECT COUNT(*) FROM QUARN_PCP.ITEM_TABELA_PCP WHERE RASTREABILIDADE = '   '"},
        {"addressing history", "SELECT COUNT(*) FROM QUARN_PCP.ENDERECAMENTO_CAIXA WHERE DATA_SAIDA IS NULL"},
        {"addressing row without a place", "SELECT COUNT(*) FROM QUARN_PCP.ENDERECAMENTO_CAIXA"
                                           " WHERE ID_ENDERECO_ALMOXARIFADO IS NULL AND ID_CAMARA IS NULL"},
        {"barcode layout with the plant code", "SELECT COUNT(*) FROM QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS"
                                               " WHERE COLUNA_RELACIONADA = 'CODIGO_FABRICA'"},
        {"barcode layout without the plant code",
         "SELECT COUNT(*) FROM QUARN_PCP.PARAMETRO_CODIGO_BARRAS P WHERE NOT EXISTS (SELECT 1 FROM"
         " QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I WHERE I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS"
         " AND I.COLUNA_RELACIONADA = 'CODIGO_FABRICA')"},
        {"company printing its plant code", "SELECT COUNT(*) FROM QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA"
                                            " WHERE IMPRIME_EMPRESA = 1"},
        {"label number printed twice", "SELECT COUNT(*) FROM (SELECT NUMERO_CAIXA FROM QUARN_PCP.LOTE_ENTRADA"
                                       " GROUP BY NUMERO_CAIXA HAVING COUNT(*) > 1) D"},
        {"reversed label sharing its number with a current one",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO E JOIN QUARN_PCP.LOTE_ENTRADA LE"
         " ON LE.NUMERO_CAIXA = E.NUMERO_CAIXA"},
        {"reversed label of a reception", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO"
                                          " WHERE ID_RECEPCAO_PRODUTO IS NOT NULL"},
        {"reversed label of a return", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO"
                                       " WHERE ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL"},
        {"reversed label of production", "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO"
                                         " WHERE ID_MOTIVO_ESTORNO IS NOT NULL"},
        {"reception with a posted entry invoice",
         "SELECT COUNT(*) FROM QUARN_VEN.RECEPCAO_PRODUTO R JOIN QUARN_MAT.NOTA_ENTRADA N"
         " ON N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND N.ID_ENTIDADE = R.ID_ENTIDADE WHERE N.ESCRITURADA = 1"},
        {"reception without any invoice",
         "SELECT COUNT(*) FROM QUARN_VEN.RECEPCAO_PRODUTO R WHERE R.SEQUENCIAL_NOTA_SAIDA IS NULL AND NOT EXISTS"
         " (SELECT 1 FROM QUARN_MAT.NOTA_ENTRADA N WHERE N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND N.ESCRITURADA = "
         "1)"},
        {"reception of a cancelled outgoing invoice",
         "SELECT COUNT(*) FROM QUARN_VEN.RECEPCAO_PRODUTO R JOIN QUARN_VEN.NOTA_SAIDA N"
         " ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA WHERE N.DATA_CANCELAMENTO IS NOT NULL"},
        {"shipped label of an order not invoiced",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.ITEM_PEDIDO_LOTE L"
         " ON L.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE JOIN QUARN_VEN.PEDIDO P"
         " ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO WHERE P.SEQUENCIAL_NOTA_SAIDA IS NULL"},
        {"invoiced label with an electronic invoice",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.ITEM_PEDIDO_LOTE L"
         " ON L.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE JOIN QUARN_VEN.PEDIDO P"
         " ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO JOIN QUARN_VEN.NFE N"
         " ON N.SEQUENCIAL_NOTA_SAIDA = P.SEQUENCIAL_NOTA_SAIDA"},
        {"label in a requisition", "SELECT COUNT(*) FROM QUARN_VEN.REQUISICAO_PRODUTO_ITEM"},
        {"label cancelled in an inventory", "SELECT COUNT(*) FROM QUARN_PCP.INVENTARIO_CANCELADAS"},
        {"disqualified quarter", "SELECT COUNT(*) FROM QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS"},
        {"reclassified label", "SELECT COUNT(*) FROM QUARN_MAT.ITEM_TRANSFORMACAO_LOJA"},
        {"recorded accounting inconsistency", "SELECT COUNT(*) FROM QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO"},
        {"pending accounting inconsistency", "SELECT COUNT(*) FROM QUARN_FIS.INCONSISTENCIA_PENDENTE"},
        {"company not permitted to everyone", "SELECT COUNT(*) FROM QUARN_FIS.EMPRESA E WHERE NOT EXISTS"
                                              " (SELECT 1 FROM QUARN.USUARIO_EMPRESA U WHERE U.USUARIO = '*'"
                                              " AND U.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"},
    };
    for (const auto& [what, sql] : cases) {
        engine::Connection& conn = *c;
        auto cur = conn.run(conn.dialect().render(engine::SqlText(QString::fromUtf8(sql))).sql, {});
        ASSERT_TRUE(cur->fetch()) << what;
        EXPECT_GT(cur->toInt64(0), 0) << what;
    }
}

// Every box of the plant comes out of exactly one transformation step, read from its own rows: its
// live quartering's lot, its offal day, its reception (item or traced origin), its production order.
const char* const kBoxSteps = R"SQL(
WITH CAIXA AS (
       SELECT LE.ID_LOTE_ENTRADA, LE.PESO,
              (SELECT MIN(Q.ID_QUARTEIO) FROM QUARN_PCP.QUARTEIO Q
                WHERE Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND Q.DATA_ESTORNO IS NULL) ID_QUARTEIO,
              CASE WHEN PR.TIPO_CLASSIFICACAO = 'MIU' THEN LE.ID_TABELA_PCP END ID_TABELA_MIUDOS,
              COALESCE(IR.ID_RECEPCAO_PRODUTO, LE.ID_RECEPCAO_ORIGEM) ID_RECEPCAO,
              TP.ID_ORDEM_PRODUCAO
         FROM QUARN_PCP.LOTE_ENTRADA LE
         JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
         LEFT JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO
         LEFT JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = LE.ID_TABELA_PCP),
     ETAPA AS (
       SELECT C.*, CASE WHEN C.ID_QUARTEIO IS NOT NULL THEN 1 WHEN C.ID_TABELA_MIUDOS IS NOT NULL THEN 2
                        WHEN C.ID_RECEPCAO IS NOT NULL THEN 3 WHEN C.ID_ORDEM_PRODUCAO IS NOT NULL THEN 4
                        ELSE 5 END ETAPA
         FROM CAIXA C)
)SQL";

TEST_P(PlantGeneratorTest, everyStepOfAPlantHasAtLeastTheMeatThatCameOutOfIt)
{
    // Each step's boxes (output) against what went into it (input), one row per step.
    struct Step
    {
        const char* what;
        const char* sql; // CHAVE, SAIDA, ENTRADA
    };
    const Step steps[] = {
        {"slaughter lot: its carcasses against its quarters",
         "SELECT RA.ID_LOTE_ABATE CHAVE, SUM(E.PESO) SAIDA,"
         " (SELECT SUM(CP.PESO) FROM QUARN_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = RA.ID_LOTE_ABATE) ENTRADA"
         " FROM ETAPA E JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = E.ID_QUARTEIO"
         " JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
         " WHERE E.ETAPA = 1 GROUP BY RA.ID_LOTE_ABATE"},
        // The plant schedules its orders and slaughters its lots at the start of the day.
        {"offal of a company's day: the day's carcasses against its offal",
         "SELECT TP.CODIGO_EMPRESA CHAVE, SUM(E.PESO) SAIDA,"
         " (SELECT SUM(CP.PESO) FROM QUARN_PEC.CARCACA_PESAGEM CP"
         "    JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = CP.ID_LOTE_ABATE"
         "    JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
         "   WHERE LA.DATA = TP.DATA_PROGRAMACAO AND OC.CODIGO_EMPRESA = TP.CODIGO_EMPRESA) ENTRADA"
         " FROM ETAPA E JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = E.ID_TABELA_MIUDOS"
         " WHERE E.ETAPA = 2 GROUP BY TP.CODIGO_EMPRESA, TP.DATA_PROGRAMACAO"},
        {"reception: its items against its boxes and those traced to it",
         "SELECT E.ID_RECEPCAO CHAVE, SUM(E.PESO) SAIDA,"
         " (SELECT SUM(IR.PESO) FROM QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR"
         "   WHERE IR.ID_RECEPCAO_PRODUTO = E.ID_RECEPCAO) ENTRADA"
         " FROM ETAPA E WHERE E.ETAPA = 3 GROUP BY E.ID_RECEPCAO"},
        {"production order: its deboning weighings against its boxes",
         "SELECT E.ID_ORDEM_PRODUCAO CHAVE, SUM(E.PESO) SAIDA,"
         " (SELECT SUM(PD.PESO) FROM QUARN_PEC.PESAGEM_DESOSSA PD"
         "   WHERE PD.ID_ORDEM_PRODUCAO = E.ID_ORDEM_PRODUCAO) ENTRADA"
         " FROM ETAPA E WHERE E.ETAPA = 4 GROUP BY E.ID_ORDEM_PRODUCAO"},
    };
    // A small plant, whose orders may find no quarter to spare, and a larger one.
    const std::pair<qint64, quint64> plants[] = {{kLabels, 3}, {20000, 8}};
    for (const auto& [labels, seed] : plants) {
        SCOPED_TRACE(labels);
        QE_SCRATCH(scratch, GetParam());
        PlantBuilder::create({scratch.url(), labels, seed, false});
        auto c = open(scratch);
        auto rows = [&](const QString& sql) {
            auto cur = c->run(c->dialect().render(engine::SqlText(QString::fromLatin1(kBoxSteps) + sql)).sql, {});
            QStringList out;
            while (cur->fetch()) {
                QStringList f;
                for (int i = 0; i < cur->columnCount(); ++i)
                    f << (cur->isNull(i) ? QStringLiteral("null") : QString::fromUtf8(cur->utf8(i)));
                out << f.join(u'|');
            }
            return out;
        };
        const QStringList perStep = rows(QStringLiteral("SELECT ETAPA, COUNT(*) FROM ETAPA GROUP BY ETAPA ORDER BY 1"));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ETAPA WHERE ETAPA = 5")), QStringList{"0"})
            << "boxes whose chain cannot be read; boxes per step: " << perStep.join(u' ').toStdString();
        for (const Step& step : steps) {
            const QString each = QString::fromLatin1(step.sql);
            EXPECT_EQ(rows(QStringLiteral("SELECT CHAVE, SAIDA, ENTRADA FROM (%1) S"
                                          " WHERE S.SAIDA > COALESCE(S.ENTRADA, 0) ORDER BY 1")
                               .arg(each)),
                      QStringList())
                << step.what;
            EXPECT_GT(rows(QStringLiteral("SELECT COUNT(*) FROM (%1) S").arg(each)).value(0).toInt(), 1) << step.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PlantGeneratorTest, testing::ValuesIn(kBackends));

struct QcRun
{
    int exitCode;
    QString err;
};

QcRun qcPlant(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(QC_PLANT_PATH), args);
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

TEST(QcPlantCommand, refusesBadInputWithAMessageAndWritesNothing)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
    struct Case
    {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{"create", "--db", "sqlite:" + fresh, "--labels", "0"}, "positive"},
        {{"create", "--db", "sqlite:" + fresh, "--labels", "-5"}, "positive"},
        {{"create", "--db", "sqlite:" + fresh, "--labels", "muitas"}, "positive"},
        {{"create", "--db", "mysql://localhost/plant", "--labels", "10"}, "unknown database URL"},
        {{"create", "--db", fresh, "--labels", "10"}, "unknown database URL"},
    };
    for (const Case& c : cases) {
        const QcRun r = qcPlant(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(fresh)) << "nothing written for " << c.args.join(' ').toStdString();
    }
}

TEST_P(PlantGeneratorTest, anExistingPlantIsKeptUnlessReplaceIsGiven)
{
    QE_SCRATCH(scratch, GetParam());
    ASSERT_EQ(qcPlant({"create", "--db", scratch.url(), "--labels", "500", "--seed", "1", "--quiet"}).exitCode, 0);
    auto c = open(scratch);
    const QString before = fingerprint(*c);

    const QcRun refused = qcPlant({"create", "--db", scratch.url(), "--labels", "800", "--seed", "2"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QLatin1String("not empty"))) << refused.err.toStdString();
    EXPECT_EQ(fingerprint(*c), before);

    c.reset(); // --replace drops the schemas, which a PostgreSQL session of ours would hold up
    ASSERT_EQ(
        qcPlant({"create", "--db", scratch.url(), "--labels", "800", "--seed", "2", "--replace", "--quiet"}).exitCode,
        0);
    c = open(scratch);
    EXPECT_TRUE(fingerprint(*c).startsWith(QLatin1String("800|"))) << fingerprint(*c).toStdString();
}

} // namespace
