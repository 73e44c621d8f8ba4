/*
 * Builds the returns list and the SQL behind the order and occurrence report fields. statement()
 * joins the return-specific SELECT to recordlist::statementEnd(). prepare hands that statement to
 * recordlist::prepare, then binds the page's own filters. The check statements take bound
 * parameters. The lookup lists write only whole numbers into their text. reportDescription builds
 * the caption shown for a chosen report from one of the report check's rows.
 */
#include "ReturnSearch.h"

#include "RecordListSql.h"

#include <Query.h>

namespace returnsearch {

// The counts and the weight are summed per record first, over the company's return records only,
// so only the labels of those records are read.
const QString& statement()
{
    // The subquery T keeps only this company's records that name a report, under the same
    // P_DATA_BLOQUEIO tag as the outer date block, so one switch turns both on or off. A record
    // with no history rows gets no T row, so COALESCE gives 0 labels and RESULTADO 'Não liberado'.
    // With 5 labels of which 2 have BLOQUEADO = 0 it gives 'Liberado parcial'; 5 of 5 gives
    // 'Liberado Integral'. :CODIGO_EMPRESA appears twice but is one named parameter.
    static const QString sql =
        QStringLiteral(
            "SELECT 0 AS SELECIONADO, B.ID_BLOQUEIO_LOTE_ENTRADA, B.CODIGO_EMPRESA, B.ID_SETOR_INDUSTRIA,\n"
            "       B.ID_MOTIVO_BLOQUEIO, B.ID_BOLETIM_OCORRENCIA_DEV, B.NUMERO_DOCUMENTO, B.OBSERVACAO,\n"
            "       B.USUARIO_BLOQUEIO, B.DATA_BLOQUEIO, B.PARECER_DESBLOQUEIO, B.USUARIO_DESBLOQUEIO,\n"
            "       B.DATA_DESBLOQUEIO, S.CODIGO_SETOR, S.DESCRICAO AS DESCRICAO_SETOR,\n"
            "       M.CODIGO_MOTIVO_BLOQUEIO, M.DESCRICAO AS DESCRICAO_MOTIVO,\n"
            "       CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END AS SITUACAO,\n"
            "       COALESCE(T.QTDE_ETIQUETAS, 0) AS QTDE_ETIQUETAS,\n"
            "       COALESCE(T.QTDE_ETIQUETAS_DESBLOQUEADA, 0) AS QTDE_ETIQUETAS_DESBLOQUEADA,\n"
            "       COALESCE(T.PESO_ETIQUETAS, 0) AS PESO_ETIQUETAS,\n"
            "       BO.CODIGO_CLIENTE, BO.SEQUENCIAL_PEDIDO, BO.SEQUENCIAL_NOTA_ENTRADA, BO.SEQUENCIAL_NOTA_SAIDA,\n"
            "       BO.ID_ARMAZEM_EXPORTACAO, BO.ID_REMESSA_ARMAZENAGEM, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE,\n"
            "       C.RAZAO_SOCIAL AS RAZAO_CLIENTE, C.NOME_FANTAZIA AS NOME_FANTASIA_CLIENTE,\n"
            "       CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 'Pendente de análise' ELSE 'Analisado' END\n"
            "         AS SITUACAO_DESCRICAO,\n"
            "       CASE WHEN COALESCE(T.QTDE_ETIQUETAS_DESBLOQUEADA, 0) = 0 THEN 'Não liberado'\n"
            "            WHEN T.QTDE_ETIQUETAS_DESBLOQUEADA <> T.QTDE_ETIQUETAS THEN 'Liberado parcial'\n"
            "            ELSE 'Liberado Integral' END AS RESULTADO\n"
            "  FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B\n"
            "  JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO\n"
            "  JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA\n"
            "  JOIN QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
            "  JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = BO.CODIGO_CLIENTE\n"
            "  LEFT JOIN QUARN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = BO.SEQUENCIAL_NOTA_ENTRADA\n"
            "  LEFT JOIN (SELECT R.ID_BLOQUEIO_LOTE_ENTRADA,\n"
            "                    COUNT(DISTINCT H.ID_LOTE_ENTRADA) AS QTDE_ETIQUETAS,\n"
            "                    COUNT(DISTINCT CASE WHEN H.BLOQUEADO = 0 THEN H.ID_LOTE_ENTRADA END)\n"
            "                      AS QTDE_ETIQUETAS_DESBLOQUEADA,\n"
            // The weight of the labels blocked under the record, released since or not.
            "                    SUM(CASE WHEN H.BLOQUEADO = 1 THEN L.PESO ELSE 0 END)\n"
            "                      AS PESO_ETIQUETAS\n"
            "               FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA R\n"
            "               JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H\n"
            "                 ON H.ID_BLOQUEIO_LOTE_ENTRADA = R.ID_BLOQUEIO_LOTE_ENTRADA\n"
            "               JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA\n"
            "              WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL\n"
            "                /*P_DATA_BLOQUEIO(I)*/ AND R.DATA_BLOQUEIO >= :DATA_BLOQUEIO_INI\n"
            "                AND R.DATA_BLOQUEIO < :DATA_BLOQUEIO_FIM /*P_DATA_BLOQUEIO(F)*/\n"
            // Grouped by the record's key, so SQLite walks from the records rather than the history.
            "              GROUP BY R.ID_BLOQUEIO_LOTE_ENTRADA) T\n"
            "    ON T.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA\n"
            " WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
            "   AND (COALESCE(:SEQUENCIAL_PEDIDO, 0) = 0 OR BO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n"
            "   AND (COALESCE(:ID_BOLETIM_OCORRENCIA_DEV, 0) = 0\n"
            "        OR B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV)\n"
            "   AND (:SITUACAO = 2 OR CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END = :SITUACAO)\n") +
        recordlist::statementEnd();
    // sql is a function-local static, built on the first call and returned by reference for the
    // rest of the run. Its text keeps whatever documentmatch::condition returned on that call.
    return sql;
}

void prepare(engine::Query& q, const Request& r)
{
    // This goes first because it sets the statement text. The page's own parameters are bound on
    // that text afterwards.
    recordlist::prepare(q, statement(), r.empresa, r.periodo, r.operacao, r.numeroDocumento);
    // A pedido of 0 lets every order through, since the WHERE tests COALESCE(:SEQUENCIAL_PEDIDO,
    // 0) = 0 before comparing the column. A null would pass the same way.
    q.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), r.pedido);
    // The same rule applies here: boletim 0 matches records of any report.
    q.setParam(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), r.boletim);
    q.setParam(QStringLiteral("SITUACAO"), r.situacao);
}

