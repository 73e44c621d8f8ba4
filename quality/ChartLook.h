#pragma once

class QChart;
class QValueAxis;

// What every chart of the module shares: Portuguese numbers, the window's font, a flat frame.
namespace chartlook {

void apply(QChart* chart);
// A value axis from zero to a round top at or above `max`, with a few round steps and whole numbers
// on its labels.
void scaleFromZero(QValueAxis* axis, double max);

} // namespace chartlook
