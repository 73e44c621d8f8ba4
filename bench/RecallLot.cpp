#include "RecallLot.h"

#include "BenchSupport.h"

#include <Database.h>
#include <Query.h>
#include <RecallSql.h>

#include <QList>

namespace bench {

QDate widestRecallLot(engine::Database& db)
{
    engine::Query days(db);
    days.setSql(QStringLiteral("SELECT LA.DATA FROM QUARN_PEC.LOTE_ABATE LA"
                               "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                               "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                               " WHERE OC.CODIGO_EMPRESA = 1 AND LA.SEQUENCIA = 1 ORDER BY LA.DATA"));
    days.open();
    QList<QDate> all;
    for (; !days.eof(); days.next())
        all << days.value(0).toDateTime().date();
    days.close();
    QDate widest;
    qint64 most = -1;
    for (int i = 1; i <= 10 && !all.isEmpty(); ++i) {
        const QDate day = all[int(qint64(all.size() - 1) * i / 11)];
        engine::Query q(db);
        recallsql::Request r;
        r.codigoEmpresa = 1;
        r.dataAbate = day;
        r.sequencia = 1;
        q.setSql(recallsql::recallQuery(r.source));
        recallsql::bindRecall(q, r);
        const qint64 n = stepAll(q);
        if (n > most) {
            most = n;
            widest = day;
        }
    }
    return widest;
}

} // namespace bench
