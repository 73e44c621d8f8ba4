#pragma once

#include <QString>
#include <QVariant>

// The sector and reason codes of the block dialogs: their lookup lists and their rows.
namespace blockcodes {

// Active sectors, "Código" and "Descrição", by code.
QString sectorLookupSql();
// Active reasons of one type ("B" block, "D" release), "Código" and "Descrição", by code.
QString reasonLookupSql(const QString& type);

// A code's row as the dialogs check it; found is false when no row has the code.
struct CodeRow
{
    bool found = false;
    qint64 id = 0;
    QString descricao;
    bool ativo = false; // ATIVO, NULL read as inactive
    QString tipo;       // reasons only
};
CodeRow sector(qint64 codigoSetor);
CodeRow reason(qint64 codigoMotivo);

// The internal id of a typed code, with no test of state or type; Null when no row has it.
QVariant sectorId(qint64 codigoSetor);
QVariant reasonId(qint64 codigoMotivo);

} // namespace blockcodes
