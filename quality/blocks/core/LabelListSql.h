#pragma once

#include <QString>

// The derived columns and joins that every label list of the module computes the same way
// (the workbench's label search and the labels of one block record). Aliases: LE the label,
// PR product, AL warehouse, E the warehouse's company, EA address, CA chamber, OV sales order,
// DA its market, IT production order item, LP line, H the current block view, IP reception
// item, ID return item, LD return lot, PD deboning weighing.
namespace labelsql {

// The label's blocked flag, NULL read as 0.
const QString& blocked();
// The label's situation text (STATUS).
const QString& status();
// The destination market's initials, "MI" without one.
const QString& market();
// The traceability code, at most 20 characters.
const QString& traceability();
// The SIF: the line's, else the company's; with labelsOwnFirst, the label's own before both.
QString sif(bool labelsOwnFirst);
// A column of the current block view, shown only while the label is blocked.
QString whileBlocked(const QString& column);
// "SEM LINHA DE PRODUÇÃO", or the line id and description.
const QString& lineText();
// How many rows of the list carry the same label number.
const QString& labelCount();
// FROM the labels with the joins above.
const QString& joins();

// The labels whose current block belongs to the record :ID_BLOQUEIO_LOTE_ENTRADA, by product,
// production date and label.
const QString& recordLabels();
// The same list for a return's record, preceded by an unticked SELECIONADO and kept to the labels
// still blocked: labels it released keep it as their current record.
const QString& returnLabels();

} // namespace labelsql
