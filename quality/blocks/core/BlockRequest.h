#pragma once

#include "BlockOperation.h"
#include "OriginHold.h"

#include <QString>
#include <QVector>

#include <optional>

// A block or release as a window asks the block dialog for it.
struct BlockRequest
{
    BlockOperation operation = BlockOperation::Block;
    qint64 codigoEmpresa = 0; // written into a new block record
    BlockTarget target = BlockTarget::Labels;
    QVector<qint64> ids;     // the labels or block records acted on
    QString numeroDocumento; // put into the dialog's document field
    // Asked once the ids are in the IN-list, so No leaves them there; empty asks nothing.
    QString question;
    // A block that also holds this origin; the dialog writes it with the record.
    std::optional<originhold::Origin> origin;
};

// Empties IN-list keys 1 and 9, then writes `ids` under the target's key.
void handOnIds(BlockTarget target, const QVector<qint64>& ids);
