/*
 * Builds the SQL text of the label inquiry's two statements. labelQuery unions one SELECT over
 * current labels with one over reversed labels, adds the slaughter destination's acronym, and
 * sorts the result. historyQuery works from a list of Card values. cards() describes each kind of
 * history event as SQL expressions plus the joins it needs, and branch() turns each Card into a
 * SELECT over the ETQ common table in kLabels. historyQuery then unions those SELECTs, merges
 * identical rows and numbers them. The small helpers s, n, lit, pair and labelled build the
 * null-safe concatenations that every card line uses.
 */
#include "LabelInquirySql.h"

#include <QStringList>

namespace inquirysql {

namespace {

// Oracle drops a null operand of ||; PostgreSQL and SQLite null the whole text. Every part of
// a card line goes through one of these so a missing value only leaves its part empty.
QString s(const char* column)
{
    // The column text is inserted verbatim, so an expression works as well as a column. For
    // example, s("H.USUARIO") gives COALESCE(H.USUARIO, '').
    return QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(column));
}

QString n(const char* column)
{
    // The value is cast to text before the COALESCE, so numbers and dates become text operands of
    // ||. A null value becomes '' and never nulls the line.
    return QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(40)), '')").arg(QLatin1String(column));
}

QString lit(const char* text)
{
    // The text is quoted without doubling any apostrophe inside it, so it must contain none; every
    // caller passes fixed text. fromUtf8 keeps accented prefixes such as "Usuário: " intact.
    return u'\'' + QString::fromUtf8(text) + u'\'';
}

// "code - name" of a warehouse, chamber, reason and the like.
QString pair(const char* prefix, const char* code, const char* name, const char* separator = " - ")
{
    // Here is a worked case: pair("Almoxarifado: ", "E.CODIGO_ALMOXARIFADO", "A.NOME") with code 3
    // and a null name reads "Almoxarifado: 3 - ". The two exclusion cards pass "-" as the
    // separator.
    return lit(prefix) + QStringLiteral(" || ") + n(code) + QStringLiteral(" || ") + lit(separator) +
           QStringLiteral(" || ") + s(name);
}

QString labelled(const char* prefix, const QString& value)
{
    // The value is appended as given, so the caller must already have made it null-safe with s, n
    // or its own COALESCE. Otherwise a null would blank the whole line on PostgreSQL and SQLite.
    return lit(prefix) + QStringLiteral(" || ") + value;
}

// The labels of the number, current and reversed, each table read through its number index.
// Every history branch starts here, so none of them walks a big table. A table joined to them
// carries no condition of its own: SQLite misjudges the size of a CTE on its second use and would
// read such a table whole to build a Bloom filter. Kinds told apart by such a condition share a
// branch and a CASE.
const char* const kLabels =
    "ETQ AS (\n"
    "  SELECT LE.ID_LOTE_ENTRADA, 0 AS ESTORNADA, LE.ID_TABELA_PCP, LE.SEQUENCIAL_PRODUTO,\n"
    "         LE.CODIGO_ALMOXARIFADO, LE.ID_LINHA_PRODUCAO, LE.DATA_MOVIMENTACAO_SAIDA,\n"
    "         COALESCE(LE.DATA_ETIQUETA, IT.DATA_EMISSAO) AS DATA_EMISSAO,\n"
    "         LE.ID_ITEM_PEDIDO_LOTE, LE.ID_ITEM_RECEPCAO_PRODUTO, LE.ID_ITEM_LOTE_DEVOLUCAO,\n"
    "         NULL AS DATA_ESTORNO, NULL AS USUARIO_ESTORNO, NULL AS ID_MOTIVO_ESTORNO,\n"
    "         NULL AS ID_RECEPCAO_ESTORNO, NULL AS ID_BOLETIM_ESTORNO\n"
    "    FROM QUARN_PCP.LOTE_ENTRADA LE\n"
    "    LEFT JOIN QUARN_PCP.ITEM_TABELA_PCP IT\n"
    "      ON IT.ID_TABELA_PCP = LE.ID_TABELA_PCP AND IT.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
    "   WHERE LE.NUMERO_CAIXA = :numero_caixa\n"
    "  UNION ALL\n"
    "  SELECT LE.ID_LOTE_ENTRADA, 1, LE.ID_TABELA_PCP, LE.SEQUENCIAL_PRODUTO,\n"
    "         LE.CODIGO_ALMOXARIFADO, LE.ID_LINHA_PRODUCAO, LE.DATA_MOVIMENTACAO_SAIDA,\n"
    "         COALESCE(LE.DATA_ETIQUETA, IT.DATA_EMISSAO),\n"
    "         LE.ID_ITEM_PEDIDO_LOTE, LE.ID_ITEM_RECEPCAO_PRODUTO, LE.ID_ITEM_LOTE_DEVOLUCAO,\n"
    "         LE.DATA_ESTORNO, LE.USUARIO_ESTORNO, LE.ID_MOTIVO_ESTORNO,\n"
    "         LE.ID_RECEPCAO_PRODUTO, LE.ID_BOLETIM_OCORRENCIA_DEV\n"
    "    FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO LE\n"
    "    LEFT JOIN QUARN_PCP.ITEM_TABELA_PCP IT\n"
    "      ON IT.ID_TABELA_PCP = LE.ID_TABELA_PCP AND IT.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
    "   WHERE LE.NUMERO_CAIXA = :numero_caixa)";

