#include "RecallSql.h"

#include "LabelListSql.h"

#include <Query.h>

namespace recallsql {

namespace {

// The lot is named by its day, its sequence and the company that bought the cattle: two companies
// number their lots of a day each from 1.
const char* const kLot = R"SQL(
               FROM QUARN_PEC.LOTE_ABATE LA
               JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
)SQL";
const char* const kLotFilter = R"SQL(
              WHERE LA.DATA >= :DATA_INICIO AND LA.DATA < :DATA_FIM AND LA.SEQUENCIA = :SEQUENCIA
                AND OC.CODIGO_EMPRESA = :CODIGO_EMPRESA
)SQL";

// Each link has a rank; a box reached by two links shows the first.
QString lotSeeds()
{
    const QString lot = QString::fromLatin1(kLot).trimmed();
    const QString filter = QString::fromLatin1(kLotFilter).trimmed();
    // Quarters cut from the lot's carcasses; offal of the lot's company scheduled on the lot's day,
    // when the lot had carcasses weighed (offal of a day is not told apart by lot).
    return QStringLiteral("SELECT Q.ID_LOTE_ENTRADA, 1 ORDEM_VINCULO\n              ") + lot +
           QStringLiteral("\n               JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_LOTE_ABATE = LA.ID_LOTE_ABATE\n"
                          "               JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE\n"
                          "              ") +
           filter +
           QStringLiteral("\n             UNION ALL\n"
                          "             SELECT LE.ID_LOTE_ENTRADA, 3\n              ") +
           lot +
           QStringLiteral(
               "\n               JOIN QUARN_PCP.TABELA_PCP TP ON TP.DATA_PROGRAMACAO = LA.DATA\n"
               "                                           AND TP.CODIGO_EMPRESA = OC.CODIGO_EMPRESA\n"
               "               JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_TABELA_PCP = TP.ID_TABELA_PCP\n"
               "               JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
               "              ") +
           filter +
           QStringLiteral("\n                AND PR.TIPO_CLASSIFICACAO = 'MIU'\n"
                          "                AND EXISTS (SELECT 1 FROM QUARN_PEC.CARCACA_PESAGEM CP\n"
                          "                             WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)");
}

const char* const kReceptionSeeds = R"SQL(
SELECT LE.ID_LOTE_ENTRADA, 4 ORDEM_VINCULO
               FROM QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR
               JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO
              WHERE IR.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO
             UNION ALL
             SELECT LE.ID_LOTE_ENTRADA, 5
               FROM QUARN_PCP.LOTE_ENTRADA LE
              WHERE LE.ID_RECEPCAO_ORIGEM = :ID_RECEPCAO
)SQL";

const char* const kOrderSeeds = R"SQL(
SELECT LE.ID_LOTE_ENTRADA, 6 ORDEM_VINCULO
               FROM QUARN_PCP.LOTE_ENTRADA LE
              WHERE LE.ID_TABELA_PCP = :ID_TABELA_PCP
)SQL";

// The boxes of the deboning orders that weighed a box reached so far, except those quartered under
// their own order (a quarter is not made of the meat deboned beside it). The CROSS JOINs keep
// SQLite walking from the few boxes reached to their weighings and orders, instead of from every
// label to the orders; PostgreSQL plans them as the inner joins they are.
const char* const kChain = R"SQL(
       DESOSSA AS (
             SELECT DISTINCT TP.ID_TABELA_PCP
               FROM ORIGEM O
              CROSS JOIN QUARN_PEC.PESAGEM_DESOSSA PD
              CROSS JOIN QUARN_PCP.TABELA_PCP TP
              WHERE PD.ID_LOTE_ENTRADA = O.ID_LOTE_ENTRADA
                AND TP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO),
       VINCULOS AS (
             SELECT V.ID_LOTE_ENTRADA, MIN(V.ORDEM_VINCULO) ORDEM_VINCULO
               FROM (SELECT O.ID_LOTE_ENTRADA, O.ORDEM_VINCULO FROM ORIGEM O
                     UNION ALL
                     SELECT LD.ID_LOTE_ENTRADA, 2
                       FROM DESOSSA D
                      CROSS JOIN QUARN_PCP.LOTE_ENTRADA LD
                      WHERE LD.ID_TABELA_PCP = D.ID_TABELA_PCP
                        AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.QUARTEIO QD
                                         WHERE QD.ID_LOTE_ENTRADA = LD.ID_LOTE_ENTRADA
                                           AND QD.ID_TABELA_PCP = LD.ID_TABELA_PCP)) V
              GROUP BY V.ID_LOTE_ENTRADA)
)SQL";

