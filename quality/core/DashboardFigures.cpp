/*
 * Reads the rows of the blocked-stock statements into the picture's figures: the lines by reason
 * or sector, the four ageing bands and the trend days. Each reader opens and closes the query it
 * is given. totalOf and folded then shape the lines for showing, and Band::days turns a band back
 * into the range of block days it covers.
 */
#include "DashboardFigures.h"

#include <Query.h>

namespace dashboard {

namespace {

Held heldOf(const engine::Query& q)
{
    Held h;
    h.documentos = q.field(QStringLiteral("DOCUMENTOS")).toLongLong();
    h.etiquetas = q.field(QStringLiteral("QTDE_ETIQUETAS")).toLongLong();
    h.peso = q.field(QStringLiteral("PESO_ETIQUETAS")).toDouble();
    return h;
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
    // Band 1 (3 to 7 days) on day D covers D - 7 to D - 3; the last band has no lastDay and
    // reaches back to its oldest block.
    r.first = lastDay < 0 ? oldest : dia.addDays(-lastDay);
    r.last = dia.addDays(-firstDay);
    return r;
}

QString bandName(int band)
{
    using dashboardsql::kBandStarts;
    // The last band has no following start, so band 3 reads "Mais de 30 dias" while band 0 reads
    // "0 a 2 dias".
    if (band + 1 >= dashboardsql::kBands)
        return QStringLiteral("Mais de %1 dias").arg(kBandStarts[band] - 1);
    return QStringLiteral("%1 a %2 dias").arg(kBandStarts[band]).arg(kBandStarts[band + 1] - 1);
}

QVector<Held> readHeld(engine::Query& q)
{
    QVector<Held> out;
    for (q.open(); !q.eof(); q.next()) {
        Held h = heldOf(q);
        h.codigo = q.field(QStringLiteral("CODIGO")).toLongLong();
        h.descricao = q.field(QStringLiteral("DESCRICAO")).toString();
        out << h;
    }
    q.close();
    return out;
}

std::array<Band, dashboardsql::kBands> readBands(engine::Query& q)
{
    std::array<Band, dashboardsql::kBands> out;
    // Every band gets its name and limits first, so a band with no row keeps zero figures and a
    // null oldest day.
    for (int b = 0; b < dashboardsql::kBands; ++b) {
        out[b].held.descricao = bandName(b);
        out[b].firstDay = dashboardsql::kBandStarts[b];
        out[b].lastDay = b + 1 < dashboardsql::kBands ? dashboardsql::kBandStarts[b + 1] - 1 : -1;
    }
    for (q.open(); !q.eof(); q.next()) {
        const int b = q.field(QStringLiteral("FAIXA")).toInt();
        if (b < 0 || b >= dashboardsql::kBands)
            continue;
        // heldOf replaces the whole Held, so the band's name is kept aside and put back.
        const QString name = out[b].held.descricao;
        out[b].held = heldOf(q);
        out[b].held.descricao = name;
        out[b].oldest = dayOf(q.field(QStringLiteral("PRIMEIRO_BLOQUEIO")));
    }
    q.close();
    return out;
}

QVector<TrendDay> readTrend(engine::Query& q, const QDate& dia)
{
    QVector<TrendDay> out(dashboardsql::kTrendDays);
    // With 90 days the first is 89 days before dia and the last is dia itself; days without a row
    // stay zero, and rows outside the window are skipped.
    const QDate first = dia.addDays(1 - dashboardsql::kTrendDays);
    for (int d = 0; d < out.size(); ++d)
        out[d].dia = first.addDays(d);
    for (q.open(); !q.eof(); q.next()) {
        const QDate day = QDate::fromString(q.field(QStringLiteral("DIA")).toString(), QStringLiteral("yyyy-MM-dd"));
        const qint64 d = first.daysTo(day);
        if (!day.isValid() || d < 0 || d >= out.size())
            continue;
        TrendDay& t = out[d];
        t.bloqueadas = q.field(QStringLiteral("BLOQUEADAS")).toLongLong();
        t.liberadas = q.field(QStringLiteral("LIBERADAS")).toLongLong();
        t.pesoBloqueado = q.field(QStringLiteral("PESO_BLOQUEADO")).toDouble();
        t.pesoLiberado = q.field(QStringLiteral("PESO_LIBERADO")).toDouble();
    }
    q.close();
    return out;
}

Held totalOf(const QVector<Held>& lines)
{
    Held t;
    t.descricao = QStringLiteral("Total");
    for (const Held& h : lines) {
        t.documentos += h.documentos;
        t.etiquetas += h.etiquetas;
        t.peso += h.peso;
    }
    return t;
}

QVector<Held> folded(const QVector<Held>& lines, int keep)
{
    if (lines.size() <= keep)
        return lines;
    // Ten lines with keep 5 give the first four lines plus a fifth, "Outros (6)", that sums the
    // other six.
    QVector<Held> out = lines.mid(0, keep - 1);
    Held rest = totalOf(lines.mid(keep - 1));
    rest.descricao = QStringLiteral("Outros (%1)").arg(lines.size() - keep + 1);
    out << rest;
    return out;
}

} // namespace dashboard
