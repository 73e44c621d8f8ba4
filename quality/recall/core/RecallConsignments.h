#pragma once

#include "RecallSql.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <memory>

namespace engine {
class Database;
}
namespace ui {
class GridModel;
}

// What a recalled origin sent out, one row per consignment (an invoice of the boxes that left), with
// what a food business must tell the authorities of each: the food, its quantity, who dispatched it
// and from where, who owned it, where it went and to whom, the lot and the day it left.
namespace recallconsignments {

struct Consignment
{
    QString notaFiscal;     // invoice number and series
    QString descricao;      // the products, joined
    qint64 caixas = 0;      // boxes
    double pesoKg = 0;      // net weight
    QString expedidoDe;     // the company whose warehouse the boxes left: name, address, town/UF
    QString expedidor;      // the invoicing company, when it is another one; else empty
    QString destinatario;   // where the goods went: the order's delivery client, else its client
    QString consignatario;  // the order's client, when the goods went elsewhere; else empty
    QString referenciaLote; // the searched origin, the boxes' production days and traceability codes
    QDate dataExpedicao;    // the first box's exit day
};

// The consignments of the origin's boxes that left under an order with an invoice, by day of
// dispatch and invoice. The boxes are the recall's own; boxes in stock or not yet out are left out.
QVector<Consignment> read(engine::Database& db, const recallsql::Request& request);

// The consignments as a list with Portuguese captions, the columns in the order above.
std::unique_ptr<ui::GridModel> model(const QVector<Consignment>& consignments);

// Writes the list to an .xlsx or .xls file (by its extension), the header row filtered; the file
// appears whole or not at all. Throws ui::ModuleError when it cannot be written.
void write(const QVector<Consignment>& consignments, const QString& fileName);

} // namespace recallconsignments
