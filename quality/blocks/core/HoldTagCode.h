#pragma once

#include <QString>

#include <optional>

// The code a hold tag's barcodes carry, apart from the tag's drawing: the workbench reads it
// back from a scan without any widget.
namespace holdtag {

// "BLQ" and the block record's number in nine digits.
QString code(qint64 record);
// The record number a scanned text names, when it is a tag's code.
std::optional<qint64> recordOf(const QString& scan);

} // namespace holdtag
