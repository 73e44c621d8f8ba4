#pragma once

#include <QString>

// What a text typed or scanned into the labels page's label field names, and what the plant
// holds of it: a plant label number, a pallet ("P" and its id, or the SSCC of a GS1-128 code), a
// hold tag's block record, or a GS1-128 box code by its GTIN and lot.
namespace labelscan {

// The first active (not cancelled, not shipped) box a scan leads to.
struct Box
{
    bool found = false;
    qint64 empresa = 0;
    qint64 almoxarifado = 0;
    qint64 produto = 0; // product code
};

struct Scan
{
    enum class Kind {
        Label,      // a plant label number: `label`
        Pallet,     // "P" and a pallet id: `pallet`, 0 when the rest is no id
        HoldTag,    // a hold tag's code: `record`
        ProductLot, // a GS1-128 box code without serial: its GTIN's product, its lot the production order
        Gs1Fault,   // a GS1-128 code that names nothing: `warning` says why
    };
    Kind kind = Kind::Label;
    // Label and Pallet: the text the field searches by; a GS1-128 code's serial (21), or "P" and
    // the pallet its SSCC (00) names.
    QString label;
    qint64 pallet = 0;
    qint64 record = 0;
    bool recordFound = false;
    bool fromReturn = false; // the record blocks a return: its detail is the return's
    qint64 productionOrder = 0;
    Box box; // Label, Pallet and ProductLot
    // Empty when the scan names something the plant holds; else what the user is told.
    QString warning;
};

// Reads the scan and looks up what it names. Database errors propagate.
Scan resolve(const QString& scan);

} // namespace labelscan
