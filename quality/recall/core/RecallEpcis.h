#pragma once

#include "RecallSql.h"

#include <QDateTime>

#include <stdexcept>

class QIODevice;

namespace engine {
class Database;
}

// The trace of a recall's origin as one EPCIS 2.0 JSON-LD document: each box's commissioning, the
// quartering and deboning that carried the origin's meat into the boxes, the pallets the boxes were
// packed on, their reception, their shipment to the client, and every block and release of them.
// Events are named by their event hash, so two exports of the same trace differ only in their
// creation date. What has no GS1 key is named as gs1uri describes.
namespace recallepcis {

struct Summary
{
    qint64 boxes = 0;
    qint64 events = 0;
};

// `out` refused a write; its text is the device's.
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the trace in a few statements, each keyed on the boxes the recall reaches, and writes the
// document to `out` as it goes. Throws engine errors as they come and WriteError when `out` refuses
// a write.
Summary writeEpcis(engine::Database& db, const recallsql::Request& request, QIODevice& out,
                   const QDateTime& creationDate);

} // namespace recallepcis
