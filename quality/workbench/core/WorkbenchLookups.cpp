/*
 * Builds the SQL text for the workbench's code fields. lookupSql and descriptionSql pick a
 * statement by base name through chains of exact string comparisons, and return an empty string
 * when no base matches. Lookup lists write the Context's numbers into the text as decimals. Each
 * narrowing piece is an " AND ..." appended after WHERE 1 = 1 or after a fixed condition, so any
 * mix of them can be added. Description queries keep the typed key as :CHAVE. The four origin
 * bases share one builder that only reorders columns and changes the sort. The filter-field
 * lookups take a company number directly.
 */
#include "WorkbenchLookups.h"

#include <QStringList>

namespace lookups {

namespace {

// Decimal text of the number; this is the only way context values enter the statements.
QString n(qint64 v)
{
    return QString::number(v);
}

// Restricts a company column to empresaCorrente, or not at all when it is 0.
QString ofCompany(const QString& column, qint64 company)
{
    // Any value up to 0, negatives included, adds nothing. The result starts with a space and AND
    // so it can follow WHERE 1 = 1. Company 3 on R.CODIGO_EMPRESA gives " AND R.CODIGO_EMPRESA =
    // 3".
    return company > 0 ? QStringLiteral(" AND %1 = %2").arg(column, n(company)) : QString();
}

QString receptionList(const Context& c)
{
    // The LEFT JOIN keeps a reception without an entity row, with a null name. Only the company
    // narrows this list, and the newest reception id comes first.
    return QStringLiteral("SELECT R.ID_RECEPCAO_PRODUTO AS \"Recepção Produto\", R.DATA_RECEPCAO AS \"Data Recepção\","
                          " R.NUMERO_NOTA_ENTRADA AS \"Nota Entrada\", R.ID_ENTIDADE AS \"Fornecedor\","
                          " EN.NOME AS \"Razão Social\""
                          " FROM QUARN_VEN.RECEPCAO_PRODUTO R"
                          " LEFT JOIN QUARN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE"
                          " WHERE 1 = 1%1 ORDER BY R.ID_RECEPCAO_PRODUTO DESC")
        .arg(ofCompany(QStringLiteral("R.CODIGO_EMPRESA"), c.empresaCorrente));
}

// The traced origin items, with the column of `first` in front.
QString originList(const QString& first, const QString& order, const Context& c)
{
    // key is matched against the `first` argument; expr is the column's SELECT text in UTF-8.
    struct Col
    {
        const char* key;
        const char* expr;
    };
    // The table order is the order of the columns that follow the chosen first one.
    static const Col cols[] = {
        {"Rastreio", "IR.ID_RECEPCAO_ITEM_RASTREADO AS \"ID Rastreio Origem\""},
        {"Ordem", "IR.ID_RECEPCAO_PRODUTO AS \"ID Ordem Recebimento\""},
        {"Documento", "IR.DOCUMENTO AS \"Documento\""},
        {"SIF", "IR.SIF AS \"SIF\""},
        {"Lote", "IR.LOTE AS \"Lote\""},
    };
    // Two passes put the matching column in front and the rest after it in table order. With first
    // "SIF" the columns are SIF, Rastreio, Ordem, Documento, Lote. A `first` that matches no key
    // leaves plain table order.
    QStringList columns;
    for (const Col& col : cols)
        if (first == QLatin1String(col.key))
            columns << QString::fromUtf8(col.expr);
    for (const Col& col : cols)
        if (first != QLatin1String(col.key))
            columns << QString::fromUtf8(col.expr);
    // The supplier's code, name and "city-UF" always close the list after the five item columns.
    columns << QStringLiteral("R.ID_ENTIDADE AS \"Fornecedor\"") << QStringLiteral("EN.NOME AS \"Razão Social\"")
            << QStringLiteral("EN.CIDADE || '-' || EN.UF AS \"Cidade\"");
    // The company and reception restrictions combine. With empresa 0 and reception 7 only " AND
    // IR.ID_RECEPCAO_PRODUTO = 7" is added.
    QString where = ofCompany(QStringLiteral("R.CODIGO_EMPRESA"), c.empresaCorrente);
    if (c.ordemRecebimento > 0)
        where += QStringLiteral(" AND IR.ID_RECEPCAO_PRODUTO = %1").arg(n(c.ordemRecebimento));
    // `order` is pasted into the text as it stands, so callers pass SQL column text; the ones
    // shown are constants.
    return QStringLiteral("SELECT %1 FROM QUARN_PCP.RECEPCAO_ITEM_RASTREADO IR"
                          " JOIN QUARN_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO"
                          " LEFT JOIN QUARN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE"
                          " WHERE 1 = 1%2 ORDER BY %3")
        .arg(columns.join(QStringLiteral(", ")), where, order);
}

} // namespace

QString lookupSql(const QString& base, const Context& c)
{
    // Products take no context, and sort by description.
    if (base == QLatin1String("Produto"))
        return QStringLiteral("SELECT CODIGO_PRODUTO AS \"Código\", DESCRICAO AS \"Descrição\""
                              " FROM QUARN_VEN.PRODUTO ORDER BY DESCRICAO");
    if (base == QLatin1String("Camara"))
        return QStringLiteral("SELECT CODIGO_CAMARA AS \"Código\", DESCRICAO || ' - ' || CODIGO_CAMARA AS \"Câmara\","
                              " NUMERO_CAMARA AS \"Número Câmara\" FROM QUARN_MAT.CAMARA"
                              " ORDER BY DESCRICAO || ' - ' || CODIGO_CAMARA");
    // The address table has no company column here, so the company reaches it through the
    // warehouses of that company. With empresa 0 and camara 4 the filter is just " AND
    // EA.ID_CAMARA = 4".
    if (base == QLatin1String("Endereco")) {
        QString where = c.empresaCorrente > 0
                            ? QStringLiteral(" AND EA.CODIGO_ALMOXARIFADO IN (SELECT A.CODIGO_ALMOXARIFADO FROM "
                                             "QUARN_MAT.ALMOXARIFADO A WHERE A.CODIGO_EMPRESA = %1)")
                                  .arg(n(c.empresaCorrente))
                            : QString();
        if (c.camara > 0)
            where += QStringLiteral(" AND EA.ID_CAMARA = %1").arg(n(c.camara));
        return QStringLiteral("SELECT EA.ID_ENDERECO_ALMOXARIFADO AS \"Código\", EA.DESCRICAO AS \"Descrição\""
                              " FROM QUARN_MAT.ENDERECO_ALMOXARIFADO EA WHERE 1 = 1%1"
                              " ORDER BY EA.ID_ENDERECO_ALMOXARIFADO")
            .arg(where);
    }
    if (base == QLatin1String("Pallet"))
        return QStringLiteral("SELECT ID_PALLET AS \"Código\", DATA_ABERTURA AS \"Data Abertura\""
                              " FROM QUARN_PCP.PALLET ORDER BY DATA_ABERTURA DESC");
    // EXISTS keeps only sales orders whose destination country has a PAIS row; the company narrows
    // further when set.
    if (base == QLatin1String("OrdemVenda"))
        return QStringLiteral("SELECT OV.ID_ORDEM_VENDA AS \"Código\", OV.DESCRICAO AS \"Descrição\""
                              " FROM QUARN_VEN.ORDEM_VENDA OV"
                              " WHERE EXISTS (SELECT 1 FROM QUARN_FIS.PAIS P WHERE P.ID_PAIS = OV.PAIS_DESTINO)%1"
                              " ORDER BY OV.DATA_CRIACAO DESC")
            .arg(ofCompany(QStringLiteral("OV.CODIGO_EMPRESA"), c.empresaCorrente));
    // Only active destinations of type 'D' are listed, with no context filter.
    if (base == QLatin1String("Destino"))
        return QStringLiteral("SELECT ID_DESTINO_ABATE AS \"Código\", SIGLA AS \"Sigla\", DESCRICAO AS \"Descrição\""
                              " FROM QUARN_PEC.DESTINO_ABATE WHERE TIPO_DESTINO = 'D' AND ATIVO = 1");
    // Both base names share one list, and descriptionSql also handles them together.
    if (base == QLatin1String("Recepcao") || base == QLatin1String("OrdemRecebimento"))
        return receptionList(c);
    // The inner join with CLIENTE leaves out reports whose client row is missing. This list takes
    // no context.
    if (base == QLatin1String("BO"))
        return QStringLiteral("SELECT B.ID_BOLETIM_OCORRENCIA_DEV AS \"Número\", B.DATA AS \"Data\","
                              " B.CODIGO_CLIENTE AS \"Cliente\", C.RAZAO_SOCIAL AS \"Razão Social\""
                              " FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV B"
                              " JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE");
    // Each origin base puts its own column first and sorts by it, newest item or reception first.
    if (base == QLatin1String("RastreioOrigem"))
        return originList(QStringLiteral("Rastreio"), QStringLiteral("IR.ID_RECEPCAO_ITEM_RASTREADO DESC"), c);
    if (base == QLatin1String("Documento"))
        return originList(QStringLiteral("Documento"), QStringLiteral("IR.ID_RECEPCAO_PRODUTO DESC, IR.DOCUMENTO"), c);
    if (base == QLatin1String("SIFOrigem"))
        return originList(QStringLiteral("SIF"), QStringLiteral("IR.ID_RECEPCAO_PRODUTO DESC, IR.SIF"), c);
    if (base == QLatin1String("LoteOrigem"))
        return originList(QStringLiteral("Lote"), QStringLiteral("IR.ID_RECEPCAO_PRODUTO DESC, IR.LOTE"), c);
    return {};
}

QString descriptionSql(const QString& base, const Context& c)
{
    // Every statement here returns the single column DESCRICAO. The origin bases have no
    // description, so they fall through to the empty result.
    if (base == QLatin1String("Produto"))
        return QStringLiteral("SELECT DESCRICAO FROM QUARN_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CHAVE");
    // The text matches the list's "Câmara" column, so a typed code shows what the list would show.
    if (base == QLatin1String("Camara"))
        return QStringLiteral("SELECT DESCRICAO || ' - ' || CODIGO_CAMARA AS DESCRICAO FROM QUARN_MAT.CAMARA"
                              " WHERE CODIGO_CAMARA = :CHAVE");
    if (base == QLatin1String("Endereco"))
        return QStringLiteral("SELECT DESCRICAO FROM QUARN_MAT.ENDERECO_ALMOXARIFADO"
                              " WHERE ID_ENDERECO_ALMOXARIFADO = :CHAVE");
    if (base == QLatin1String("Pallet"))
        return QStringLiteral("SELECT TO_CHAR(DATA_ABERTURA, 'DD/MM/YYYY HH24:MI:SS') AS DESCRICAO"
                              " FROM QUARN_PCP.PALLET WHERE ID_PALLET = :CHAVE");
    // The same EXISTS and company test as the list apply here, so a code the list would hide gets
    // no row.
    if (base == QLatin1String("OrdemVenda"))
        return QStringLiteral("SELECT OV.DESCRICAO FROM QUARN_VEN.ORDEM_VENDA OV"
                              " WHERE EXISTS (SELECT 1 FROM QUARN_FIS.PAIS P WHERE P.ID_PAIS = OV.PAIS_DESTINO)%1"
                              " AND OV.ID_ORDEM_VENDA = :CHAVE")
            .arg(ofCompany(QStringLiteral("OV.CODIGO_EMPRESA"), c.empresaCorrente));
    // SIGLA 'XY' with DESCRICAO 'Abc' gives '(XY) Abc'. Inactive or other-type destinations give
    // no row.
    if (base == QLatin1String("Destino"))
        return QStringLiteral("SELECT '(' || SIGLA || ') ' || DESCRICAO AS DESCRICAO FROM QUARN_PEC.DESTINO_ABATE"
                              " WHERE TIPO_DESTINO = 'D' AND ATIVO = 1 AND ID_DESTINO_ABATE = :CHAVE");
    // A reception without an entity gives a row with a null DESCRICAO, while an unknown id gives
    // no row.
    if (base == QLatin1String("Recepcao") || base == QLatin1String("OrdemRecebimento"))
        return QStringLiteral("SELECT EN.NOME AS DESCRICAO FROM QUARN_VEN.RECEPCAO_PRODUTO R"
                              " LEFT JOIN QUARN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE"
                              " WHERE R.ID_RECEPCAO_PRODUTO = :CHAVE");
    // The report's description is its date as dd/mm/yyyy. The CLIENTE join means a report without
    // a client row gives nothing.
    if (base == QLatin1String("BO"))
        return QStringLiteral(
            "SELECT TO_CHAR(B.DATA, 'DD/MM/YYYY') AS DESCRICAO FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV B"
            " JOIN QUARN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE"
            " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :CHAVE");
    return {};
}

QString emptyCaption(const QString& base)
{
    static const QStringList feminine{QStringLiteral("Camara"), QStringLiteral("Pallet"), QStringLiteral("OrdemVenda"),
                                      QStringLiteral("Recepcao")};
    return feminine.contains(base) ? QStringLiteral("<Todas>") : QStringLiteral("<Todos>");
}

// These are the companies for which PERMISSAO_EMPRESA returns 1, plus a row with code 0 and
// caption '<Todas>'. ORDER BY 1 sorts on the code, so that row comes before any positive code.
QString companyLookupSql()
{
    return QStringLiteral("SELECT CODIGO_EMPRESA AS \"Código\", RAZAO_SOCIAL AS \"Razão Social\""
                          " FROM QUARN_FIS.EMPRESA WHERE QUARN.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"
                          " UNION ALL SELECT 0, '<Todas>' FROM DUAL ORDER BY 1");
}

// The company is always written, so 0 gives "CODIGO_EMPRESA = 0" rather than all warehouses.
QString warehouseLookupSql(qint64 company)
{
    return QStringLiteral("SELECT CODIGO_ALMOXARIFADO AS \"Código\", NOME AS \"Almoxarifado\""
                          " FROM QUARN_MAT.V_ALMOXARIFADO WHERE CODIGO_EMPRESA = %1 ORDER BY CODIGO_ALMOXARIFADO")
        .arg(n(company));
}

// Only active lines of permitted companies are listed. A company above 0 narrows them to that one.
QString lineLookupSql(qint64 company)
{
    return QStringLiteral("SELECT L.ID_LINHA_PRODUCAO AS \"Código\", L.ID_LINHA_PRODUCAO || ' - ' || L.DESCRICAO AS "
                          "\"Descrição\" FROM QUARN_PCP.LINHA_PRODUCAO L"
                          " WHERE L.ATIVA = 1 AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
                          "QUARN.EMPRESAS_PERMITIDAS)%1 ORDER BY L.ID_LINHA_PRODUCAO")
        .arg(ofCompany(QStringLiteral("L.CODIGO_EMPRESA"), company));
}

// Same scheme for production tables: permitted companies, optionally one, newest programming date
// first.
QString productionOrderLookupSql(qint64 company)
{
    return QStringLiteral("SELECT T.ID_TABELA_PCP AS \"Código\", T.DESCRICAO AS \"Descrição\","
                          " T.DATA_PROGRAMACAO AS \"Data Programação\", L.DESCRICAO AS \"Linha Produção\""
                          " FROM QUARN_PCP.TABELA_PCP T"
                          " JOIN QUARN_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO"
                          " WHERE T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUARN.EMPRESAS_PERMITIDAS)%1"
                          " ORDER BY T.DATA_PROGRAMACAO DESC")
        .arg(ofCompany(QStringLiteral("T.CODIGO_EMPRESA"), company));
}

// No company narrowing here. Sorting by id makes the first row the same on each run for the same
// data.
QString activeLinesSql()
{
    return QStringLiteral("SELECT L.ID_LINHA_PRODUCAO, L.ID_LINHA_PRODUCAO || ' - ' || L.DESCRICAO AS DESCRICAO,"
                          " L.CODIGO_EMPRESA FROM QUARN_PCP.LINHA_PRODUCAO L"
                          " WHERE L.ATIVA = 1 AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
                          "QUARN.EMPRESAS_PERMITIDAS) ORDER BY L.ID_LINHA_PRODUCAO");
}

} // namespace lookups
