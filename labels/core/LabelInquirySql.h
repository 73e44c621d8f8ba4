#pragma once

#include <QString>

// The label inquiry's two statements. Both take the label number as the text parameter
// :numero_caixa and cover current and reversed labels alike.
namespace inquirysql {

// Q_LoteEntrada: one row per label (current or reversed) carrying the number, latest emission
// first, with the detail fields the window shows.
QString labelQuery();
// Q_Operacoes: the label's history, one row per operation, numbered from the oldest
// (SEQUENCIA_OPERACAO) and ordered newest first.
QString historyQuery();

} // namespace inquirysql
