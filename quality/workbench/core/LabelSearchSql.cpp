#include "LabelSearchSql.h"

#include "LabelListSql.h"

namespace labelsearch {

namespace {

// The optional blocks' statement; the shared label columns come from labelsql.
QString text()
{
    const QString b = labelsql::blocked();
    return QStringLiteral("SELECT TMP.*\n"
                          "  FROM (SELECT :selecionar AS SELECIONADO,\n"
                          "               LE.ID_LOTE_ENTRADA,\n"
                          "               PR.CODIGO_PRODUTO,\n"
                          "               PR.DESCRICAO AS DESCRICAO_PRODUTO,\n"
                          "               LE.NUMERO_CAIXA,\n"
                          "               EA.DESCRICAO AS DESCRICAO_ENDERECO,\n"
                          "               CA.DESCRICAO AS DESCRICAO_CAMARA,\n"
                          "               LE.ID_PALLET,\n"
                          "               LE.ID_TABELA_PCP,\n"
                          "               LE.ID_ORDEM_VENDA,\n"
                          "               ") +
           labelsql::market() +
           QStringLiteral(" AS MERCADO_DESTINO,\n"
                          "               LE.DATA_PRODUCAO,\n"
                          "               ") +
           labelsql::status() +
           QStringLiteral(" AS STATUS,\n"
                          "               LE.DATA_ABATE,\n"
                          "               ") +
           labelsql::traceability() +
           QStringLiteral(" AS CODIGO_RASTREABILIDADE,\n"
                          "               ") +
           labelsql::sif(true) +
           QStringLiteral(" AS SIF,\n"
                          "               ") +
           labelsql::whileBlocked(QStringLiteral("H.DATA_OPERACAO")) +
           QStringLiteral(" AS DATA_BLOQUEIO,\n"
                          "               ") +
           labelsql::whileBlocked(QStringLiteral("H.USUARIO")) +
           QStringLiteral(" AS USUARIO_BLOQUEIO,\n"
                          "               ") +
           labelsql::whileBlocked(QStringLiteral("H.DESCRICAO_SETOR_INDUSTRIA")) +
           QStringLiteral(" AS DESCRICAO_SETOR_INDUSTRIA,\n"
                          "               ") +
           labelsql::whileBlocked(QStringLiteral("H.DESCRICAO_MOTIVO_BLOQUEIO")) +
           QStringLiteral(" AS DESCRICAO_MOTIVO_BLOQUEIO,\n"
                          "               IP.ID_RECEPCAO_PRODUTO,\n"
                          "               LD.ID_BOLETIM_OCORRENCIA_DEV,\n"
                          "               LE.ID_LINHA_PRODUCAO,\n"
                          "               ") +
           labelsql::lineText() +
           QStringLiteral(" AS DS_LINHA_PRODUCAO,\n"
                          "               ") +
           labelsql::labelCount() +
           QStringLiteral(" AS QUANTIDADE_ETIQUETA,\n"
                          "               LE.PESO,\n"
                          "               ") +
           b +
           QStringLiteral(" AS SITUACAO_BLOQUEIO,\n"
                          "               H.ID_HIST_BLOQUEIO_LOTE_ENTRADA,\n"
                          "               H.ID_BLOQUEIO_LOTE_ENTRADA,\n"
                          "               ") +
           labelsql::whileBlocked(QStringLiteral("H.NUMERO_DOCUMENTO")) +
           QStringLiteral(" AS NUMERO_DOCUMENTO,\n"
                          "               H.OBSERVACAO_PARECER,\n"
                          "               LE.ID_RECEPCAO_ORIGEM,\n"
                          "               LE.ID_RASTREIO_ORIGEM,\n"
                          "               IR.DOCUMENTO AS DOCUMENTO_ORIGEM,\n"
                          "               IR.LOTE AS LOTE_ORIGEM,\n"
                          "               IR.SIF AS SIF_ORIGEM\n") +
           labelsql::joins() +
           QStringLiteral(
               "          LEFT JOIN QUARN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = LE.ID_RECEPCAO_ORIGEM\n"
               "          LEFT JOIN QUARN_PCP.RECEPCAO_ITEM_RASTREADO IR ON IR.ID_RECEPCAO_ITEM_RASTREADO = "
               "LE.ID_RASTREIO_ORIGEM\n"
               // With return blocking on, a label held by its own return's block belongs to the returns tab.
               "         WHERE ((:ATIVA_BLOQUEIO_DEVOLUCAO = 1\n"
               "                 AND NOT EXISTS (SELECT 1\n"
               "                                   FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA BL\n"
               "                                   JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA HB\n"
               "                                     ON HB.ID_HIST_BLOQUEIO_LOTE_ENTRADA = "
               "H.ID_HIST_BLOQUEIO_LOTE_ENTRADA\n"
               "                                  WHERE BL.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA\n"
               "                                    AND BL.ID_BOLETIM_OCORRENCIA_DEV = LD.ID_BOLETIM_OCORRENCIA_DEV\n"
               "                                    AND HB.BLOQUEADO = 1))\n"
               "                OR :ATIVA_BLOQUEIO_DEVOLUCAO = 0)\n"
               "           AND (%1 = :BLOQUEADO OR :BLOQUEADO = 2)\n"
               "           /*P_EMPRESA(I)*/ AND AL.CODIGO_EMPRESA = :CODIGO_EMPRESA /*P_EMPRESA(F)*/\n"
               "           /*P_ALMOXARIFADO(I)*/ AND LE.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO "
               "/*P_ALMOXARIFADO(F)*/\n"
               "           /*P_LINHA_PRODUCAO(I)*/ AND LE.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO "
               "/*P_LINHA_PRODUCAO(F)*/\n"
               "           /*P_SEM_LINHA_PRODUCAO(I)*/ AND LE.ID_LINHA_PRODUCAO IS NULL /*P_SEM_LINHA_PRODUCAO(F)*/\n"
               // Day ranges arrive as half-open instants: [first day 00:00, day after the last 00:00).
               "           /*P_DATA_BLOQUEIO(I)*/ AND H.DATA_OPERACAO >= :DATA_BLOQUEIO_INI\n"
               "           AND H.DATA_OPERACAO < :DATA_BLOQUEIO_FIM AND %1 = 1 /*P_DATA_BLOQUEIO(F)*/\n"
               "           /*P_DATA_PRODUCAO(I)*/ AND LE.DATA_PRODUCAO >= :DATA_PRODUCAO_INI\n"
               "           AND LE.DATA_PRODUCAO < :DATA_PRODUCAO_FIM /*P_DATA_PRODUCAO(F)*/\n"
               "           /*P_DATA_ABATE(I)*/ AND LE.DATA_ABATE >= :DATA_ABATE_INI\n"
               "           AND LE.DATA_ABATE < :DATA_ABATE_FIM /*P_DATA_ABATE(F)*/\n"
               "           /*P_CAMARA(I)*/ AND LE.ID_CAMARA = :ID_CAMARA /*P_CAMARA(F)*/\n"
               "           /*P_ENDERECO(I)*/ AND LE.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO "
               "/*P_ENDERECO(F)*/\n"
               "           /*P_PALLET(I)*/ AND LE.ID_PALLET = :ID_PALLET /*P_PALLET(F)*/\n"
               "           /*P_ORDEM_PRODUCAO(I)*/ AND LE.ID_TABELA_PCP = :ID_TABELA_PCP /*P_ORDEM_PRODUCAO(F)*/\n"
               "           /*P_ORDEM_VENDA(I)*/ AND LE.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*P_ORDEM_VENDA(F)*/\n"
               "           /*P_DESTINO(I)*/ AND DA.ID_DESTINO_ABATE = :ID_DESTINO_ABATE /*P_DESTINO(F)*/\n"
               "           /*P_PRODUTO(I)*/ AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO /*P_PRODUTO(F)*/\n"
               "           /*P_ETIQUETA(I)*/ AND LE.NUMERO_CAIXA = :NUMERO_CAIXA /*P_ETIQUETA(F)*/\n"
               "           /*P_RECEPCAO(I)*/ AND IP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO /*P_RECEPCAO(F)*/\n"
               "           /*P_BO(I)*/ AND LD.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV /*P_BO(F)*/\n"
               "           /*P_ETIQUETAS_ATIVAS(I)*/ AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0\n"
               "           AND PD.ID_PESAGEM_DESOSSA IS NULL /*P_ETIQUETAS_ATIVAS(F)*/\n"
               "           /*P_ORDEM_RECEBIMENTO(I)*/ AND LE.ID_RECEPCAO_ORIGEM = :ID_RECEPCAO_ORIGEM "
               "/*P_ORDEM_RECEBIMENTO(F)*/\n"
               "           /*P_ID_RASTREIO_ORIGEM(I)*/ AND LE.ID_RASTREIO_ORIGEM = :ID_RASTREIO_ORIGEM "
               "/*P_ID_RASTREIO_ORIGEM(F)*/\n"
               "           /*P_DOCUMENTO_ORIGEM(I)*/ AND IR.DOCUMENTO = :DOCUMENTO_ORIGEM /*P_DOCUMENTO_ORIGEM(F)*/\n"
               "           /*P_LOTE_ORIGEM(I)*/ AND IR.LOTE = :LOTE_ORIGEM /*P_LOTE_ORIGEM(F)*/\n"
               "           /*P_SIF_ORIGEM(I)*/ AND IR.SIF = :SIF_ORIGEM /*P_SIF_ORIGEM(F)*/\n"
               "       ) TMP\n"
               " WHERE 1 = 1\n"
               "   /*P_RASTREABILIDADE(I)*/ AND TMP.CODIGO_RASTREABILIDADE = :RASTREABILIDADE "
               "/*P_RASTREABILIDADE(F)*/\n"
               "   /*P_SIF(I)*/ AND TMP.SIF = :SIF /*P_SIF(F)*/\n"
               " ORDER BY TMP.CODIGO_PRODUTO, TMP.DATA_PRODUCAO, TMP.ID_LOTE_ENTRADA")
               .arg(b);
}

} // namespace

const QString& statement()
{
    static const QString sql = text();
    return sql;
}

const QStringList& blockTags()
{
    static const QStringList tags{
        QStringLiteral("P_EMPRESA"),
        QStringLiteral("P_ALMOXARIFADO"),
        QStringLiteral("P_LINHA_PRODUCAO"),
        QStringLiteral("P_SEM_LINHA_PRODUCAO"),
        QStringLiteral("P_DATA_BLOQUEIO"),
        QStringLiteral("P_DATA_PRODUCAO"),
        QStringLiteral("P_DATA_ABATE"),
        QStringLiteral("P_CAMARA"),
        QStringLiteral("P_ENDERECO"),
        QStringLiteral("P_PALLET"),
        QStringLiteral("P_ORDEM_PRODUCAO"),
        QStringLiteral("P_ORDEM_VENDA"),
        QStringLiteral("P_DESTINO"),
        QStringLiteral("P_PRODUTO"),
        QStringLiteral("P_ETIQUETA"),
        QStringLiteral("P_RECEPCAO"),
        QStringLiteral("P_BO"),
        QStringLiteral("P_ETIQUETAS_ATIVAS"),
        QStringLiteral("P_ORDEM_RECEBIMENTO"),
        QStringLiteral("P_ID_RASTREIO_ORIGEM"),
        QStringLiteral("P_DOCUMENTO_ORIGEM"),
        QStringLiteral("P_LOTE_ORIGEM"),
        QStringLiteral("P_SIF_ORIGEM"),
        QStringLiteral("P_RASTREABILIDADE"),
        QStringLiteral("P_SIF"),
    };
    return tags;
}

} // namespace labelsearch
