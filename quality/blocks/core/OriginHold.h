#pragma once

#include <QString>
#include <QStringList>

namespace engine {
class Database;
class Query;
} // namespace engine

// An origin held by a block record (QUARN_PCP.BLOQUEIO_ORIGEM): while the record is open, every box
// later made from the origin is born blocked under it, and releasing the record ends the hold.
namespace originhold {

enum class Kind {
    SlaughterLot,    // 'L', ID_LOTE_ABATE
    Reception,       // 'R', ID_RECEPCAO_PRODUTO
    ProductionOrder, // 'O', ID_TABELA_PCP
};

struct Origin
{
    Kind kind = Kind::SlaughterLot;
    qint64 key = 0; // the id in the kind's column

    bool operator==(const Origin&) const = default;
};

// The TIPO_ORIGEM letter and the column of the key.
QString kindLetter(Kind kind);
QString keyColumn(Kind kind);

// The holds aliased O with their slaughter lot aliased LA, for the text below.
QString holdsFrom();
// How a hold reads wherever it shows: "Lote de Abate dd/MM/yyyy-S", "Recepção N", "Ordem de Produção N".
QString text();

// Common table expressions (for WITH RECURSIVE) that end in ORIGENS_BLOQUEADAS: one row per record
// with holds matching `condition` (a predicate on O), its ID_BLOQUEIO_LOTE_ENTRADA and the texts of
// its holds joined by ", " in the order they were written, as ORIGEM_BLOQUEADA.
QString joinedTexts(const QString& condition);

// Inserts one hold of the record :ID_BLOQUEIO_LOTE_ENTRADA for :CODIGO_EMPRESA; bindOrigin binds the origin.
QString insertStatement();
void bindOrigin(engine::Query& query, const Origin& origin);

// What a record holds, for its detail.
struct RecordHolds
{
    QStringList texts; // in the order they were written
    bool released = false;
};
RecordHolds ofRecord(engine::Database& db, qint64 idBloqueioLoteEntrada);
// "Origem bloqueada: ..." while the record is open, "Origem liberada: ..." once released; empty
// when it holds no origin.
QString caption(const RecordHolds& holds);

} // namespace originhold
