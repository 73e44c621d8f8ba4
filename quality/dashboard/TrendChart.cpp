/*
 * Draws two line series, labels blocked and labels released, against a date axis and a count axis
 * scaled from zero; setDays replaces both series' points at once and refits both axes to the days
 * given.
 */
#include "TrendChart.h"

#include "ChartLook.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

TrendChart::TrendChart(const QString& objectName, const QString& title, QWidget* parent) : QChartView(parent)
{
    setObjectName(objectName);
    auto* chart = new QChart;
    chart->setTitle(title);
    chartlook::apply(chart);
    blocked_ = new QLineSeries(chart);
    blocked_->setName(QStringLiteral("Bloqueadas"));
    blocked_->setPen(QPen(QColor(0xC0, 0x39, 0x2B), 2));
    released_ = new QLineSeries(chart);
    released_->setName(QStringLiteral("Liberadas"));
    released_->setPen(QPen(QColor(0x27, 0x8E, 0x4A), 2));
    chart->addSeries(blocked_);
    chart->addSeries(released_);
    days_ = new QDateTimeAxis(chart);
    days_->setFormat(QStringLiteral("dd/MM"));
    days_->setTickCount(10); // nine steps of ten days over the ninety
    count_ = new QValueAxis(chart);
    count_->setTitleText(QStringLiteral("Etiquetas"));
    chart->addAxis(days_, Qt::AlignBottom);
    chart->addAxis(count_, Qt::AlignLeft);
    for (QLineSeries* s : {blocked_, released_}) {
        s->attachAxis(days_);
        s->attachAxis(count_);
    }
    // Scaled from zero with no data yet, until setDays gives the largest count.
    chartlook::scaleFromZero(count_, 0);
    chartlook::show(this, chart);
    setRenderHint(QPainter::Antialiasing);
}

void TrendChart::setDays(const QVector<dashboard::TrendDay>& days)
{
    QList<QPointF> blocked, released;
    double most = 0;
    for (const dashboard::TrendDay& d : days) {
        // QDateTimeAxis reads x as milliseconds since the epoch, so each day is placed at its
        // start.
        const double x = double(d.dia.startOfDay().toMSecsSinceEpoch());
        blocked << QPointF(x, double(d.bloqueadas));
        released << QPointF(x, double(d.liberadas));
        most = std::max({most, double(d.bloqueadas), double(d.liberadas)});
    }
    blocked_->replace(blocked);
    released_->replace(released);
    // With no days the date range is left as it was.
    if (!days.isEmpty())
        days_->setRange(days.constFirst().dia.startOfDay(), days.constLast().dia.startOfDay());
    // Ten percent of headroom above the largest count: a top of 200 labels gives 220.
    chartlook::scaleFromZero(count_, most * 1.1);
}
