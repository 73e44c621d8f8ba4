#include "PlantStats.h"

#include "PlantSchema.h"

#include <SqlText.h>

#include <algorithm>

namespace plantdb {

namespace {

std::unique_ptr<engine::Cursor> run(engine::Connection& c, const QString& sql)
{
    return c.run(c.dialect().render(engine::SqlText(sql)).sql, {});
}

} // namespace

const char* PlantStats::situationSql()
{
    return "CASE"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0"
           " AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NULL THEN 'Produzida'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0"
           " AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN 'Recepcionada'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL"
           " AND NVL(LE.LIBERADO_SAIDA, 0) = 0 THEN 'Expedida'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL"
           " AND NVL(LE.LIBERADO_SAIDA, 0) = 1 THEN 'Vendida'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0"
           " AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL THEN 'Devolvida'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.CANCELADO = 1 AND EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA PD"
           " WHERE PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA) THEN 'Consumida Produção'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.CANCELADO = 1 THEN 'Cancelada'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 0 AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN 'Requisitada'"
           " WHEN NVL(LE.BLOQUEADO, 0) = 1 THEN 'Bloqueada'"
           " END";
}

PlantStats::Counts PlantStats::tableRows(engine::Connection& c)
{
    Counts out;
    for (const QString& t : PlantSchema::tableNames()) {
        auto cur = run(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
        out << qMakePair(t, cur->fetch() ? cur->toInt64(0) : 0);
    }
    return out;
}

PlantStats::Counts PlantStats::labelSituations(engine::Connection& c)
{
    Counts out;
    auto cur =
        run(c, QStringLiteral("SELECT S.STATUS, COUNT(*) FROM (SELECT %1 STATUS FROM QUARN_PCP.LOTE_ENTRADA LE) S"
                              " GROUP BY S.STATUS")
                   .arg(QString::fromUtf8(situationSql())));
    while (cur->fetch())
        out << qMakePair(cur->isNull(0) ? QString() : QString::fromUtf8(cur->utf8(0)), cur->toInt64(1));
    // The backends order NULL differently; the report must not.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

QString PlantStats::report(engine::Connection& c)
{
    QString text = QStringLiteral("rows per table\n");
    for (const auto& [table, rows] : tableRows(c))
        text += QStringLiteral("  %1 %2\n").arg(table, -45).arg(rows);
    text += QStringLiteral("labels per situation\n");
    for (const auto& [situation, rows] : labelSituations(c))
        text += QStringLiteral("  %1 %2\n")
                    .arg(situation.isEmpty() ? QStringLiteral("(sem situação)") : situation, -45)
                    .arg(rows);
    return text;
}

} // namespace plantdb
