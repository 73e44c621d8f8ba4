/*
 * Takes the host's parameter rows out of quarn_session as NAME=VALUE lines, and reads the language
 * number from those lines.
 */
#include "SessionParameters.h"

#include "SqlFilters.h"

#include <Query.h>
#include <Session.h>

namespace {

#define PREFIX "*BDE*"
// Compared as a prefix rather than with LIKE, which SQLite matches without case.
#define OWN_ROWS "SUBSTR(name, 1, 5) = '" PREFIX "'"

} // namespace

QStringList LerParametrosSessao()
{
    QStringList lines;
    {
        engine::Query q;
        q.setSql(QStringLiteral("SELECT * FROM quarn.quarn_session WHERE " OWN_ROWS " ORDER BY n_value"));
        q.open();
        for (; !q.eof(); q.next())
            lines << SubstituirTexto(q.field(QStringLiteral("name")).toString(), QStringLiteral(PREFIX), QString()) +
                         u'=' + q.field(QStringLiteral("c_value")).toString();
    }
    engine::Query del;
    del.setSql(QStringLiteral("DELETE FROM quarn.quarn_session WHERE " OWN_ROWS));
    del.execute();
    return lines;
}

int idiomaDosParametros(const QStringList& parametros)
{
    bool ok = false;
    const int language = engine::paramValue(parametros, QStringLiteral("LANGUAGE")).toInt(&ok);
    return ok ? language : 1;
}
