#pragma once

#include "DayRange.h"

#include <QString>

namespace engine {
class Query;
}

// What the documents' and returns' lists of block records (alias B) build and bind alike.
namespace recordlist {

// The statement's end: the document-number condition, the optional block P_DATA_BLOQUEIO on the
// block date, and the order by block date, company and record.
QString statementEnd();
// Sets `sql` on the query, switches the date block, and binds the company, the range and the
// document match; the list's own parameters are bound after.
void prepare(engine::Query& query, const QString& sql, qint64 empresa, const DayRange& dataBloqueio, int operacao,
             const QString& numeroDocumento);

} // namespace recordlist
