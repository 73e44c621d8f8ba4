/*
 * Builds the SQL column expressions and the FROM clause for label lists, and from them the two
 * label lists of one block record. Each expression is a function-local static string built once on
 * the first call, and several nest others: status() and whileBlocked() embed blocked(), and
 * traceability() embeds sif(false). The expressions use the aliases that joins() defines, so they
 * only work alongside it. recordLabelList() concatenates them into one SELECT filtered on
 * :ID_BLOQUEIO_LOTE_ENTRADA through H.
 */
#include "LabelListSql.h"

namespace labelsql {

const QString& blocked()
{
    // A NULL flag reads as free, so the expression yields only what BLOQUEADO holds, with 0 for
    // NULL.
    static const QString sql = QStringLiteral("COALESCE(LE.BLOQUEADO, 0)");
    return sql;
}

const QString& status()
{
    // arg() fills every %1. Branches are tested top to bottom and the first match wins. Every
    // branch but the last needs the label free, so any blocked label reads Bloqueada, and a free
    // label matching none gets NULL. For example, a free label with EXPEDIDO 1, an order item and
    // LIBERADO_SAIDA NULL reads Expedida. A free, uncancelled label with EXPEDIDO 1, no order item
    // and a reception item falls through to Requisitada.
    static const QString sql =
        QStringLiteral("CASE\n"
                       "                 WHEN %1 = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0\n"
                       "                  AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NULL"
                       " THEN 'Produzida'\n"
                       "                 WHEN %1 = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0\n"
                       "                  AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN 'Recepcionada'\n"
                       "                 WHEN %1 = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL\n"
                       "                  AND COALESCE(LE.LIBERADO_SAIDA, 0) = 0 THEN 'Expedida'\n"
                       "                 WHEN %1 = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL\n"
                       "                  AND COALESCE(LE.LIBERADO_SAIDA, 0) = 1 THEN 'Vendida'\n"
                       "                 WHEN %1 = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0\n"
                       "                  AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL THEN 'Devolvida'\n"
                       "                 WHEN %1 = 0 AND LE.CANCELADO = 1 AND PD.ID_PESAGEM_DESOSSA IS NOT NULL"
                       " THEN 'Consumida Produção'\n"
                       "                 WHEN %1 = 0 AND LE.CANCELADO = 1 THEN 'Cancelada'\n"
                       "                 WHEN %1 = 0 AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN 'Requisitada'\n"
                       "                 WHEN %1 = 1 THEN 'Bloqueada'\n"
                       "               END")
            .arg(blocked());
    return sql;
}

const QString& market()
{
    // Labels with no destination through their sales order read MI.
    static const QString sql = QStringLiteral("COALESCE(DA.SIGLA, 'MI')");
    return sql;
}

const QString& traceability()
{
    // The SIF handed to the formatting function is sif(false), the line's before the company's.
    // Whichever branch is taken, only the first 20 characters are kept.
    static const QString sql =
        QStringLiteral("SUBSTR(CASE\n"
                       "                        WHEN COALESCE(TRIM(IT.RASTREABILIDADE), '') = '' THEN\n"
                       "                          QUARN_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(\n"
                       "                            COALESCE(LP.CODIGO_EMPRESA, AL.CODIGO_EMPRESA), %1,\n"
                       "                            COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO))\n"
                       "                        ELSE QUARN_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE("
                       "AL.CODIGO_EMPRESA,\n"
                       "                                                                                   "
                       "IT.RASTREABILIDADE)\n"
                       "                      END, 1, 20)")
            .arg(sif(false));
    return sql;
}

QString sif(bool labelsOwnFirst)
{
    // labelsOwnFirst puts the label's own CODIGO_SIF ahead of the line's and the company's.
    return labelsOwnFirst ? QStringLiteral("COALESCE(LE.CODIGO_SIF, LP.SIF, E.SIF)")
                          : QStringLiteral("COALESCE(LP.SIF, E.SIF)");
}

QString whileBlocked(const QString& column)
{
    // A free label shows NULL in these columns even when H still has a row for it.
    return QStringLiteral("CASE WHEN %1 = 1 THEN %2 END").arg(blocked(), column);
}

const QString& lineText()
{
    // A label without a line reads SEM LINHA DE PRODUÇÃO; otherwise it reads the line id, a dash
    // and the line's description.
    static const QString sql =
        QStringLiteral("CASE WHEN LE.ID_LINHA_PRODUCAO IS NULL THEN 'SEM LINHA DE PRODUÇÃO'\n"
                       "                    ELSE LE.ID_LINHA_PRODUCAO || ' - ' || LP.DESCRICAO END");
    return sql;
}

const QString& labelCount()
{
    // The window is computed after WHERE, so it counts only rows of the same box within this list.
    // In returnLabels(), that means only the box's blocked labels of the record.
    static const QString sql = QStringLiteral("COUNT(*) OVER (PARTITION BY LE.NUMERO_CAIXA)");
    return sql;
}

const QString& joins()
{
    // PR and AL are inner joins, so a label without a product or warehouse row never appears. The
    // other joins are left joins, whose columns read NULL when no row matches.
    static const QString sql = QStringLiteral(
        "          FROM QUARN_PCP.LOTE_ENTRADA LE\n"
        "          JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
        "          JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO\n"
        "          LEFT JOIN QUARN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = AL.CODIGO_EMPRESA\n"
        "          LEFT JOIN QUARN_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = "
        "LE.ID_ENDERECO_ALMOXARIFADO\n"
        "          LEFT JOIN QUARN_MAT.CAMARA CA ON CA.ID_CAMARA = LE.ID_CAMARA\n"
        "          LEFT JOIN QUARN_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = LE.ID_ORDEM_VENDA\n"
        "          LEFT JOIN QUARN_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE\n"
        "          LEFT JOIN QUARN_PCP.ITEM_TABELA_PCP IT\n"
        "            ON IT.ID_TABELA_PCP = LE.ID_TABELA_PCP AND IT.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
        "          LEFT JOIN QUARN_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = LE.ID_LINHA_PRODUCAO\n"
        "          LEFT JOIN QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA\n"
        "          LEFT JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IP ON IP.ID_ITEM_RECEPCAO_PRODUTO = "
        "LE.ID_ITEM_RECEPCAO_PRODUTO\n"
        "          LEFT JOIN QUARN_VEN.ITEM_LOTE_DEVOLUCAO ID ON ID.ID_ITEM_LOTE_DEVOLUCAO = "
        "LE.ID_ITEM_LOTE_DEVOLUCAO\n"
        "          LEFT JOIN QUARN_VEN.LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = ID.ID_LOTE_DEVOLUCAO\n"
        "          LEFT JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA\n");
    return sql;
}

namespace {

QString recordLabelList(bool forReturn)
{
    // forReturn adds a leading SELECIONADO column set to 0 and keeps only labels still blocked.
    // Both lists keep labels whose H row belongs to the bound record and sort them by product,
    // production date and label id.
    return QStringLiteral("SELECT ") + (forReturn ? QStringLiteral("0 AS SELECIONADO,\n               ") : QString()) +
           QStringLiteral("LE.ID_LOTE_ENTRADA,\n"
                          "               LE.NUMERO_CAIXA,\n"
                          "               LE.ID_PALLET,\n"
                          "               LE.ID_TABELA_PCP,\n"
                          "               LE.ID_ORDEM_VENDA,\n"
                          "               LE.DATA_PRODUCAO,\n"
                          "               LE.DATA_ABATE,\n"
                          "               LE.ID_LINHA_PRODUCAO,\n"
                          "               LE.PESO,\n"
                          "               PR.CODIGO_PRODUTO,\n"
                          "               PR.DESCRICAO AS DESCRICAO_PRODUTO,\n"
                          "               EA.DESCRICAO AS DESCRICAO_ENDERECO,\n"
                          "               CA.DESCRICAO AS DESCRICAO_CAMARA,\n"
                          "               ") +
           market() + QStringLiteral(" AS MERCADO_DESTINO,\n               ") + traceability() +
           QStringLiteral(" AS CODIGO_RASTREABILIDADE,\n               ") + lineText() +
           QStringLiteral(" AS DS_LINHA_PRODUCAO,\n               ") + labelCount() +
           QStringLiteral(" AS QUANTIDADE_ETIQUETA,\n               ") + status() +
           QStringLiteral(" AS STATUS,\n               ") + sif(false) + QStringLiteral(" AS SIF,\n               ") +
           whileBlocked(QStringLiteral("H.DATA_OPERACAO")) + QStringLiteral(" AS DATA_BLOQUEIO,\n               ") +
           whileBlocked(QStringLiteral("H.USUARIO")) + QStringLiteral(" AS USUARIO_BLOQUEIO,\n               ") +
           whileBlocked(QStringLiteral("H.DESCRICAO_SETOR_INDUSTRIA")) +
           QStringLiteral(" AS DESCRICAO_SETOR_INDUSTRIA,\n               ") +
           whileBlocked(QStringLiteral("H.DESCRICAO_MOTIVO_BLOQUEIO")) +
           QStringLiteral(" AS DESCRICAO_MOTIVO_BLOQUEIO,\n               ") + blocked() +
           QStringLiteral(" AS SITUACAO_BLOQUEIO,\n"
                          "               IP.ID_RECEPCAO_PRODUTO,\n"
                          "               LD.ID_BOLETIM_OCORRENCIA_DEV,\n"
                          "               H.ID_HIST_BLOQUEIO_LOTE_ENTRADA,\n"
                          "               H.ID_BLOQUEIO_LOTE_ENTRADA,\n"
                          "               H.NUMERO_DOCUMENTO,\n"
                          "               H.OBSERVACAO_PARECER\n") +
           joins() + QStringLiteral("         WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA\n") +
           (forReturn ? QStringLiteral("           AND ") + blocked() + QStringLiteral(" = 1\n") : QString()) +
           QStringLiteral(" ORDER BY PR.CODIGO_PRODUTO, LE.DATA_PRODUCAO, LE.ID_LOTE_ENTRADA");
}

} // namespace

const QString& recordLabels()
{
    // Built once, on the first call; returnLabels() is the same list for returns, with the
    // selection column and the blocked filter.
    static const QString sql = recordLabelList(false);
    return sql;
}

const QString& returnLabels()
{
    static const QString sql = recordLabelList(true);
    return sql;
}

} // namespace labelsql