// One kind of history card. `ordem` places it in a label's life when date and label tie, so a
// block and its unblock in the same second number in that order.
struct Card
{
    // These can be plain literals such as "0" or CASE expressions evaluated per row. branch()
    // places them in the select list as STATUS, COR and ORDEM.
    QString operacao, status, cor, ordem; // SQL expressions
    // This is the expression that becomes DATA_OPERACAO. It drives the chronological numbering in
    // historyQuery.
    QString data;
    // A brace list with fewer than six entries leaves the remaining entries empty, and branch()
    // writes ' ' for each of them.
    QString linhas[6]; // empty: the line holds a single blank
    // This text is appended right after "FROM ETQ E". A card whose text has no WHERE on ESTORNADA
    // applies to current and reversed labels alike.
    QString from;      // joins after "FROM ETQ E" and the WHERE clause, if any
};

QString when(const QString& condition, const QString& then, const QString& otherwise)
{
    // Used for text and for numeric results alike, as in the block card's COR and ORDEM.
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(condition, then, otherwise);
}

// The reception's entry invoice, posted: found by number, series and supplier.
const char* const kPostedInvoice =
    " FROM QUARN_MAT.NOTA_ENTRADA NP\n"
    "     WHERE NP.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND NP.SERIE = R.SERIE_NOTA_ENTRADA\n"
    "       AND NP.ID_ENTIDADE = R.ID_ENTIDADE AND NP.ESCRITURADA = 1";

// The order item and the order are inner joins, so a label never placed on an order gets no
// Expedição or Faturamento row. Category and client are left joins, so a missing one only empties
// its own line. Both shipping cards use these aliases through the shared category and client
// lines.
const char* const kShipped = " JOIN QUARN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = E.ID_ITEM_PEDIDO_LOTE\n"
                             " JOIN QUARN_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IPL.SEQUENCIAL_PEDIDO\n"
                             " LEFT JOIN QUARN_VEN.CATEGORIA CT ON CT.ID_CATEGORIA = P.ID_CATEGORIA\n"
                             " LEFT JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n";

// The shared warehouse line reads A.NOME, so any card that uses it must append this join.
const char* const kReversed = " LEFT JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO\n";

// The k-th disqualification reason of the label, oldest first; each probe walks the label's
// anomalies through their index.
QString reason(int k)
{
    // OFFSET k-1 picks the k-th anomaly, so reason(1) is the oldest. With only two anomalies,
    // reason(3) to reason(6) find no row, and the COALESCE makes each of those lines a single
    // blank. At most six reasons are shown.
    return QStringLiteral("COALESCE((SELECT 'Motivo - ' || COALESCE(MD.DESCRICAO, HA.SIGLA)\n"
                          "             FROM QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS HA\n"
                          "             LEFT JOIN QUARN_PEC.MOTIVO_DESCLASSIFICACAO MD ON MD.SIGLA = HA.SIGLA\n"
                          "            WHERE HA.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA\n"
                          "            ORDER BY HA.DATA, HA.ID_HISTORICO_ANOMALIA LIMIT 1 OFFSET %1), ' ')")
        .arg(k - 1);
}

