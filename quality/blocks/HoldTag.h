#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QPainter;
class QRectF;
class QWidget;

namespace engine {
class Database;
}

// The A6 tag hung on a held pallet: what holds it, who and since when, and the block record's
// number as a Code 128 and a QR code that the workbench's label field reads back.
struct HoldTagData
{
    qint64 record = 0;
    QString empresa;
    QString setor;
    QString motivo;
    QString documento;
    QDateTime data;
    QString usuario;
    qint64 etiquetas = 0;
    double peso = 0;
};

class HoldTag
{
public:
    // The text both barcodes carry: "BLQ" and the record number in nine digits.
    static QString code(qint64 record);
    // The record number a scanned text names, when it is a tag's code.
    static std::optional<qint64> recordOf(const QString& scan);

    // The records' tag data: company, sector and reason descriptions, and the labels blocked
    // under each (count and weight). Records not found are left out.
    static QList<HoldTagData> read(engine::Database& db, const QList<qint64>& records);

    // The records' tags on the printer the user's printer choice gives (nothing when cancelled or
    // when none of the records is found), read through the alias "Data_Base".
    static void printRecords(QWidget* owner, const QList<qint64>& records);

    // One tag per page, A6 portrait; returns the pages printed.
    static int print(QPagedPaintDevice& device, const QList<HoldTagData>& tags);
    static void paint(QPainter& painter, const QRectF& page, const HoldTagData& tag);
};
