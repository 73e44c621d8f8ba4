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

// What is held, in one pass: a row per reason, sector and band of days held (FAIXA 0 to 3) that
// holds anything, with CODIGO_MOTIVO, DESCRICAO_MOTIVO, CODIGO_SETOR, DESCRICAO_SETOR, DOCUMENTOS,
// QTDE_ETIQUETAS, PESO_ETIQUETAS and PRIMEIRO_BLOQUEIO (the oldest block). A record falls in exactly
// one row, so sums of rows give each reason's, sector's and band's figures.
const QString& held();
// The labels blocked and released per day under the company's records over the trend's days:
// DIA ("YYYY-MM-DD"), BLOQUEADAS, LIBERADAS.
const QString& trend();

// The origins held in force: a row per hold of an open record of the company, with ORIGEM (its
// text), ID_BLOQUEIO_LOTE_ENTRADA and DATA_BLOQUEIO, oldest first.
const QString& heldOrigins();

// Binds the request's values the statement takes.
void bind(engine::Query& query, const Request& request);

} // namespace dashboardsql
