#pragma once

#include "DashboardSql.h"
#include "DayRange.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <array>

namespace engine {
class Query;
}

// The blocked-stock picture's figures as read from its statements (dashboardsql).
namespace dashboard {

// What is held under one reason, sector or band.
struct Held
{
    qint64 codigo = 0; // reason or sector code; 0 for a band or for "Outros"
    QString descricao;
    qint64 documentos = 0;
    qint64 etiquetas = 0;
    double peso = 0;
};

struct Band
{
    Held held;
    int firstDay = 0; // days held
    int lastDay = -1; // -1: no end
    QDate oldest;     // the oldest block in the band; invalid when the band is empty
    // The block days the band covers as of `dia`, for the documents list's date filter; an
    // open-ended band starts at its oldest block.
    DayRange days(const QDate& dia) const;
};

struct TrendDay
{
    QDate dia;
    qint64 bloqueadas = 0;
    qint64 liberadas = 0;
};

// An origin held by an open record: boxes it gives are born blocked.
struct HeldOrigin
{
    QString origem;       // "Lote de Abate 25/01/2026-1"
    qint64 documento = 0; // the holding record
    QDateTime desde;      // the record's block
};

struct Picture
{
    QDate dia;
    QVector<Held> byReason; // heaviest first
    QVector<Held> bySector; // heaviest first
    std::array<Band, dashboardsql::kBands> bands;
    QVector<TrendDay> trend; // every day of the trend, oldest first, days without a row at zero
    Held total;
    QVector<HeldOrigin> origins; // oldest first
};

// Sums the rows of the opened held() statement into the picture's reasons, sectors, bands and total.
void readHeld(engine::Query& query, Picture& picture);
// Every day of the trend from the opened trend() statement.
QVector<TrendDay> readTrend(engine::Query& query, const QDate& dia);
Held totalOf(const QVector<Held>& lines);
// Every hold from the opened heldOrigins() statement.
QVector<HeldOrigin> readOrigins(engine::Query& query);
// "Origens bloqueadas (n): " and the first `shown` texts, the rest as "…"; empty when none.
QString originsText(const QVector<HeldOrigin>& origins, int shown);

// At most `keep` lines: the first keep - 1 as they are and the rest summed under "Outros (n)"
// (code 0), so a chart keeps readable bars on a plant of many reasons.
QVector<Held> folded(const QVector<Held>& lines, int keep);

// "0 a 2 dias", "3 a 7 dias", "8 a 30 dias", "Mais de 30 dias".
QString bandName(int band);

} // namespace dashboard
