#pragma once

#include <QString>
#include <QStringList>

namespace engine {
class Query;
}

// Replaces every occurrence of `procurar` (case-sensitive), scanning left to right and
// never rescanning a replacement. An empty `procurar` leaves the text as it is.
QString SubstituirTexto(const QString& texto, const QString& procurar, const QString& substituir);

// Switches the named optional blocks of a statement on or off:
//   on:  /*NAME(I)*/ sql /*NAME(F)*/
//   off: /*NAME(R) sql NAME(R)*/   with every colon doubled, so its parameters vanish
// Every block of each name is switched; parameter values of kept names survive.
void AlternarFiltrosSQL(engine::Query& query, const QStringList& Blocos, bool Habilitar);
// The same on a bare text.
QString AlternarFiltrosTexto(QString sql, const QStringList& Blocos, bool Habilitar);