const char* const kSelect = R"SQL(
SELECT LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA,
       CASE V.ORDEM_VINCULO WHEN 1 THEN 'Carne com Osso' WHEN 2 THEN 'Carne sem Osso' WHEN 3 THEN 'Miúdos'
                            WHEN 4 THEN 'Recepção' WHEN 5 THEN 'Origem Rastreada' ELSE 'Ordem de Produção'
       END VINCULO,
       PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, LE.DATA_PRODUCAO, LE.PESO,
       %1 STATUS,
       %2 SITUACAO_BLOQUEIO,
       CASE WHEN %2 = 1 THEN H.ID_BLOQUEIO_LOTE_ENTRADA END ID_BLOQUEIO_LOTE_ENTRADA,
       AL.NOME ALMOXARIFADO, CA.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO, LE.ID_PALLET,
       PE.SEQUENCIAL_PEDIDO PEDIDO, CL.CODIGO_CLIENTE, COALESCE(CL.NOME_FANTAZIA, CL.RAZAO_SOCIAL) CLIENTE,
       NS.NOTA_SAIDA NOTA_FISCAL
  FROM VINCULOS V
  JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = V.ID_LOTE_ENTRADA
  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  LEFT JOIN QUARN_MAT.CAMARA CA ON CA.ID_CAMARA = LE.ID_CAMARA
  LEFT JOIN QUARN_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = LE.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN QUARN_PEC.PESAGEM_DESOSSA PD
         ON PD.ID_PESAGEM_DESOSSA = (SELECT MIN(P1.ID_PESAGEM_DESOSSA) FROM QUARN_PEC.PESAGEM_DESOSSA P1
                                      WHERE P1.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)
  LEFT JOIN QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
  LEFT JOIN QUARN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE
  LEFT JOIN QUARN_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IPL.SEQUENCIAL_PEDIDO
  LEFT JOIN QUARN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PE.CODIGO_CLIENTE
  LEFT JOIN QUARN_VEN.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = PE.SEQUENCIAL_NOTA_SAIDA
 WHERE AL.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY V.ORDEM_VINCULO, PR.CODIGO_PRODUTO, LE.NUMERO_CAIXA, LE.ID_LOTE_ENTRADA
)SQL";

QString seeds(Source source)
{
    switch (source) {
    case Source::SlaughterLot:
        return lotSeeds();
    case Source::Reception:
        return QString::fromLatin1(kReceptionSeeds).trimmed();
    case Source::ProductionOrder:
        break;
    }
    return QString::fromLatin1(kOrderSeeds).trimmed();
}

} // namespace

QString recallQuery(Source source)
{
    return QStringLiteral("WITH ORIGEM AS (\n             ") + seeds(source) + QStringLiteral("),\n") +
           QString::fromLatin1(kChain).trimmed().prepend(QStringLiteral("       ")) + QStringLiteral("\n") +
           QString::fromUtf8(kSelect).trimmed().arg(labelsql::status(), labelsql::blocked());
}

QString lotKeyQuery()
{
    return QStringLiteral("SELECT MIN(LA.ID_LOTE_ABATE)\n               ") + QString::fromLatin1(kLot).trimmed() +
           QStringLiteral("\n              ") + QString::fromLatin1(kLotFilter).trimmed();
}

QString originText(const Request& r)
{
    switch (r.source) {
    case Source::SlaughterLot:
        return QStringLiteral("Lote de Abate %1-%2")
            .arg(r.dataAbate.toString(QStringLiteral("dd/MM/yyyy")))
            .arg(r.sequencia);
    case Source::Reception:
        return QStringLiteral("Recepção %1").arg(r.recepcao);
    case Source::ProductionOrder:
        break;
    }
    return QStringLiteral("Ordem de Produção %1").arg(r.tabelaPcp);
}

void bindRecall(engine::Query& query, const Request& request)
{
    query.setParam(QStringLiteral("CODIGO_EMPRESA"), request.codigoEmpresa);
    switch (request.source) {
    case Source::SlaughterLot: {
        const QVariant none{QMetaType(QMetaType::QDate)};
        const bool day = request.dataAbate.isValid();
        query.setParam(QStringLiteral("DATA_INICIO"), day ? QVariant(request.dataAbate) : none);
        query.setParam(QStringLiteral("DATA_FIM"), day ? QVariant(request.dataAbate.addDays(1)) : none);
        query.setParam(QStringLiteral("SEQUENCIA"), request.sequencia);
        break;
    }
    case Source::Reception:
        query.setParam(QStringLiteral("ID_RECEPCAO"), request.recepcao);
        break;
    case Source::ProductionOrder:
        query.setParam(QStringLiteral("ID_TABELA_PCP"), request.tabelaPcp);
        break;
    }
}

} // namespace recallsql
