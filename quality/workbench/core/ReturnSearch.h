#pragma once

#include "DayRange.h"
#include "DocumentSearch.h"

#include <QString>
#include <QVariant>

namespace engine {
class Query;
}

// The returns page's list: the company's block records of returned goods (records naming an
// occurrence report), open and closed, with the count of their labels, of those released under
// the record and the weight of those still blocked; and the statements behind its order and
// occurrence report fields.
namespace returnsearch {

enum Situacao { Pendente = 0, Analisado = 1, Todos = 2 };

struct Request
{
    qint64 empresa = 0;
    qint64 pedido = 0;  // SEQUENCIAL_PEDIDO of the report; 0 = any
    qint64 boletim = 0; // ID_BOLETIM_OCORRENCIA_DEV; 0 = any
    DayRange periodo;   // block date
    int operacao = documentsearch::SemDocumento;
    QString numeroDocumento; // as typed
    int situacao = Pendente;
};

// The statement with its optional block P_DATA_BLOQUEIO switched on.
const QString& statement();
// Sets the statement on the query, switches the date block and binds every parameter.
void prepare(engine::Query& query, const Request& request);

// The order check: per occurrence report of the order (none: one row with a null report), its
// SEQUENCIAL_PEDIDO, ID_BOLETIM_OCORRENCIA_DEV and DESCRICAO "Data Emissão dd/mm/yyyy"; parameter
// SEQUENCIAL_PEDIDO. The lowest report comes first.
QString orderCheckSql();
// The report check: SEQUENCIAL_PEDIDO, OPERACAO, CODIGO_CLIENTE, GERA_RECEPCAO_FISICA (null as 0);
// parameter ID_BOLETIM_OCORRENCIA_DEV.
QString reportCheckSql();

// Lookup lists: orders with an occurrence report, once per report (only `boletim` when not 0);
// physical occurrence reports with a return lot (only those of `pedido` when not 0).
QString orderLookupSql(qint64 boletim);
QString reportLookupSql(qint64 pedido);

// The report's description: "Pedido: N - Integral" for OPERACAO "I", else "... - Parcial".
QString reportDescription(const QVariant& pedido, const QString& operacao);

} // namespace returnsearch
