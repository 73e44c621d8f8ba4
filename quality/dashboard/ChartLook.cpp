/*
 * Gives the module's charts one look, swaps a view's chart, and picks round scales for value axes.
 */
#include "ChartLook.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLocale>
#include <QValueAxis>

#include <cmath>

namespace chartlook {

void apply(QChart* chart)
{
    chart->setLocale(QLocale());
    chart->setLocalizeNumbers(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    QFont title = QApplication::font();
    title.setBold(true);
    chart->setTitleFont(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

void show(QChartView* view, QChart* chart)
{
    QChart* replaced = view->chart();
    // Setting the same chart again would otherwise delete the chart the view now shows.
    if (replaced == chart)
        return;
    view->setChart(chart);
    delete replaced;
}

void scaleFromZero(QValueAxis* axis, double max)
{
    constexpr int steps = 4;
    // The step is the smallest of 1, 2, 5 or 10 times a power of ten that is at or above a quarter
    // of max. For max 1300 that gives step 500 and a top of 1500; max 4 or less keeps step 1, and
    // max 0 still gets a top of 1.
    double step = 1;
    if (max > steps) {
        const double raw = max / steps;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        for (double m : {1.0, 2.0, 5.0, 10.0})
            if (raw <= m * magnitude) {
                step = m * magnitude;
                break;
            }
    }
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setRange(0, std::max(1.0, std::ceil(max / step)) * step);
}

} // namespace chartlook
