#pragma once

#include <QDate>
#include <QString>

namespace engine {
class Query;
}

// The statements of the blocked-stock picture. What is held follows the documents list's rules
// (the company's open records, cancelled labels left out, records of returns left to the returns
// page while the return switch is on), so each figure equals that list's totals for the same filter.
namespace dashboardsql {

enum class Dimension { Reason, Sector };

struct Request
{
    qint64 empresa = 0;
    int ativaBloqueioDevolucao = 0;
    QDate dia; // the day the picture is drawn for: ages and the trend count back from it
};

// The days held where each ageing band starts: 0-2, 3-7, 8-30, more than 30.
inline constexpr int kBandStarts[] = {0, 3, 8, 31};
inline constexpr int kBands = 4;
// The trend's days, the picture's day the last of them.
inline constexpr int kTrendDays = 90;

// What is held by reason or sector: CODIGO, DESCRICAO, DOCUMENTOS, QTDE_ETIQUETAS, PESO_ETIQUETAS,
// heaviest first.
const QString& held(Dimension dimension);
// What is held by band of days held (FAIXA 0 to 3): DOCUMENTOS, QTDE_ETIQUETAS, PESO_ETIQUETAS and
// PRIMEIRO_BLOQUEIO, the band's oldest block.
const QString& ageing();
// Labels of the company's warehouses blocked and released per day over the trend's days, cancelled
// labels left out: DIA ("YYYY-MM-DD"), BLOQUEADAS, LIBERADAS, PESO_BLOQUEADO, PESO_LIBERADO.
const QString& trend();

// Binds the request's values the statement takes.
void bind(engine::Query& query, const Request& request);

} // namespace dashboardsql
