#include "TraceabilitySql.h"

#include <Query.h>

#include <cmath>

namespace tracesql {

namespace {

// Received quarters: every deboning weighing of the label's production order whose input label came
// in on a reception item. One traced record of the item with a SIF names it; several never
// multiply the weight.
const char* const kReceived = R"SQL(
SELECT R.DATA_ABATE, R.LOTE_RECEPCAO, R.PROCEDENCIA, SUM(R.PESO) PESO
  FROM (SELECT LI.DATA_ABATE, RP.ID_RECEPCAO_PRODUTO LOTE_RECEPCAO,
               EN.ID_ENTIDADE || ' - ' || EN.NOME ||
               COALESCE(' - SIF: ' || (SELECT MAX(NULLIF(TRIM(RIR.SIF), ''))
                                         FROM QUARN_PCP.RECEPCAO_ITEM_RASTREADO RIR
                                        WHERE RIR.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO), '')
                 PROCEDENCIA,
               PD.PESO
          FROM QUARN_PCP.LOTE_ENTRADA LE
          JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = LE.ID_TABELA_PCP
          JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = TP.ID_ORDEM_PRODUCAO
          JOIN QUARN_PCP.LOTE_ENTRADA LI ON LI.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
          JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LI.ID_ITEM_RECEPCAO_PRODUTO
          JOIN QUARN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO
          JOIN QUARN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = RP.ID_ENTIDADE
         WHERE LE.ID_LOTE_ENTRADA = :id_lote_entrada) R
 GROUP BY R.DATA_ABATE, R.LOTE_RECEPCAO, R.PROCEDENCIA
)SQL";

// Bone-in: the label's own quartering (rows of its production order carrying it), weighed at its
// deboning when it was deboned.
const char* const kBoneIn = R"SQL(
                SELECT RA.ID_LOTE_ABATE, COALESCE(PDL.PESO, Q.PESO) PESO
                  FROM QUARN_PCP.LOTE_ENTRADA LE
                  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                  JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
                                           AND Q.ID_TABELA_PCP = LE.ID_TABELA_PCP
                  JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                  LEFT JOIN QUARN_PEC.PESAGEM_DESOSSA PDL ON PDL.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
                 WHERE LE.ID_LOTE_ENTRADA = :id_lote_entrada
                   AND PR.TIPO_CLASSIFICACAO = 'CCO'
)SQL";

// Boneless, day level: the quartered inputs weighed under the production orders of the labels printed
// on the day without quartering of their own. The orders are a set, so a weighing counts once however
// many of the day's labels its order printed. Left out for a label without quartering of its own whose
// order has a deboning chain to a slaughter lot of its own.
const char* const kBoneless = R"SQL(
                SELECT RA.ID_LOTE_ABATE, COALESCE(PD.PESO, Q.PESO) PESO
                  FROM QUARN_PEC.PESAGEM_DESOSSA PD
                  JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
                  JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                 WHERE PD.ID_ORDEM_PRODUCAO IN
                       (SELECT TD.ID_ORDEM_PRODUCAO
                          FROM QUARN_PCP.LOTE_ENTRADA LD
                          JOIN QUARN_PCP.TABELA_PCP TD ON TD.ID_TABELA_PCP = LD.ID_TABELA_PCP
                         WHERE LD.DATA_IMPRESSA >= :data_abate AND LD.DATA_IMPRESSA < :data_abate_fim
                           AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.QUARTEIO QD
                                            WHERE QD.ID_LOTE_ENTRADA = LD.ID_LOTE_ENTRADA
                                              AND QD.ID_TABELA_PCP = LD.ID_TABELA_PCP))
                   AND (EXISTS (SELECT 1 FROM QUARN_PCP.LOTE_ENTRADA L0
                                  JOIN QUARN_PCP.QUARTEIO Q0 ON Q0.ID_LOTE_ENTRADA = L0.ID_LOTE_ENTRADA
                                                            AND Q0.ID_TABELA_PCP = L0.ID_TABELA_PCP
                                 WHERE L0.ID_LOTE_ENTRADA = :id_lote_entrada)
                        OR NOT EXISTS (SELECT 1 FROM QUARN_PCP.LOTE_ENTRADA L1
                                         JOIN QUARN_PCP.TABELA_PCP T1 ON T1.ID_TABELA_PCP = L1.ID_TABELA_PCP
                                         JOIN QUARN_PEC.PESAGEM_DESOSSA P1 ON P1.ID_ORDEM_PRODUCAO = T1.ID_ORDEM_PRODUCAO
                                         JOIN QUARN_PCP.QUARTEIO Q1 ON Q1.ID_LOTE_ENTRADA = P1.ID_LOTE_ENTRADA
                                         JOIN QUARN_PEC.REGISTRO_ABATE R1 ON R1.ID_REGISTRO_ABATE = Q1.ID_REGISTRO_ABATE
                                         JOIN QUARN_PEC.LOTE_ABATE A1 ON A1.ID_LOTE_ABATE = R1.ID_LOTE_ABATE
                                        WHERE L1.ID_LOTE_ENTRADA = :id_lote_entrada))
)SQL";

