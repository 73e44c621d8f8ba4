#pragma once

#include <QDate>
#include <QString>

namespace engine {
class Query;
}

// Forward traceability: from where meat came in to every box that carries it. A slaughter lot
// reaches the quarters quartered from its carcasses and the offal of its day; a reception, the boxes
// it brought in and those traced to it; a production order, its own boxes. Whatever of those was
// deboned reaches the boxes of the deboning order that weighed it.
namespace recallsql {

enum class Source { SlaughterLot, Reception, ProductionOrder };

struct Request
{
    Source source = Source::SlaughterLot;
    qint64 codigoEmpresa = 0; // the lot's company, and the company whose boxes are listed
    QDate dataAbate;          // slaughter lot: its day
    int sequencia = 0;        // slaughter lot: its sequence on the day
    qint64 recepcao = 0;      // ID_RECEPCAO_PRODUTO
    qint64 tabelaPcp = 0;     // ID_TABELA_PCP
};

// One row per box of the company's warehouses: ID_LOTE_ENTRADA, NUMERO_CAIXA, VINCULO (how the box
// is reached: "Carne com Osso", "Carne sem Osso", "Miúdos", "Recepção", "Origem Rastreada", "Ordem de
// Produção"), CODIGO_PRODUTO, DESCRICAO_PRODUTO, DATA_PRODUCAO, PESO, STATUS, SITUACAO_BLOQUEIO,
// ID_BLOQUEIO_LOTE_ENTRADA (the record holding it while blocked), ALMOXARIFADO, CAMARA, ENDERECO,
// ID_PALLET, PEDIDO, CODIGO_CLIENTE, CLIENTE, NOTA_FISCAL; by link, product and label number.
QString recallQuery(Source source);
// The key of the slaughter lot a request names (by its day, sequence and company, as the recall names
// it): one row, NULL when there is none. Bound by bindRecall.
QString lotKeyQuery();
void bindRecall(engine::Query& query, const Request& request);
// The origin as reports and files name it: "Lote de Abate 25/01/2026-1", "Recepção 12", "Ordem de
// Produção 7".
QString originText(const Request& request);

} // namespace recallsql