// Builds every kind of history card, in order: where the label came from, events since, then its
// end as a reversed label. The list order only sets the order of the UNION ALL. The numbering in
// historyQuery sorts the rows on its own.
QList<Card> cards()
{
    // USUARIO_ESTORNO is NULL on ETQ's current-label rows, so this line only carries a name on
    // reversed rows.
    const QString user = labelled("Usuário: ", s("E.USUARIO_ESTORNO"));
    const QString warehouse = pair("Almoxarifado: ", "E.CODIGO_ALMOXARIFADO", "A.NOME");
    // The category and client lines read the P, CT and C aliases. Any card using them must join
    // those aliases, as kShipped does.
    const QString category = pair("Categoria: ", "P.ID_CATEGORIA", "CT.DESCRICAO");
    const QString client = pair("Cliente: ", "P.CODIGO_CLIENTE", "C.RAZAO_SOCIAL");
    // This literal is used where a line must be blank inside a CASE. An empty linhas entry cannot
    // serve there, because only a whole empty line is replaced by ' '.
    const QString blank = lit(" ");
    QList<Card> list;

    // Where the label came from.
    list << Card{lit("Produção"),
                 lit("Produzida"),
                 "0",
                 "1",
                 "E.DATA_EMISSAO",
                 {labelled("O.P.: ", n("E.ID_TABELA_PCP")),
                  pair("Linha de Produção: ", "LP.ID_LINHA_PRODUCAO", "LP.DESCRICAO"),
                  labelled("Descrição: ", s("T.DESCRICAO")), pair("Família: ", "F.CODIGO_FAMILIA", "F.DESCRICAO")},
                 " LEFT JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = E.ID_TABELA_PCP\n"
                 " LEFT JOIN QUARN_PCP.LINHA_PRODUCAO LP\n"
                 "   ON LP.ID_LINHA_PRODUCAO = COALESCE(E.ID_LINHA_PRODUCAO, T.ID_LINHA_PRODUCAO)\n"
                 " LEFT JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO\n"
                 " LEFT JOIN QUARN_PCP.FAMILIA_PRODUTO F ON F.ID_FAMILIA_PRODUTO = PR.ID_FAMILIA_PRODUTO\n"
                 " WHERE E.ID_TABELA_PCP IS NOT NULL AND E.ID_ITEM_RECEPCAO_PRODUTO IS NULL\n"
                 "   AND E.ID_ITEM_LOTE_DEVOLUCAO IS NULL AND E.ID_RECEPCAO_ESTORNO IS NULL\n"
                 "   AND E.ID_BOLETIM_ESTORNO IS NULL"};
    // Three kinds: with the entry invoice posted; without it, back on our cancelled outgoing
    // invoice; without either.
    const QString posted = QStringLiteral("EXISTS (SELECT 1%1)").arg(QLatin1String(kPostedInvoice));
    // Only a reception that has an outgoing invoice but no posted entry invoice is false here. For
    // example, R.SEQUENCIAL_NOTA_SAIDA = 10 with no matching posted NOTA_ENTRADA gives "Recepção -
    // NFe Cancelada" and a client instead of a supplier.
    const QString supplied = posted + QStringLiteral(" OR R.SEQUENCIAL_NOTA_SAIDA IS NULL");
    // MIN yields a single species even when several posted invoices match. When none matches it
    // yields NULL, hence the COALESCE where it is used.
    const QString especie = QStringLiteral("(SELECT MIN(NP.ESPECIE)%1)").arg(QLatin1String(kPostedInvoice));
    list << Card{
        when(supplied, lit("Recepção"), lit("Recepção - NFe Cancelada")),
        lit("Recepcionada"),
        "0",
        "1",
        "E.DATA_EMISSAO",
        {QStringLiteral("CASE WHEN %1 THEN %2 WHEN R.SEQUENCIAL_NOTA_SAIDA IS NULL THEN 'Nota Fiscal: ' ELSE %3 END")
             .arg(posted,
                  labelled("Nota Fiscal: ", QStringLiteral("COALESCE(%1, '')").arg(especie) + " || ' - ' || " +
                                                n("R.NUMERO_NOTA_ENTRADA") + " || ' - Série: ' || " +
                                                s("R.SERIE_NOTA_ENTRADA")),
                  labelled("Nota Fiscal: ", n("NS.NOTA_SAIDA") + " || ' Série: ' || " + s("NS.SERIE"))),
         QStringLiteral("CASE WHEN %1 THEN %2 WHEN R.SEQUENCIAL_NOTA_SAIDA IS NULL THEN 'Categoria: ' ELSE %3 END")
             .arg(posted, pair("Categoria: ", "R.ID_CATEGORIA", "RC.DESCRICAO"), category),
         when(supplied, pair("Fornecedor: ", "R.ID_ENTIDADE", "EN.NOME"),
              pair("Cliente: ", "R.ID_ENTIDADE", "EN.NOME")),
         labelled("Recepção Nro: ", n("R.ID_RECEPCAO_PRODUTO")),
         when(supplied, blank,
              labelled("Data Cancelamento: ",
                       QStringLiteral("COALESCE(TO_CHAR(NS.DATA_CANCELAMENTO, 'DD/MM/YYYY'), '')")))},
        " JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = E.ID_ITEM_RECEPCAO_PRODUTO\n"
        " JOIN QUARN_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO\n"
        " LEFT JOIN QUARN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE\n"
        " LEFT JOIN QUARN_VEN.CATEGORIA RC ON RC.ID_CATEGORIA = R.ID_CATEGORIA\n"
        " LEFT JOIN QUARN_VEN.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
        " LEFT JOIN QUARN_VEN.PEDIDO P ON P.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
        " LEFT JOIN QUARN_VEN.CATEGORIA CT ON CT.ID_CATEGORIA = P.ID_CATEGORIA\n"};
    list << Card{
        lit("Devolução"),
        lit("Devolvida"),
        "0",
        "1",
        "E.DATA_EMISSAO",
        {labelled("Nota Fiscal: ",
                  s("N.ESPECIE") + " || ' - ' || " + n("N.NOTA_ENTRADA") + " || ' - Série: ' || " + s("N.SERIE")),
         lit("Categoria: "), pair("Cliente: ", "COALESCE(N.CODIGO_CLIENTE, BO.CODIGO_CLIENTE)", "C.RAZAO_SOCIAL"),
         labelled("B.O.: ", n("BO.ID_BOLETIM_OCORRENCIA_DEV"))},
        " JOIN QUARN_VEN.ITEM_LOTE_DEVOLUCAO ILD ON ILD.ID_ITEM_LOTE_DEVOLUCAO = E.ID_ITEM_LOTE_DEVOLUCAO\n"
        " JOIN QUARN_VEN.LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = ILD.ID_LOTE_DEVOLUCAO\n"
        " JOIN QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = LD.ID_BOLETIM_OCORRENCIA_DEV\n"
        " LEFT JOIN QUARN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = BO.SEQUENCIAL_NOTA_ENTRADA\n"
        " LEFT JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(N.CODIGO_CLIENTE, BO.CODIGO_CLIENTE)\n"};

    // What happened to it since.
    list << Card{lit("Desclassificação Quartos"),
                 lit("Quarto Desclassificado"),
                 "2",
                 "2",
                 // The day of the latest anomaly.
                 "DATE((SELECT MAX(HA.DATA) FROM QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS HA\n"
                 "       WHERE HA.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA))",
                 {reason(1), reason(2), reason(3), reason(4), reason(5), reason(6)},
                 " WHERE EXISTS (SELECT 1 FROM QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS HA\n"
                 "                WHERE HA.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA)"};
    // A single card covers both blocking and unblocking, chosen per history row. For example, a
    // block and an unblock at the same second get ORDEM 3 and 4, so the block numbers first.
    const QString blocks = QStringLiteral("H.BLOQUEADO = 1");
    list << Card{when(blocks, lit("Produção Bloqueada"), lit("Produção Desbloqueada")),
                 when(blocks, lit("Bloqueada"), lit("Desbloqueada")),
                 when(blocks, "1", "0"),
                 when(blocks, "3", "4"),
                 "H.DATA_OPERACAO",
                 {{},
                  {},
                  labelled("Usuário: ", s("H.USUARIO")),
                  {},
                  pair("Setor Responsável: ", "S.CODIGO_SETOR", "S.DESCRICAO"),
                  when(blocks, lit("Motivo Bloqueio: "), lit("Motivo Desbloqueio: ")) + " || " +
                      n("M.CODIGO_MOTIVO_BLOQUEIO") + " || ' - ' || " + s("M.DESCRICAO")},
                 " JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA\n"
                 " LEFT JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = H.ID_SETOR_INDUSTRIA\n"
                 " LEFT JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = H.ID_MOTIVO_BLOQUEIO\n"};
    // Dated by the transformation's closing, else its opening. Each transformation item naming the
    // label gives a row, and the destination product's name is cut to 60 characters.
    list << Card{lit("Reclassificação"),
                 lit("Reclassificado"),
                 "0",
                 "5",
                 "COALESCE(TL.DATA_FECHAMENTO, TL.DATA)",
                 {labelled("Transformação Loja: ", n("TL.ID_TRANSFORMACAO_LOJA")),
                  pair("Almoxarifado Destino: ", "TL.CODIGO_ALMOXARIFADO_DESTINO", "AD.NOME"),
                  pair("Produto Destino: ", "PO.CODIGO_PRODUTO", "SUBSTR(PO.DESCRICAO, 1, 60)"),
                  {},
                  labelled("Quantidade de Peças: ", n("ITL.QUANTIDADE_PECAS_CONFERIDA"))},
                 " JOIN QUARN_MAT.ITEM_TRANSFORMACAO_LOJA ITL ON ITL.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA\n"
                 " JOIN QUARN_MAT.TRANSFORMACAO_LOJA TL ON TL.ID_TRANSFORMACAO_LOJA = ITL.ID_TRANSFORMACAO_LOJA\n"
                 " LEFT JOIN QUARN_MAT.ALMOXARIFADO AD ON AD.CODIGO_ALMOXARIFADO = TL.CODIGO_ALMOXARIFADO_DESTINO\n"
                 " LEFT JOIN QUARN_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = TL.SEQUENCIAL_PRODUTO_ORIGEM\n"};
    // Dated by the order item's movement. The user shown is the one who created the order item.
    list << Card{lit("Expedição"),
                 lit("Expedida"),
                 "0",
                 "6",
                 "IPL.DATA_MOVIMENTACAO",
                 {labelled("Pedido Nro: ", n("P.SEQUENCIAL_PEDIDO")),
                  category,
                  client,
                  {},
                  labelled("Usuário: ", s("IPL.USUARIO_CRIACAO"))},
                 QString::fromLatin1(kShipped)};
    // The outgoing invoice is an inner join, so only orders with an invoice count as sold. The
    // date is taken first from the NFe's creation, then from the order's billing date, then from
    // the invoice's emission.
    list << Card{lit("Faturamento"),
                 lit("Vendida"),
                 "2",
                 "7",
                 "COALESCE(NF.DATA_CRIACAO, P.DATA_FATURAMENTO, NS.DATA_EMISSAO)",
                 {labelled("Nota Fiscal: ", s("NS.ESPECIE") + " || ' - ' || " + n("NS.NOTA_SAIDA") +
                                                " || ' - Série: ' || " + s("NS.SERIE")),
                  category, client, labelled("Pedido Nro: ", n("P.SEQUENCIAL_PEDIDO"))},
                 QString::fromLatin1(kShipped) +
                     " JOIN QUARN_VEN.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = P.SEQUENCIAL_NOTA_SAIDA\n"
                     " LEFT JOIN QUARN_VEN.NFE NF ON NF.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"};
    // Gives one row per requisition item that names the label.
    list << Card{lit("Requisição"),
                 lit("Requisitada"),
                 "2",
                 "8",
                 "RQ.DATA_MOVIMENTACAO",
                 {labelled("Nro Requisição: ", n("RQ.ID_REQUISICAO_PRODUTO")), labelled("Usuário: ", s("RI.USUARIO"))},
                 " JOIN QUARN_VEN.REQUISICAO_PRODUTO_ITEM RI ON RI.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA\n"
                 " JOIN QUARN_VEN.REQUISICAO_PRODUTO RQ ON RQ.ID_REQUISICAO_PRODUTO = RI.ID_REQUISICAO_PRODUTO\n"};
    list << Card{
        lit("Consumo em O.P."),
        lit("Consumida Produção"),
        "2",
        "9",
        "PD.DATA_MOVIMENTACAO",
        {labelled("O.P.: ", n("PD.ID_ORDEM_PRODUCAO")),
         pair("Linha de Produção: ", "OP.ID_LINHA_PRODUCAO", "LP.DESCRICAO"),
         labelled("Descrição: ", s("OP.DESCRICAO")), pair("Família: ", "F.CODIGO_FAMILIA", "F.DESCRICAO"),
         labelled("Usuário: ", s("PD.USUARIO")),
         labelled("Data Movimentação: ",
                  QStringLiteral("COALESCE(TO_CHAR(E.DATA_MOVIMENTACAO_SAIDA, 'DD/MM/YYYY HH24:MI:SS'), '')"))},
        " JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA\n"
        " LEFT JOIN QUARN_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO\n"
        " LEFT JOIN QUARN_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = OP.ID_LINHA_PRODUCAO\n"
        " LEFT JOIN QUARN_PCP.FAMILIA_PRODUTO F ON F.ID_FAMILIA_PRODUTO = OP.ID_FAMILIA_PRODUTO\n"};
    // Dated by the end of the count, else its start.
    list << Card{lit("Cancelada em Inventário"),
                 lit("Cancelada"),
                 "1",
                 "10",
                 "COALESCE(I.DATA_FIM_CONTAGEM, I.DATA_INICIO_CONTAGEM)",
                 {labelled("Nro Inventário: ", n("I.ID_INVENTARIO")),
                  pair("Almoxarifado: ", "I.CODIGO_ALMOXARIFADO", "AI.NOME")},
                 " JOIN QUARN_PCP.INVENTARIO_CANCELADAS IC ON IC.ID_LOTE_ENTRADA = E.ID_LOTE_ENTRADA\n"
                 " JOIN QUARN_MAT.INVENTARIO I ON I.ID_INVENTARIO = IC.ID_INVENTARIO\n"
                 " LEFT JOIN QUARN_MAT.ALMOXARIFADO AI ON AI.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"};

    // The label's end as a reversed label, by what it had come from.
    list << Card{lit("Estorno Produção"),
                 lit("Estornada"),
                 "1",
                 "11",
                 "E.DATA_ESTORNO",
                 {user,
                  pair("Motivo: ", "E.ID_MOTIVO_ESTORNO", "ME.DESCRICAO"),
                  warehouse,
                  {},
                  pair("OP: ", "E.ID_TABELA_PCP", "T.DESCRICAO")},
                 QString::fromLatin1(kReversed) +
                     " LEFT JOIN QUARN_PCP.MOTIVO_ESTORNO_PRODUCAO ME ON ME.ID_MOTIVO_ESTORNO = E.ID_MOTIVO_ESTORNO\n"
                     " LEFT JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = E.ID_TABELA_PCP\n"
                     " WHERE E.ESTORNADA = 1 AND E.ID_RECEPCAO_ESTORNO IS NULL AND E.ID_BOLETIM_ESTORNO IS NULL"};
    // This card and the next split the reversed labels by their reversal source. A reversed row
    // with neither id falls under Estorno Produção only, while one with both ids appears under
    // both exclusions. All three reversal cards share ORDEM 11, so they number last when the date
    // and label tie.
    list << Card{lit("Excluída - Devolução Física"),
                 lit("Excluída"),
                 "1",
                 "11",
                 "E.DATA_ESTORNO",
                 {user, warehouse, labelled("B.O.: ", n("E.ID_BOLETIM_ESTORNO")),
                  pair("Cliente: ", "BO.CODIGO_CLIENTE", "C.RAZAO_SOCIAL", "-")},
                 QString::fromLatin1(kReversed) +
                     " LEFT JOIN QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = "
                     "E.ID_BOLETIM_ESTORNO\n"
                     " LEFT JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = BO.CODIGO_CLIENTE\n"
                     " WHERE E.ESTORNADA = 1 AND E.ID_BOLETIM_ESTORNO IS NOT NULL"};
    // Matches reversed labels that name a reception. The supplier comes through a left join, so a
    // reception without an entity still shows its number.
    list << Card{lit("Excluída - Recepção de Produtos"),
                 lit("Excluída"),
                 "1",
                 "11",
                 "E.DATA_ESTORNO",
                 {user, warehouse, labelled("Recepção Nro.: ", n("E.ID_RECEPCAO_ESTORNO")),
                  pair("Fornecedor: ", "R.ID_ENTIDADE", "EN.NOME", "-")},
                 QString::fromLatin1(kReversed) +
                     " LEFT JOIN QUARN_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = E.ID_RECEPCAO_ESTORNO\n"
                     " LEFT JOIN QUARN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE\n"
                     " WHERE E.ESTORNADA = 1 AND E.ID_RECEPCAO_ESTORNO IS NOT NULL"};
    return list;
}