QString orderCheckSql()
{
    // The LEFT JOIN gives an order with no reports one row whose report is null. An order with
    // three reports gives three rows. An unknown order, or one whose client row is missing, gives
    // no row at all because of the inner join on CLIENTE.
    return QStringLiteral(
        "SELECT P.SEQUENCIAL_PEDIDO, BO.ID_BOLETIM_OCORRENCIA_DEV,\n"
        "       'Data Emissão ' || TO_CHAR(P.DATA_EMISSAO, 'DD/MM/YYYY') AS DESCRICAO\n"
        "  FROM QUARN_VEN.PEDIDO P\n"
        "  JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
        "  LEFT JOIN QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
        " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        " ORDER BY BO.ID_BOLETIM_OCORRENCIA_DEV");
}

QString reportCheckSql()
{
    // A report that does not exist gives no row. A null GERA_RECEPCAO_FISICA comes back as 0, so
    // callers can test the column as a number.
    return QStringLiteral("SELECT BO.SEQUENCIAL_PEDIDO, BO.OPERACAO, BO.CODIGO_CLIENTE,\n"
                          "       COALESCE(BO.GERA_RECEPCAO_FISICA, 0) AS GERA_RECEPCAO_FISICA\n"
                          "  FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO\n"
                          " WHERE BO.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV");
}

// The other field's number is one the window formats from a whole number, never typed text.
QString orderLookupSql(qint64 boletim)
{
    // The inner join to the reports lists only orders that have one, once per report. boletim 0
    // leaves out the WHERE entirely. boletim 12 adds " WHERE BO.ID_BOLETIM_OCORRENCIA_DEV = 12".
    // Rows come newest emission first, then by order number.
    return QStringLiteral(
               "SELECT P.SEQUENCIAL_PEDIDO AS \"Pedido\", P.CODIGO_CLIENTE AS \"Cliente\",\n"
               "       C.RAZAO_SOCIAL AS \"Razão Social\", C.NOME_FANTAZIA AS \"Fantasia\"\n"
               "  FROM QUARN_VEN.PEDIDO P\n"
               "  JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
               "  JOIN QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n") +
           (boletim != 0 ? QStringLiteral(" WHERE BO.ID_BOLETIM_OCORRENCIA_DEV = %1\n").arg(boletim) : QString()) +
           QStringLiteral(" ORDER BY P.DATA_EMISSAO DESC, P.SEQUENCIAL_PEDIDO");
}

QString reportLookupSql(qint64 pedido)
{
    // Only reports with GERA_RECEPCAO_FISICA = 1 and at least one LOTE_DEVOLUCAO row appear.
    // EXISTS keeps a report with several lots to a single row. The pedido condition starts with
    // AND because the WHERE is already open.
    return QStringLiteral("SELECT BO.ID_BOLETIM_OCORRENCIA_DEV AS \"Número\", BO.DATA AS \"Data\",\n"
                          "       BO.SEQUENCIAL_PEDIDO AS \"Pedido\", BO.CODIGO_CLIENTE AS \"Cliente\",\n"
                          "       C.RAZAO_SOCIAL AS \"Razão Social\", C.NOME_FANTAZIA AS \"Fantasia\"\n"
                          "  FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO\n"
                          "  JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = BO.CODIGO_CLIENTE\n"
                          " WHERE BO.GERA_RECEPCAO_FISICA = 1\n"
                          "   AND EXISTS (SELECT 1 FROM QUARN_VEN.LOTE_DEVOLUCAO LD\n"
                          "                WHERE LD.ID_BOLETIM_OCORRENCIA_DEV = BO.ID_BOLETIM_OCORRENCIA_DEV)\n") +
           (pedido != 0 ? QStringLiteral("   AND BO.SEQUENCIAL_PEDIDO = %1\n").arg(pedido) : QString()) +
           QStringLiteral(" ORDER BY BO.DATA DESC, BO.ID_BOLETIM_OCORRENCIA_DEV");
}

QString reportDescription(const QVariant& pedido, const QString& operacao)
{
    // A null pedido leaves the number out, giving "Pedido:  - Integral". Any operacao other than
    // exactly "I", including empty or lowercase "i", gives "Parcial". Pedido 42 with "I" gives
    // "Pedido: 42 - Integral".
    return QStringLiteral("Pedido: ") + (pedido.isNull() ? QString() : QString::number(pedido.toLongLong())) +
           QStringLiteral(" - ") +
           (operacao == QLatin1String("I") ? QStringLiteral("Integral") : QStringLiteral("Parcial"));
}

} // namespace returnsearch
