#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace engine {
class Query;
}

// The label detail's two statements: where a label's meat came from, and where its box was stored.
namespace tracesql {

// Q_LoteEntradaDetalhe: DATA_ABATE, LOTE_RECEPCAO, PROCEDENCIA, PESO of the label :id_lote_entrada,
// ordered by the first three. Received quarters deboned under the label's production order give one
// row per reception and supplier; slaughter lots give one row per lot date, sequence and farm, from
// the label's own quartering (bone-in), the deboning of the labels printed on the day
// [:data_abate, :data_abate_fim) (boneless) and the weighed lots of its scheduled day (offal).
QString traceabilityQuery();
// Sets the label and the day starting at midnight of `dataAbate`; a null date gives no day rows.
void bindTraceability(engine::Query& query, double idLoteEntrada, const QDateTime& dataAbate);

// Q_Enderecamento: the addressing history of the label :id_lote_entrada, oldest first, with
// DATA_ENTRADA, DATA_SAIDA, DESCRICAO_CAMARA, DESCRICAO_ENDERECO and USUARIO.
QString addressingQuery();

// A label id as the key columns compare best: a whole number binds as an integer, so that
// PostgreSQL probes the bigint key's index instead of casting every key to floating point.
QVariant labelId(const QVariant& id);

} // namespace tracesql