// Offal: each slaughter lot of the order's company on the order's scheduled day that had carcasses
// weighed carries the label's whole weight; offal of one day is not split by lot.
const char* const kOffal = R"SQL(
                SELECT LA.ID_LOTE_ABATE, LE.PESO
                  FROM QUARN_PCP.LOTE_ENTRADA LE
                  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                  JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = LE.ID_TABELA_PCP
                  JOIN QUARN_PEC.LOTE_ABATE LA ON LA.DATA = TP.DATA_PROGRAMACAO
                  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                 WHERE LE.ID_LOTE_ENTRADA = :id_lote_entrada
                   AND PR.TIPO_CLASSIFICACAO = 'MIU'
                   AND OC.CODIGO_EMPRESA = TP.CODIGO_EMPRESA
                   AND EXISTS (SELECT 1 FROM QUARN_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)
)SQL";

// The slaughter sources summed per lot first, so the farm and town are looked up once a lot.
const char* const kSlaughter = R"SQL(
SELECT S.DATA_ABATE, S.LOTE_RECEPCAO, S.PROCEDENCIA, SUM(S.PESO) PESO
  FROM (SELECT LA.DATA DATA_ABATE, LA.SEQUENCIA LOTE_RECEPCAO,
               QUARN_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE(LA.ID_LOTE_ABATE) PROCEDENCIA, O.PESO
          FROM (SELECT F.ID_LOTE_ABATE, SUM(F.PESO) PESO
                  FROM (%1
                        UNION ALL
                        %2
                        UNION ALL
                        %3) F
                 GROUP BY F.ID_LOTE_ABATE) O
          JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = O.ID_LOTE_ABATE) S
 GROUP BY S.DATA_ABATE, S.LOTE_RECEPCAO, S.PROCEDENCIA
)SQL";

QString trimmed(const char* sql)
{
    return QString::fromUtf8(sql).trimmed();
}

} // namespace

QString traceabilityQuery()
{
    static const QString sql = trimmed(kReceived) + QStringLiteral("\nUNION ALL\n") +
                               trimmed(kSlaughter).arg(trimmed(kBoneIn), trimmed(kBoneless), trimmed(kOffal)) +
                               QStringLiteral("\nORDER BY 1, 2, 3");
    return sql;
}

void bindTraceability(engine::Query& query, double idLoteEntrada, const QDateTime& dataAbate)
{
    query.setParam(QStringLiteral("id_lote_entrada"), labelId(idLoteEntrada));
    const QDate day = dataAbate.date();
    const QVariant none{QMetaType(QMetaType::QDate)};
    query.setParam(QStringLiteral("data_abate"), day.isValid() ? QVariant(day) : none);
    query.setParam(QStringLiteral("data_abate_fim"), day.isValid() ? QVariant(day.addDays(1)) : none);
}

QString addressingQuery()
{
    // Without an address of its own a row shows where the box is now; without a chamber of its own,
    // the chamber of its address.
    static const QString sql = trimmed(R"SQL(
SELECT EC.DATA DATA_ENTRADA, EC.DATA_SAIDA,
       COALESCE(CA.DESCRICAO, CE.DESCRICAO) DESCRICAO_CAMARA,
       COALESCE(EA.DESCRICAO, EL.DESCRICAO) DESCRICAO_ENDERECO,
       EC.USUARIO
  FROM QUARN_PCP.ENDERECAMENTO_CAIXA EC
  JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = EC.ID_LOTE_ENTRADA
  LEFT JOIN QUARN_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = EC.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN QUARN_MAT.ENDERECO_ALMOXARIFADO EL ON EL.ID_ENDERECO_ALMOXARIFADO = LE.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN QUARN_MAT.CAMARA CA ON CA.ID_CAMARA = EC.ID_CAMARA
  LEFT JOIN QUARN_MAT.CAMARA CE ON CE.ID_CAMARA = EA.ID_CAMARA
 WHERE EC.ID_LOTE_ENTRADA = :id_lote_entrada
 ORDER BY EC.DATA, EC.ID_ENDERECAMENTO_CAIXA
)SQL");
    return sql;
}

QVariant labelId(const QVariant& id)
{
    if (id.typeId() == QMetaType::Double || id.typeId() == QMetaType::Float) {
        const double v = id.toDouble();
        if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
            return QVariant(qint64(v));
    }
    return id;
}

} // namespace tracesql