// Every branch emits the same columns in the same order: OPERACAO, DATA_OPERACAO, LINHA_1 to
// LINHA_6, ID_LOTE_ENTRADA, STATUS, COR, ORDEM. That shared layout is what lets historyQuery union
// all the branches.
QString branch(const Card& c)
{
    QString sql = QStringLiteral("SELECT %1 AS OPERACAO, %2 AS DATA_OPERACAO").arg(c.operacao, c.data);
    // For k = 0 with an empty line this appends ",\n       ' ' AS LINHA_1".
    for (int k = 0; k < 6; ++k)
        sql += QStringLiteral(",\n       %1 AS LINHA_%2")
                   .arg(c.linhas[k].isEmpty() ? QStringLiteral("' '") : c.linhas[k])
                   .arg(k + 1);
    // ORDEM is selected only so historyQuery can sort and group on it; the outer query does not
    // return it.
    return sql +
           QStringLiteral(",\n       E.ID_LOTE_ENTRADA, %1 AS STATUS, %2 AS COR, %3 AS ORDEM\n  FROM ETQ E\n")
               .arg(c.status, c.cor, c.ordem) +
           c.from;
}

} // namespace

// The lambda named branch shadows the card builder of the same name inside this function. Both
// label tables use the alias LE, so one column list serves both.
QString labelQuery()
{
    // One branch per label table, LE either way. The single values looked up by key are scalar
    // sub-selects, not joins: PostgreSQL then plans a join of three tables, not of eleven.
    auto branch = [](bool reversed) {
        // PESO_BRUTO adds a null tare as 0, so PESO 20 with no tare gives 20. The description is
        // cut to 200 characters. A pallet situation other than I, E or C yields NULL.
        QString sql = QStringLiteral(
            "SELECT SUBSTR(CAST(PR.CODIGO_PRODUTO AS VARCHAR(20)) || ' - ' || PR.DESCRICAO, 1, 200) AS DESCRICAO,\n"
            "       (SELECT PL.NUMERO_LOTE || ' - ' || COALESCE(PL.DESCRICAO, '') FROM QUARN_PCP.PARAMETRO_LOTE PL\n"
            "         WHERE PL.ID_PARAMETRO_LOTE = LE.ID_PARAMETRO_LOTE) AS NUMERO_LOTE,\n"
            "       LE.QUANTIDADE, LE.TARA_TOTAL, LE.PESO + COALESCE(LE.TARA_TOTAL, 0) AS PESO_BRUTO,\n"
            "       LE.PESO AS PESO_LIQUIDO,\n"
            "       CAST(AL.CODIGO_ALMOXARIFADO AS VARCHAR(20)) || ' - ' || AL.NOME AS ALMOXARIFADO,\n"
            "       (SELECT CA.DESCRICAO FROM QUARN_MAT.CAMARA CA WHERE CA.ID_CAMARA = LE.ID_CAMARA) AS CAMARA,\n"
            "       (SELECT EA.DESCRICAO FROM QUARN_MAT.ENDERECO_ALMOXARIFADO EA\n"
            "         WHERE EA.ID_ENDERECO_ALMOXARIFADO = LE.ID_ENDERECO_ALMOXARIFADO) AS ENDERECO,\n"
            "       LE.ID_TABELA_PCP, LE.CODIGO_SIF,\n"
            "       COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO) AS DATA_PRODUCAO,\n"
            "       TO_CHAR(COALESCE(LE.DATA_ETIQUETA,\n"
            "                        (SELECT IT.DATA_EMISSAO FROM QUARN_PCP.ITEM_TABELA_PCP IT\n"
            "                          WHERE IT.ID_TABELA_PCP = LE.ID_TABELA_PCP\n"
            "                            AND IT.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO)),\n"
            "               'DD/MM/YYYY HH24:MI:SS') AS DATA_ETIQUETA,\n"
            "       LE.DATA_VALIDADE, LE.ID_PALLET,\n"
            "       (SELECT CASE PA.SITUACAO WHEN 'I' THEN 'INCOMPLETO' WHEN 'E' THEN 'ENCERRADO'\n"
            "                                WHEN 'C' THEN 'COMPLETO' END\n"
            "          FROM QUARN_PCP.PALLET PA WHERE PA.ID_PALLET = LE.ID_PALLET) AS SITUACAO_PALLET,\n"
            "       LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA,\n");
        // Both tails add the same six columns in the same order, so the UNION ALL lines up.
        // Reversed labels have no slaughter destination, so they get no SIGLA. Their reception
        // comes from their own column, else through the item. In current labels, band 1 takes
        // PROCEDENCIA_FINAL, other bands prefer PROCEDENCIA_FINAL_B, and only quarterings whose
        // DATA_ESTORNO is null count.
        if (reversed)
            sql += QStringLiteral(
                "       NULL AS ID_DESTINO_ABATE, 1 AS ESTORNADA, LE.DATA_ESTORNO,\n"
                "       (SELECT CAST(ME.ID_MOTIVO_ESTORNO AS VARCHAR(20)) || ' - ' || ME.DESCRICAO\n"
                "          FROM QUARN_PCP.MOTIVO_ESTORNO_PRODUCAO ME\n"
                "         WHERE ME.ID_MOTIVO_ESTORNO = LE.ID_MOTIVO_ESTORNO) AS MOTIVO_ESTORNO,\n"
                "       COALESCE(LE.ID_RECEPCAO_PRODUTO,\n"
                "                (SELECT IR.ID_RECEPCAO_PRODUTO FROM QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR\n"
                "                  WHERE IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO)) AS "
                "ID_RECEPCAO_PRODUTO,\n"
                "       LE.ID_BOLETIM_OCORRENCIA_DEV\n"
                "  FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO LE\n");
        else
            sql += QStringLiteral(
                // The label's own origin, else the greatest final origin of its live quartering.
                "       COALESCE(LE.PROCEDENCIA,\n"
                "                (SELECT MAX(CASE WHEN Q.BANDA = 1\n"
                "                                 THEN COALESCE(RA.PROCEDENCIA_FINAL, LA.ID_DESTINO_ABATE)\n"
                "                                 ELSE COALESCE(RA.PROCEDENCIA_FINAL_B, RA.PROCEDENCIA_FINAL,\n"
                "                                               LA.ID_DESTINO_ABATE) END)\n"
                "                   FROM QUARN_PCP.QUARTEIO Q\n"
                "                   JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
                "                   JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE\n"
                "                  WHERE Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND Q.DATA_ESTORNO IS NULL))\n"
                "         AS ID_DESTINO_ABATE,\n"
                "       0 AS ESTORNADA, NULL AS DATA_ESTORNO, NULL AS MOTIVO_ESTORNO,\n"
                "       (SELECT IR.ID_RECEPCAO_PRODUTO FROM QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR\n"
                "         WHERE IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO) AS ID_RECEPCAO_PRODUTO,\n"
                "       (SELECT LD.ID_BOLETIM_OCORRENCIA_DEV FROM QUARN_VEN.ITEM_LOTE_DEVOLUCAO ILD\n"
                "          JOIN QUARN_VEN.LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = ILD.ID_LOTE_DEVOLUCAO\n"
                "         WHERE ILD.ID_ITEM_LOTE_DEVOLUCAO = LE.ID_ITEM_LOTE_DEVOLUCAO) AS ID_BOLETIM_OCORRENCIA_DEV\n"
                "  FROM QUARN_PCP.LOTE_ENTRADA LE\n");
        // Product and warehouse are inner joins, so a label whose product or warehouse row is
        // missing is not listed.
        return sql +
               QStringLiteral("  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
                              "  JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO\n"
                              " WHERE LE.NUMERO_CAIXA = :numero_caixa\n");
    };
    // The outer SELECT adds only DA.SIGLA to the branch columns. When the emission text ties,
    // current labels come before reversed ones (ESTORNADA 0 first), then the higher label id.
    return QStringLiteral(
               "SELECT X.DESCRICAO, X.NUMERO_LOTE, X.QUANTIDADE, X.TARA_TOTAL, X.PESO_BRUTO, X.PESO_LIQUIDO,\n"
               "       X.ALMOXARIFADO, X.CAMARA, X.ENDERECO, X.ID_TABELA_PCP, X.CODIGO_SIF, X.DATA_PRODUCAO,\n"
               "       X.DATA_ETIQUETA, X.DATA_VALIDADE, X.ID_PALLET, X.SITUACAO_PALLET, X.ID_LOTE_ENTRADA,\n"
               "       X.NUMERO_CAIXA, DA.SIGLA, X.ESTORNADA, X.DATA_ESTORNO, X.MOTIVO_ESTORNO,\n"
               "       X.ID_RECEPCAO_PRODUTO, X.ID_BOLETIM_OCORRENCIA_DEV\n"
               "  FROM (") +
           branch(false) + QStringLiteral("UNION ALL\n") + branch(true) +
           QStringLiteral(") X\n"
                          "  LEFT JOIN QUARN_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = X.ID_DESTINO_ABATE\n"
                          // The emission date compares as its day-first text; a label without one comes last.
                          " ORDER BY CASE WHEN X.DATA_ETIQUETA IS NULL THEN 1 ELSE 0 END, X.DATA_ETIQUETA DESC,\n"
                          "          X.ESTORNADA, X.ID_LOTE_ENTRADA DESC");
}

