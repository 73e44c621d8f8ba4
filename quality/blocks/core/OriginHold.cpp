/*
 * Builds the SQL texts and bindings for the origins a block record holds. Each origin is one row
 * of QUARN_PCP.BLOQUEIO_ORIGEM, and its TIPO_ORIGEM letter tells which of three key columns
 * carries the id. kindLetter and keyColumn map a Kind to that letter and column, and text() turns
 * a row read over holdsFrom() into its readable label. joinedTexts, ofRecord and caption put those
 * labels together per record, while insertStatement and bindOrigin together write one hold.
 */
#include "OriginHold.h"

#include <Database.h>
#include <Query.h>

#include <QVariant>

namespace originhold {

QString kindLetter(Kind kind)
{
    // ProductionOrder breaks out to the shared return, so it and any value outside the enum read
    // as 'O'.
    switch (kind) {
    case Kind::SlaughterLot:
        return QStringLiteral("L");
    case Kind::Reception:
        return QStringLiteral("R");
    case Kind::ProductionOrder:
        break;
    }
    return QStringLiteral("O");
}

QString keyColumn(Kind kind)
{
    switch (kind) {
    case Kind::SlaughterLot:
        return QStringLiteral("ID_LOTE_ABATE");
    case Kind::Reception:
        return QStringLiteral("ID_RECEPCAO_PRODUTO");
    case Kind::ProductionOrder:
        break;
    }
    return QStringLiteral("ID_TABELA_PCP");
}

QString holdsFrom()
{
    return QStringLiteral("QUARN_PCP.BLOQUEIO_ORIGEM O"
                          " LEFT JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = O.ID_LOTE_ABATE");
}

QString text()
{
    return QStringLiteral("CASE O.TIPO_ORIGEM"
                          " WHEN 'L' THEN 'Lote de Abate ' || TO_CHAR(LA.DATA, 'DD/MM/YYYY') || '-' || LA.SEQUENCIA"
                          " WHEN 'R' THEN 'Recepção ' || O.ID_RECEPCAO_PRODUTO"
                          " ELSE 'Ordem de Produção ' || O.ID_TABELA_PCP END");
}

// Neither backend shares a string aggregate with the other, so the texts are chained one hold at a
// time; a record holds few origins.
QString joinedTexts(const QString& condition)
{
    // Chains the texts recursively: each record's holds are numbered N from 1 by
    // ID_BLOQUEIO_ORIGEM, the chain starts at N = 1 and appends hold N + 1 at each step, and only
    // the row where N reaches TOTAL is kept. With three holds A, B and C the chain goes A, then
    // "A, B", then "A, B, C", which is the row returned. The cast gives both halves of the union
    // one type.
    return QStringLiteral(
               "ORIGEM_NUMERADA AS (\n"
               "  SELECT O.ID_BLOQUEIO_LOTE_ENTRADA, %1 AS TEXTO,\n"
               "         ROW_NUMBER() OVER (PARTITION BY O.ID_BLOQUEIO_LOTE_ENTRADA\n"
               "                            ORDER BY O.ID_BLOQUEIO_ORIGEM) AS N,\n"
               "         COUNT(*) OVER (PARTITION BY O.ID_BLOQUEIO_LOTE_ENTRADA) AS TOTAL\n"
               "    FROM %2\n"
               "   WHERE %3),\n"
               "ORIGEM_JUNTA AS (\n"
               "  SELECT ID_BLOQUEIO_LOTE_ENTRADA, N, TOTAL, CAST(TEXTO AS VARCHAR(4000)) AS TEXTO\n"
               "    FROM ORIGEM_NUMERADA WHERE N = 1\n"
               "  UNION ALL\n"
               "  SELECT J.ID_BLOQUEIO_LOTE_ENTRADA, A.N, J.TOTAL, CAST(J.TEXTO || ', ' || A.TEXTO AS VARCHAR(4000))\n"
               "    FROM ORIGEM_JUNTA J\n"
               "    JOIN ORIGEM_NUMERADA A\n"
               "      ON A.ID_BLOQUEIO_LOTE_ENTRADA = J.ID_BLOQUEIO_LOTE_ENTRADA AND A.N = J.N + 1),\n"
               "ORIGENS_BLOQUEADAS AS (\n"
               "  SELECT ID_BLOQUEIO_LOTE_ENTRADA, TEXTO AS ORIGEM_BLOQUEADA FROM ORIGEM_JUNTA WHERE N = TOTAL)")
        .arg(text(), holdsFrom(), condition);
}

QString insertStatement()
{
    return QStringLiteral("INSERT INTO QUARN_PCP.BLOQUEIO_ORIGEM (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA,"
                          " TIPO_ORIGEM, ID_LOTE_ABATE, ID_RECEPCAO_PRODUTO, ID_TABELA_PCP, CODIGO_EMPRESA)"
                          " VALUES (QUARN_PCP.SQ_BLOQUEIO_ORIGEM.NEXTVAL, :ID_BLOQUEIO_LOTE_ENTRADA, :TIPO_ORIGEM,"
                          " :ID_LOTE_ABATE, :ID_RECEPCAO_PRODUTO, :ID_TABELA_PCP, :CODIGO_EMPRESA)");
}

void bindOrigin(engine::Query& q, const Origin& origin)
{
    q.setParam(QStringLiteral("TIPO_ORIGEM"), kindLetter(origin.kind));
    // All three key parameters are bound on every call: the origin's kind gets its key, and the
    // other two get a null of 64-bit integer type.
    const QVariant none{QMetaType(QMetaType::LongLong)};
    for (Kind k : {Kind::SlaughterLot, Kind::Reception, Kind::ProductionOrder})
        q.setParam(keyColumn(k), k == origin.kind ? QVariant(origin.key) : none);
}

RecordHolds ofRecord(engine::Database& db, qint64 idBloqueioLoteEntrada)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT %1 AS TEXTO, CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END AS LIBERADO"
                            "  FROM %2"
                            "  JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                            "    ON B.ID_BLOQUEIO_LOTE_ENTRADA = O.ID_BLOQUEIO_LOTE_ENTRADA"
                            " WHERE O.ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA"
                            " ORDER BY O.ID_BLOQUEIO_ORIGEM")
                 .arg(text(), holdsFrom()));
    q.setParam(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), idBloqueioLoteEntrada);
    q.open();
    RecordHolds holds;
    for (; !q.eof(); q.next()) {
        holds.texts << q.field(QStringLiteral("TEXTO")).toString();
        // Every row belongs to the same record, so each row sets the same released flag; with no
        // rows it stays false.
        holds.released = q.field(QStringLiteral("LIBERADO")).toInt() == 1;
    }
    return holds;
}

QString caption(const RecordHolds& holds)
{
    if (holds.texts.isEmpty())
        return {};
    return (holds.released ? QStringLiteral("Origem liberada: ") : QStringLiteral("Origem bloqueada: ")) +
           holds.texts.join(QStringLiteral(", "));
}

} // namespace originhold
