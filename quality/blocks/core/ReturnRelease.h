#pragma once

#include "RecordRelease.h"

// Releases chosen labels of a return's block record (a partial release from its detail).
// One update of the record, open or already closed (each release overwrites the release data
// and marks it analysed), one reading of that stamp, one update of the flags of the labels under
// IN-list key 10 whose current block is this record, one insert of their release history rows.
// All-or-nothing on the given connection: its own transaction, or a savepoint inside the caller's.
//
// The record row is written first: two sessions releasing labels of the same return queue on it,
// and the second one's later statements read the labels as the first one left them, so a label
// ticked in both gets one release row and the labels of both land.
class ReturnRelease
{
public:
    static constexpr int labelKey = 10;

    // request.numeroDocumento is the record's own number, written back with the release.
    // recordClosed in the result: the record was found and stamped.
    static RecordReleaseResult run(engine::Database& db, const RecordReleaseRequest& request);

    // The statements in the order they run: the record update, the reading of its stamp (AGORA,
    // USUARIO), the flags update, the history insert.
    static QStringList statements();
};
