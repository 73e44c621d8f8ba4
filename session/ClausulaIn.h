#pragma once

#include <QVariant>

// The IN-list scratch table QUARN.CLAUSULA_IN: a window writes the ids it means under
// a list number (CHAVE) and its statement reads them back through a sub-select. The
// writes stay in the shared connection's transaction.

void LimparClausulaIn(int Chave);
// One row under Chave, the value in NUMERO, DATA or CARACTER by its type. Any other
// type (null, boolean, 64-bit or unsigned integers, lists) raises "Tipo de dado inválido!".
void GravarClausulaIn(int Chave, const QVariant& valor);
