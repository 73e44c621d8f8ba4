#include "DashboardSql.h"

#include <OriginHold.h>
#include <Query.h>

namespace dashboardsql {

namespace {

QString bandLimit(int band)
{
    return QStringLiteral("LIMITE_%1").arg(band);
}

void bindKnown(engine::Query& q, const QString& name, const QVariant& value)
{
    if (q.hasParam(name))
        q.setParam(name, value);
}

} // namespace

// Every history row of an open record of the company whose label is not cancelled: the rows the
// documents list counts and weighs. A band holds the records blocked from its limit's midnight on
// and before the next younger band's: ages are whole days back from the picture's day, bound as
// instants.
const QString& held()
{
    static const QString sql = [] {
        QString band = QStringLiteral("CASE");
        for (int b = 0; b + 1 < kBands; ++b)
            band += QStringLiteral(" WHEN B.DATA_BLOQUEIO >= :%1 THEN %2").arg(bandLimit(b)).arg(b);
        band += QStringLiteral(" ELSE %1 END").arg(kBands - 1);
        return QStringLiteral(
                   "SELECT M.CODIGO_MOTIVO_BLOQUEIO AS CODIGO_MOTIVO, M.DESCRICAO AS DESCRICAO_MOTIVO,\n"
                   "       S.CODIGO_SETOR, S.DESCRICAO AS DESCRICAO_SETOR, %1 AS FAIXA,\n"
                   "       COUNT(DISTINCT B.ID_BLOQUEIO_LOTE_ENTRADA) AS DOCUMENTOS,\n"
                   "       COUNT(H.ID_HIST_BLOQUEIO_LOTE_ENTRADA) AS QTDE_ETIQUETAS, SUM(L.PESO) AS PESO_ETIQUETAS,\n"
                   "       MIN(B.DATA_BLOQUEIO) AS PRIMEIRO_BLOQUEIO\n"
                   "  FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B\n"
                   "  JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO\n"
                   "  JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA\n"
                   "  JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_BLOQUEIO_LOTE_ENTRADA = "
                   "B.ID_BLOQUEIO_LOTE_ENTRADA\n"
                   "  JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA\n"
                   " WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                   "   AND B.DATA_DESBLOQUEIO IS NULL\n"
                   "   AND L.CANCELADO = 0\n"
                   "   AND ((:ATIVA_BLOQUEIO_DEVOLUCAO = 1 AND B.ID_BOLETIM_OCORRENCIA_DEV IS NULL)\n"
                   "        OR :ATIVA_BLOQUEIO_DEVOLUCAO = 0)\n"
                   " GROUP BY M.CODIGO_MOTIVO_BLOQUEIO, M.DESCRICAO, S.CODIGO_SETOR, S.DESCRICAO, FAIXA")
            .arg(band);
    }();
    return sql;
}

// The history of every record of the company, open or closed, returns' included: what the
// documents list counts under a record; a label unblocked from the labels page leaves no row
// under one. What happened on a day stays: a label cancelled since was still blocked or released
// then.
const QString& trend()
{
    static const QString sql = QStringLiteral(
        "SELECT TO_CHAR(H.DATA_OPERACAO, 'YYYY-MM-DD') AS DIA,\n"
        "       SUM(CASE WHEN H.BLOQUEADO = 1 THEN 1 ELSE 0 END) AS BLOQUEADAS,\n"
        "       SUM(CASE WHEN H.BLOQUEADO = 0 THEN 1 ELSE 0 END) AS LIBERADAS\n"
        "  FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H\n"
        "  JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA\n"
        " WHERE H.DATA_OPERACAO >= :TENDENCIA_INICIO AND H.DATA_OPERACAO < :TENDENCIA_FIM\n"
        "   AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        " GROUP BY DIA\n"
        " ORDER BY DIA");
    return sql;
}

const QString& heldOrigins()
{
    static const QString sql =
        QStringLiteral(
            "SELECT %1 AS ORIGEM, B.ID_BLOQUEIO_LOTE_ENTRADA, B.DATA_BLOQUEIO\n"
            "  FROM %2\n"
            "  JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = O.ID_BLOQUEIO_LOTE_ENTRADA\n"
            " WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
            "   AND B.DATA_DESBLOQUEIO IS NULL\n"
            " ORDER BY B.DATA_BLOQUEIO, O.ID_BLOQUEIO_ORIGEM")
            .arg(originhold::text(), originhold::holdsFrom());
    return sql;
}

void bind(engine::Query& q, const Request& r)
{
    bindKnown(q, QStringLiteral("CODIGO_EMPRESA"), r.empresa);
    bindKnown(q, QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO"), r.ativaBloqueioDevolucao);
    for (int b = 0; b + 1 < kBands; ++b)
        bindKnown(q, bandLimit(b), r.dia.addDays(1 - kBandStarts[b + 1]));
    bindKnown(q, QStringLiteral("TENDENCIA_INICIO"), r.dia.addDays(1 - kTrendDays));
    bindKnown(q, QStringLiteral("TENDENCIA_FIM"), r.dia.addDays(1));
}

} // namespace dashboardsql
