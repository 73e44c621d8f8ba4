#pragma once

#include "RecallDrill.h"

class QPagedPaintDevice;

// The drill's report on paper: A4 portrait, as many pages as its lists need.
namespace recalldrill {

// Paints the report on the device; returns the pages painted.
int print(QPagedPaintDevice& device, const Report& report);
// The report as a PDF file; false when the file cannot be written.
bool writePdf(const Report& report, const QString& file);

} // namespace recalldrill
