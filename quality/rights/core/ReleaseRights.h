#pragma once

#include <QString>

namespace engine {
class Database;
}

// Who may undo which blocks. A block reason with rows in QUARN_PCP.PERMISSAO_DESBLOQUEIO may be
// released only by the users and roles they name (for every sector or the one that blocked); a
// reason without rows stays open to everyone. The database enforces the same rule in triggers;
// the windows ask here first, so the user reads why before anything is written.
//
// Each check returns the refusal for the first block (by reason code, then sector code) that the
// session's user may not undo, or an empty text when every one may be undone.
class ReleaseRights
{
public:
    // Unblocking the labels under an IN-list key: the block each label still blocked is under.
    static QString checkLabels(engine::Database& db, int key);
    // Releasing the block records under an IN-list key.
    static QString checkRecords(engine::Database& db, int key);
    // Releasing one block record, wholly or some of its labels.
    static QString checkRecord(engine::Database& db, qint64 idBloqueioLoteEntrada);

    // Editing the rights: refused unless a granting row names the session's user or none grants yet.
    static QString checkGrant(engine::Database& db);

    static QString refusal(const QString& user, const QString& reason);
    static QString grantRefusal(const QString& user);
};
