/*
 * Holds what every block-record list shares: the tail of the statement and the first bindings. A
 * list builds its SELECT, appends statementEnd() and then calls prepare. After that it binds its
 * own parameters. The same `on` flag decides both whether the P_DATA_BLOQUEIO block stays in the
 * text and whether its two range parameters are bound.
 */
#include "RecordListSql.h"

#include "DocumentMatch.h"

#include <Query.h>
#include <SqlFilters.h>

namespace recordlist {

QString statementEnd()
{
    return QStringLiteral("   AND %1\n"
                          "   /*P_DATA_BLOQUEIO(I)*/ AND B.DATA_BLOQUEIO >= :DATA_BLOQUEIO_INI\n"
                          "   AND B.DATA_BLOQUEIO < :DATA_BLOQUEIO_FIM /*P_DATA_BLOQUEIO(F)*/\n"
                          " ORDER BY B.DATA_BLOQUEIO, B.CODIGO_EMPRESA, B.ID_BLOQUEIO_LOTE_ENTRADA")
        .arg(documentmatch::condition(QStringLiteral("B.NUMERO_DOCUMENTO")));
}

void prepare(engine::Query& q, const QString& sql, qint64 empresa, const DayRange& dataBloqueio, int operacao,
             const QString& numeroDocumento)
{
    q.setSql(sql);
    AlternarFiltrosSQL(q, {QStringLiteral("P_DATA_BLOQUEIO")}, dataBloqueio.on);
    // The range is bound only when the block is on, since a switched-off block carries no
    // :DATA_BLOQUEIO_INI or :DATA_BLOQUEIO_FIM.
    if (dataBloqueio.on) {
        q.setParam(QStringLiteral("DATA_BLOQUEIO_INI"), dataBloqueio.begin());
        q.setParam(QStringLiteral("DATA_BLOQUEIO_FIM"), dataBloqueio.end());
    }
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
    documentmatch::bind(q, operacao, numeroDocumento);
}

} // namespace recordlist