// ROW_NUMBER is computed after the GROUP BY, so merged rows take a single number. Operations
// without a date number first, then the order runs by date, label, ORDEM, operation and the line
// texts. The final DESC sort lists the newest first while its number stays the chronological one.
QString historyQuery()
{
    // Holds one SELECT per card, in the order cards() returns them.
    QStringList branches;
    for (const Card& c : cards())
        branches << branch(c);
    // The line list is needed three times: in the window ordering, the select list and the GROUP
    // BY, so it is kept in one string.
    const QString lines = QStringLiteral("O.LINHA_1, O.LINHA_2, O.LINHA_3, O.LINHA_4, O.LINHA_5, O.LINHA_6");
    // kLabels follows "WITH " to define ETQ, which every branch reads as E. Its :numero_caixa
    // appears twice, once per label table.
    return QStringLiteral("WITH ") + QLatin1String(kLabels) +
           QStringLiteral(
               "\nSELECT ROW_NUMBER() OVER (ORDER BY CASE WHEN O.DATA_OPERACAO IS NULL THEN 0 ELSE 1 END,\n"
               "                                   O.DATA_OPERACAO, O.ID_LOTE_ENTRADA, O.ORDEM, O.OPERACAO,\n"
               "                                   %1) AS SEQUENCIA_OPERACAO,\n"
               "       O.OPERACAO, O.DATA_OPERACAO, %1,\n"
               "       O.ID_LOTE_ENTRADA, O.STATUS, O.COR\n"
               "  FROM (")
               .arg(lines) +
           branches.join(QStringLiteral("\nUNION ALL\n")) +
           QStringLiteral(") O\n"
                          " GROUP BY O.OPERACAO, O.DATA_OPERACAO, %1, O.ID_LOTE_ENTRADA, O.STATUS, O.COR, O.ORDEM\n"
                          " ORDER BY SEQUENCIA_OPERACAO DESC")
               .arg(lines);
}

} // namespace inquirysql
