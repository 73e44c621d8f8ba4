#pragma once

#include "DayRange.h"

#include <QString>
#include <QVariant>

namespace engine {
class Query;
}

// What the labels page's filters ask of the label list, and how the list statement takes it:
// each filled filter switches its optional block on and binds its value; empty ones stay off.
namespace labelsearch {

struct Request
{
    QString etiqueta; // label number, as typed
    qint64 empresa = 0;
    qint64 almoxarifado = 0;
    qint64 linhaProducao = 0;
    bool somenteSemLinha = false; // only labels without a production line; the line field is ignored then
    qint64 camara = 0;
    qint64 endereco = 0;
    qint64 pallet = 0;
    qint64 ordemProducao = 0;
    qint64 ordemVenda = 0;
    qint64 destino = 0;
    qint64 produto = 0; // product code
    QString rastreabilidade;
    QString sif;
    qint64 recepcao = 0;
    qint64 boletim = 0;
    DayRange dataBloqueio;
    DayRange dataProducao;
    DayRange dataAbate;
    qint64 ordemRecebimento = 0;
    qint64 rastreioOrigem = 0;
    QString documentoOrigem;
    QString loteOrigem;
    qint64 sifOrigem = 0;
    bool somenteAtivas = true; // "Etiquetas Ativas"
    int situacao = 0;          // 0 unblocked, 1 blocked, 2 all
    int ativaBloqueioDevolucao = 0;

    // How many filters narrow the list; none makes the search ask before it runs.
    int filterCount() const;
};

// Which statement of the list a query runs (see LabelSearchSql.h): the whole list, or its first rows.
enum class Part { Whole, FirstRows };

// Sets the statement on the query, switches the blocks of the filled filters and binds them.
void prepare(engine::Query& query, const Request& request, Part part = Part::Whole);

// Whether a traced-origin value (column of QUARN_PCP.RECEPCAO_ITEM_RASTREADO) belongs to the reception.
bool belongsToReception(qint64 reception, const QString& column, const QVariant& value);

} // namespace labelsearch
