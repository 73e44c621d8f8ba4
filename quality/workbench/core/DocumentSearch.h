#pragma once

#include "DayRange.h"

#include <QString>

namespace engine {
class Query;
}

// The list of open block records of the documents page: one row per record of the company,
// with the count and weight of its labels that are not cancelled and the origins it holds
// (ORIGEM_BLOQUEADA, joined by ", ").
namespace documentsearch {

// How the record's document number is matched against the typed text.
enum MatchMode { Contendo = 0, Iniciado = 1, Finalizado = 2, Igual = 3, SemDocumento = 4 };

struct Request
{
    qint64 empresa = 0;
    qint64 setor = 0;  // sector code; 0 = any
    qint64 motivo = 0; // reason code; 0 = any
    DayRange dataBloqueio;
    int operacao = SemDocumento; // MatchMode; greater than Igual matches any document
    QString numeroDocumento;     // as typed
    int ativaBloqueioDevolucao = 0;
};

// The mode of the operator combo's text ("Contendo", "Iniciado", "Finalizado", "="), compared
// case-sensitively; SemDocumento when the trimmed document text is empty.
int matchMode(const QString& comboText, const QString& documentText);

// The statement with its optional block P_DATA_BLOQUEIO switched on.
const QString& statement();
// Sets the statement on the query, switches the date block and binds every parameter.
void prepare(engine::Query& query, const Request& request);

} // namespace documentsearch
