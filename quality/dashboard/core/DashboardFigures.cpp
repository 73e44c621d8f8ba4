/*
 * Turns the rows of the dashboard queries into a Picture. readHeld sums each row into its reason,
 * its sector and its band of days held. readTrend places the counts into a fixed window of days
 * ending at the picture's day, and readOrigins keeps the origins in query order. folded, totalOf,
 * bandName and originsText shape those figures for charts and labels, and each reader opens its
 * query, walks it to the end and closes it.
 */
#include "DashboardFigures.h"

#include <Query.h>

#include <QMap>
#include <QStringList>

#include <algorithm>

namespace dashboard {

namespace {

void add(Held& to, const Held& h)
{
    to.documentos += h.documentos;
    to.etiquetas += h.etiquetas;
    to.peso += h.peso;
}

// Heaviest first; the code settles ties, so the order never depends on the backend.
QVector<Held> heaviestFirst(const QMap<qint64, Held>& byCode)
{
    // QMap yields the lines in ascending code, and the stable sort keeps that order among equal
    // weights.
    QVector<Held> out(byCode.begin(), byCode.end());
    std::stable_sort(out.begin(), out.end(), [](const Held& a, const Held& b) { return a.peso > b.peso; });
    return out;
}

// Aggregates of dates come back as text where the backend keeps no type for them.
QDate dayOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return v.toDateTime().date();
}

} // namespace

DayRange Band::days(const QDate& dia) const
{
    DayRange r;
    r.on = true;
    // The last band, with no upper end (lastDay -1), runs back to its oldest block instead of to a
    // fixed day.
    r.first = lastDay < 0 ? oldest : dia.addDays(-lastDay);
    r.last = dia.addDays(-firstDay);
    return r;
}

QString bandName(int band)
{
    using dashboardsql::kBandStarts;
    if (band + 1 >= dashboardsql::kBands)
        return QStringLiteral("Mais de %1 dias").arg(kBandStarts[band] - 1);
    // Inner bands end one day before the next band starts: starts 8 and 16 read "8 a 15 dias".
    return QStringLiteral("%1 a %2 dias").arg(kBandStarts[band]).arg(kBandStarts[band + 1] - 1);
}

void readHeld(engine::Query& q, Picture& p)
{
    for (int b = 0; b < dashboardsql::kBands; ++b) {
        Band& band = p.bands[b];
        // Each band is reset and given its name and day limits even when no row falls into it.
        band = Band{};
        band.held.descricao = bandName(b);
        band.firstDay = dashboardsql::kBandStarts[b];
        band.lastDay = b + 1 < dashboardsql::kBands ? dashboardsql::kBandStarts[b + 1] - 1 : -1;
    }
    QMap<qint64, Held> reasons, sectors;
    for (q.open(); !q.eof(); q.next()) {
        Held h;
        h.documentos = q.field(QStringLiteral("DOCUMENTOS")).toLongLong();
        h.etiquetas = q.field(QStringLiteral("QTDE_ETIQUETAS")).toLongLong();
        h.peso = q.field(QStringLiteral("PESO_ETIQUETAS")).toDouble();
        const qint64 reason = q.field(QStringLiteral("CODIGO_MOTIVO")).toLongLong();
        // Each row counts once under its reason, once under its sector and once under its band;
        // the description kept for a code is that of its last row.
        Held& r = reasons[reason];
        r.codigo = reason;
        r.descricao = q.field(QStringLiteral("DESCRICAO_MOTIVO")).toString();
        add(r, h);
        const qint64 sector = q.field(QStringLiteral("CODIGO_SETOR")).toLongLong();
        Held& s = sectors[sector];
        s.codigo = sector;
        s.descricao = q.field(QStringLiteral("DESCRICAO_SETOR")).toString();
        add(s, h);
        const int b = q.field(QStringLiteral("FAIXA")).toInt();
        // A FAIXA out of range still counts in reasons, sectors and the total, but in no band.
        if (b >= 0 && b < dashboardsql::kBands) {
            Band& band = p.bands[b];
            add(band.held, h);
            const QDate oldest = dayOf(q.field(QStringLiteral("PRIMEIRO_BLOQUEIO")));
            // The band keeps the earliest first block among its rows, which Band::days uses for
            // the open band.
            if (!band.oldest.isValid() || oldest < band.oldest)
                band.oldest = oldest;
        }
    }
    q.close();
    p.byReason = heaviestFirst(reasons);
    p.bySector = heaviestFirst(sectors);
    // The total is summed from the reasons, so it covers every row read.
    p.total = totalOf(p.byReason);
}

QVector<TrendDay> readTrend(engine::Query& q, const QDate& dia)
{
    QVector<TrendDay> out(dashboardsql::kTrendDays);
    // The window ends on dia: with 90 trend days it starts 89 days earlier, and dia sits in the
    // last slot.
    const QDate first = dia.addDays(1 - dashboardsql::kTrendDays);
    for (int d = 0; d < out.size(); ++d)
        out[d].dia = first.addDays(d);
    for (q.open(); !q.eof(); q.next()) {
        const QDate day = QDate::fromString(q.field(QStringLiteral("DIA")).toString(), QStringLiteral("yyyy-MM-dd"));
        const qint64 d = first.daysTo(day);
        // Unparsable days and days outside the window are dropped; a day read twice keeps its last
        // row.
        if (!day.isValid() || d < 0 || d >= out.size())
            continue;
        out[d].bloqueadas = q.field(QStringLiteral("BLOQUEADAS")).toLongLong();
        out[d].liberadas = q.field(QStringLiteral("LIBERADAS")).toLongLong();
    }
    q.close();
    return out;
}

QVector<HeldOrigin> readOrigins(engine::Query& q)
{
    QVector<HeldOrigin> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.field(QStringLiteral("ORIGEM")).toString(),
                       q.field(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).toLongLong(),
                       q.field(QStringLiteral("DATA_BLOQUEIO")).toDateTime()});
    q.close();
    return out;
}

QString originsText(const QVector<HeldOrigin>& origins, int shown)
{
    if (origins.isEmpty())
        return {};
    QStringList texts;
    for (int i = 0; i < origins.size() && i < shown; ++i)
        texts << origins[i].origem;
    // With 9 origins and 6 shown, the text gives the count 9, six names and an ellipsis.
    if (origins.size() > shown)
        texts << QStringLiteral("…");
    return QStringLiteral("Origens bloqueadas (%1): %2").arg(origins.size()).arg(texts.join(QStringLiteral(", ")));
}

Held totalOf(const QVector<Held>& lines)
{
    Held t;
    t.descricao = QStringLiteral("Total");
    for (const Held& h : lines)
        add(t, h);
    return t;
}

QVector<Held> folded(const QVector<Held>& lines, int keep)
{
    if (lines.size() <= keep)
        return lines;
    // The last of the keep slots sums the rest: 12 lines kept to 8 give the first 7 and "Outros
    // (5)".
    QVector<Held> out = lines.mid(0, keep - 1);
    Held rest = totalOf(lines.mid(keep - 1));
    rest.descricao = QStringLiteral("Outros (%1)").arg(lines.size() - keep + 1);
    out << rest;
    return out;
}

} // namespace dashboard
