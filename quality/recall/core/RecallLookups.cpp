#include "RecallLookups.h"

namespace recalllookups {

// Dates are texts as the user reads and types them, so that the dialog's search finds "05/01".
// A lot belongs to the company that bought its cattle, as the recall reads it. Heads and carcass
// weight are read per lot through the lot's index on each table; the weight is cast so that a sum
// SQLite keeps as a whole number still shows as a weight.
QString lotLookupSql()
{
    return QStringLiteral(
        "SELECT TO_CHAR(LA.DATA, 'DD/MM/YYYY') AS \"Data Abate\", LA.SEQUENCIA AS \"Sequência\","
        " (SELECT COUNT(*) FROM QUARN_PEC.REGISTRO_ABATE RA WHERE RA.ID_LOTE_ABATE = LA.ID_LOTE_ABATE) AS \"Cabeças\","
        " (SELECT CAST(SUM(CP.PESO) AS DOUBLE PRECISION) FROM QUARN_PEC.CARCACA_PESAGEM CP"
        " WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE) AS \"Peso Carcaça\","
        " LA.ID_LOTE_ABATE AS \"ROWID\""
        " FROM QUARN_PEC.LOTE_ABATE LA"
        " JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
        " WHERE OC.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        " ORDER BY LA.DATA DESC, LA.SEQUENCIA DESC");
}

QString receptionLookupSql()
{
    return QStringLiteral("SELECT R.ID_RECEPCAO_PRODUTO AS \"Recepção\","
                          " TO_CHAR(R.DATA_RECEPCAO, 'DD/MM/YYYY') AS \"Data\", EN.NOME AS \"Fornecedor\""
                          " FROM QUARN_VEN.RECEPCAO_PRODUTO R"
                          " LEFT JOIN QUARN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE"
                          " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA"
                          " ORDER BY R.DATA_RECEPCAO DESC, R.ID_RECEPCAO_PRODUTO DESC");
}

QString productionOrderLookupSql()
{
    return QStringLiteral("SELECT T.ID_TABELA_PCP AS \"Ordem\","
                          " TO_CHAR(T.DATA_PROGRAMACAO, 'DD/MM/YYYY') AS \"Data\", T.DESCRICAO AS \"Descrição\""
                          " FROM QUARN_PCP.TABELA_PCP T"
                          " WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA"
                          " ORDER BY T.DATA_PROGRAMACAO DESC, T.ID_TABELA_PCP DESC");
}

QString lotByIdSql()
{
    return QStringLiteral("SELECT LA.DATA, LA.SEQUENCIA FROM QUARN_PEC.LOTE_ABATE LA"
                          " JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                          " WHERE LA.ID_LOTE_ABATE = :ID_LOTE_ABATE AND OC.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

QVariantMap companyParams(qint64 codigoEmpresa)
{
    return {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}};
}

} // namespace recalllookups
