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

PlantStats::Counts PlantStats::returns(engine::Connection& c)
{
    const std::pair<const char*, const char*> counts[] = {
        {"occurrence reports, physical, with a return lot",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO WHERE BO.GERA_RECEPCAO_FISICA = 1 AND EXISTS"
         " (SELECT 1 FROM QUARN_VEN.LOTE_DEVOLUCAO LD WHERE LD.ID_BOLETIM_OCORRENCIA_DEV = "
         "BO.ID_BOLETIM_OCORRENCIA_DEV)"},
        {"occurrence reports, physical, without a return lot",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO WHERE BO.GERA_RECEPCAO_FISICA = 1 AND NOT EXISTS"
         " (SELECT 1 FROM QUARN_VEN.LOTE_DEVOLUCAO LD WHERE LD.ID_BOLETIM_OCORRENCIA_DEV = "
         "BO.ID_BOLETIM_OCORRENCIA_DEV)"},
        {"occurrence reports, not physical",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV WHERE COALESCE(GERA_RECEPCAO_FISICA, 0) = 0"},
        {"occurrence reports without an order",
         "SELECT COUNT(*) FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV WHERE SEQUENCIAL_PEDIDO IS NULL"},
        {"orders with one occurrence report",
         "SELECT COUNT(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV"
         " WHERE SEQUENCIAL_PEDIDO IS NOT NULL GROUP BY SEQUENCIAL_PEDIDO HAVING COUNT(*) = 1) O"},
        {"orders with several occurrence reports",
         "SELECT COUNT(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM QUARN_VEN.BOLETIM_OCORRENCIA_DEV"
         " WHERE SEQUENCIAL_PEDIDO IS NOT NULL GROUP BY SEQUENCIAL_PEDIDO HAVING COUNT(*) > 1) O"},
    };
    Counts out;
    for (const auto& [what, sql] : counts) {
        auto cur = run(c, QString::fromUtf8(sql));
        out << qMakePair(QString::fromUtf8(what), cur->fetch() ? cur->toInt64(0) : 0);
    }
    // Situation and result as the returns list derives them from the record's history.
    auto cur = run(
        c,
        QStringLiteral(
            "SELECT S.TEXTO, COUNT(*) FROM (SELECT 'return records, '"
            " || CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 'pending' ELSE 'analysed' END || ', '"
            " || CASE WHEN T.LIBERADAS = 0 THEN 'not released' WHEN T.LIBERADAS <> T.ETIQUETAS THEN 'released in part'"
            " ELSE 'released whole' END AS TEXTO"
            " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B JOIN (SELECT H.ID_BLOQUEIO_LOTE_ENTRADA,"
            " COUNT(DISTINCT H.ID_LOTE_ENTRADA) AS ETIQUETAS,"
            " COUNT(DISTINCT CASE WHEN H.BLOQUEADO = 0 THEN H.ID_LOTE_ENTRADA END) AS LIBERADAS"
            " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H GROUP BY H.ID_BLOQUEIO_LOTE_ENTRADA) T"
            " ON T.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA"
            " WHERE B.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL) S GROUP BY S.TEXTO"));
    Counts records;
    while (cur->fetch())
        records << qMakePair(QString::fromUtf8(cur->utf8(0)), cur->toInt64(1));
    // The backends' collations may order the texts differently; the report must not.
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out + records;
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
    text += QStringLiteral("returns\n");
    for (const auto& [what, rows] : returns(c))
        text += QStringLiteral("  %1 %2\n").arg(what, -45).arg(rows);
    return text;
}

} // namespace plantdb
