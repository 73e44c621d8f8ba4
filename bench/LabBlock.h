#pragma once

// The block the write benchmarks put on their labels: a laboratory report out of standard, under
// the sector and block reason given.

#include <QtGlobal>

#include <BlockWrite.h>

namespace bench {

inline BlockWriteRequest labBlock(qint64 sectorId, qint64 blockReasonId)
{
    BlockWriteRequest block;
    block.codigoEmpresa = 1;
    block.idSetorIndustria = sectorId;
    block.idMotivoBloqueio = blockReasonId;
    block.numeroDocumento = QStringLiteral("LAUDO 2026/118");
    block.observacaoParecer = QStringLiteral("Resultado laboratorial fora do padrão");
    return block;
}

} // namespace bench
