#pragma once

#include <QStringList>

// Reads the rows the host left in quarn.quarn_session for the module (names starting
// with "*BDE*"), in n_value order, as NAME=VALUE lines, and deletes them. Rows whose
// names do not start with the prefix are neither read nor touched.
QStringList LerParametrosSessao();

// The session's language: the first LANGUAGE line as a whole number, 1 when it is
// missing, empty or not a whole number.
int idiomaDosParametros(const QStringList& parametros);
