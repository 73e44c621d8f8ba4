/*
 * Generates both label-list statements from one column table: the whole list, and a variant capped
 * at firstRows rows. Both share the joins and tagged optional blocks of fromAndFilters() and the
 * outer filters and ordering. The texts are built once into function-local statics. blockTags()
 * lists every tag, so callers can switch all blocks off before turning the filled ones on.
 */
#include "LabelSearchSql.h"

#include "LabelListSql.h"

#include <QVector>

namespace labelsearch {

namespace {

// One select item: its SQL expression and the output name, held as a pointer to a string literal.
struct Column
{
    QString expression;
    const char* name;
};

// The label list's columns in the order the grid and its exports know them.
const QVector<Column>& columns()
{
    // This order fixes the column order of both statements; SELECIONADO takes its value from the
    // bound :selecionar parameter.
    static const QVector<Column> list{
        {QStringLiteral(":selecionar"), "SELECIONADO"},
        {QStringLiteral("LE.ID_LOTE_ENTRADA"), "ID_LOTE_ENTRADA"},
        {QStringLiteral("PR.CODIGO_PRODUTO"), "CODIGO_PRODUTO"},
        {QStringLiteral("PR.DESCRICAO"), "DESCRICAO_PRODUTO"},
        {QStringLiteral("LE.NUMERO_CAIXA"), "NUMERO_CAIXA"},
        {QStringLiteral("EA.DESCRICAO"), "DESCRICAO_ENDERECO"},
        {QStringLiteral("CA.DESCRICAO"), "DESCRICAO_CAMARA"},
        {QStringLiteral("LE.ID_PALLET"), "ID_PALLET"},
        {QStringLiteral("LE.ID_TABELA_PCP"), "ID_TABELA_PCP"},
        {QStringLiteral("LE.ID_ORDEM_VENDA"), "ID_ORDEM_VENDA"},
        {labelsql::market(), "MERCADO_DESTINO"},
        {QStringLiteral("LE.DATA_PRODUCAO"), "DATA_PRODUCAO"},
        {labelsql::status(), "STATUS"},
        {QStringLiteral("LE.DATA_ABATE"), "DATA_ABATE"},
        {labelsql::traceability(), "CODIGO_RASTREABILIDADE"},
        {labelsql::sif(true), "SIF"},
        {labelsql::whileBlocked(QStringLiteral("H.DATA_OPERACAO")), "DATA_BLOQUEIO"},
        {labelsql::whileBlocked(QStringLiteral("H.USUARIO")), "USUARIO_BLOQUEIO"},
        {labelsql::whileBlocked(QStringLiteral("H.DESCRICAO_SETOR_INDUSTRIA")), "DESCRICAO_SETOR_INDUSTRIA"},
        {labelsql::whileBlocked(QStringLiteral("H.DESCRICAO_MOTIVO_BLOQUEIO")), "DESCRICAO_MOTIVO_BLOQUEIO"},
        {QStringLiteral("IP.ID_RECEPCAO_PRODUTO"), "ID_RECEPCAO_PRODUTO"},
        {QStringLiteral("LD.ID_BOLETIM_OCORRENCIA_DEV"), "ID_BOLETIM_OCORRENCIA_DEV"},
        {QStringLiteral("LE.ID_LINHA_PRODUCAO"), "ID_LINHA_PRODUCAO"},
        {labelsql::lineText(), "DS_LINHA_PRODUCAO"},
        {labelsql::labelCount(), "QUANTIDADE_ETIQUETA"},
        {QStringLiteral("LE.PESO"), "PESO"},
        {labelsql::blocked(), "SITUACAO_BLOQUEIO"},
        {QStringLiteral("H.ID_HIST_BLOQUEIO_LOTE_ENTRADA"), "ID_HIST_BLOQUEIO_LOTE_ENTRADA"},
        {QStringLiteral("H.ID_BLOQUEIO_LOTE_ENTRADA"), "ID_BLOQUEIO_LOTE_ENTRADA"},
        {labelsql::whileBlocked(QStringLiteral("H.NUMERO_DOCUMENTO")), "NUMERO_DOCUMENTO"},
        {QStringLiteral("H.OBSERVACAO_PARECER"), "OBSERVACAO_PARECER"},
        {QStringLiteral("LE.ID_RECEPCAO_ORIGEM"), "ID_RECEPCAO_ORIGEM"},
        {QStringLiteral("LE.ID_RASTREIO_ORIGEM"), "ID_RASTREIO_ORIGEM"},
        {QStringLiteral("IR.DOCUMENTO"), "DOCUMENTO_ORIGEM"},
        {QStringLiteral("IR.LOTE"), "LOTE_ORIGEM"},
        {QStringLiteral("IR.SIF"), "SIF_ORIGEM"},
    };
    return list;
}

bool isLabelCount(const Column& c)
{
    // The label count is the one column the first-rows statement computes differently, so it is
    // picked out by name.
    return qstrcmp(c.name, "QUANTIDADE_ETIQUETA") == 0;
}

QString selectList(const QVector<Column>& list, bool withLabelCount)
{
    QStringList items;
    for (const Column& c : list) {
        if (!withLabelCount && isLabelCount(c))
            continue;
        const QString name = QString::fromLatin1(c.name);
        // An expression already ending in ".NAME" stays bare, and any other gets an alias.
        // Example: LE.PESO stays as it is, while PR.DESCRICAO becomes PR.DESCRICAO AS
        // DESCRICAO_PRODUTO.
        items << (c.expression.endsWith(u'.' + name) ? c.expression : c.expression + QStringLiteral(" AS ") + name);
    }
    return items.join(QStringLiteral(",\n               "));
}

// The rows of the search before the outer filters: joins and the optional blocks.
QString fromAndFilters()
{
    // The blocked expression replaces %1 in two places: the situation filter, where BLOQUEADO 2
    // shows every label, and the block-date block, where only currently blocked labels are listed.
    const QString b = labelsql::blocked();
    return labelsql::joins() +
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
               "           /*P_SIF_ORIGEM(I)*/ AND IR.SIF = :SIF_ORIGEM /*P_SIF_ORIGEM(F)*/\n")
               .arg(b);
}

// Filters on computed columns apply to the finished rows, after the per-box count.
const QString& outerFiltersAndOrder()
{
    // These filters reference TMP's columns by alias, which an inner WHERE cannot do with the
    // computed traceability and SIF expressions.
    static const QString sql = QStringLiteral(
        " WHERE 1 = 1\n"
        "   /*P_RASTREABILIDADE(I)*/ AND TMP.CODIGO_RASTREABILIDADE = :RASTREABILIDADE /*P_RASTREABILIDADE(F)*/\n"
        "   /*P_SIF(I)*/ AND TMP.SIF = :SIF /*P_SIF(F)*/\n"
        " ORDER BY TMP.CODIGO_PRODUTO, TMP.DATA_PRODUCAO, TMP.ID_LOTE_ENTRADA");
    return sql;
}

QString wholeText()
{
    // The inner select computes every column, including the per-box count; the outer query filters
    // and orders its rows by alias.
    return QStringLiteral("SELECT TMP.*\n  FROM (SELECT ") + selectList(columns(), true) + u'\n' + fromAndFilters() +
           QStringLiteral("       ) TMP\n") + outerFiltersAndOrder();
}

// The same rows with each box's count taken per row over the search's own rows: no step needs the
// whole result before the first row, so the server can read the labels in the list's order through
// an index and stop after the first page.
QString firstRowsText()
{
    // S leaves out the label count, and this list rebuilds every column in columns() order, so
    // both statements return the same columns in the same order.
    QStringList outer;
    for (const Column& c : columns()) {
        const QString name = QString::fromLatin1(c.name);
        // Other columns pass through by name. The count becomes a subquery over S that counts the
        // rows with the same box number: a box on three rows of S gives 3 on each.
        outer << (isLabelCount(c) ? QStringLiteral("(SELECT COUNT(*) FROM S C WHERE C.NUMERO_CAIXA = S.NUMERO_CAIXA) "
                                                   "AS QUANTIDADE_ETIQUETA")
                                  : QStringLiteral("S.") + name);
    }
    // NOT MATERIALIZED lets the server inline S into both the outer select and the count instead
    // of computing it whole first; the final sort ends on the box id, so equal product and date
    // rows are cut the same way by LIMIT.
    return QStringLiteral("WITH S AS NOT MATERIALIZED (SELECT ") + selectList(columns(), false) + u'\n' +
           fromAndFilters() + QStringLiteral("       )\nSELECT TMP.*\n  FROM (SELECT ") +
           outer.join(QStringLiteral(",\n               ")) + QStringLiteral("\n          FROM S) TMP\n") +
           outerFiltersAndOrder() + QStringLiteral("\n LIMIT %1").arg(firstRows);
}

} // namespace

const QString& statement()
{
    // Built on the first call and kept, since the text never changes at run time.
    static const QString sql = wholeText();
    return sql;
}

const QString& firstRowsStatement()
{
    static const QString sql = firstRowsText();
    return sql;
}

const QStringList& blockTags()
{
    // Lists the 23 tags of fromAndFilters() and the 2 of outerFiltersAndOrder(), the full set that
    // allBlocksOff switches off.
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
