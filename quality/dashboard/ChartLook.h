#pragma once

class QChart;
class QChartView;
class QValueAxis;

// What every chart of the module shares: Portuguese numbers, the window's font, a flat frame.
namespace chartlook {

void apply(QChart* chart);
// Gives `chart` to `view` and deletes the chart it replaces: a view makes a chart of its own when
// built, and QChartView::setChart lets go of the old chart without deleting it.
void show(QChartView* view, QChart* chart);
// A value axis from zero to a round top at or above `max`, with a few round steps and whole numbers
// on its labels.
void scaleFromZero(QValueAxis* axis, double max);

} // namespace chartlook
