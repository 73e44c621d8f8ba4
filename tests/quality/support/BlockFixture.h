#pragma once

#include "PlantScratch.h"

#include <BlockRequest.h>
#include <BlockWrite.h>
#include <Messages.h>
#include <OriginHold.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string>

namespace ui {
class DataGrid;
}

// A scratch plant for the block dialogs: one company, warehouse, product and shipped
// order item, the sectors and reasons below, and labels made on demand. The alias
// "Data_Base" is its own connection, as the module's queries expect.
class BlockFixture
{
public:
    // Codes users type and the ids they resolve to.
    static constexpr int sectorCode = 10, sectorId = 1;               // active
    static constexpr int inactiveSectorCode = 11;                     // inactive
    static constexpr int blockReasonCode = 20, blockReasonId = 1;     // type B, active
    static constexpr int inactiveBlockReasonCode = 21;                // type B, inactive
    static constexpr int releaseReasonCode = 30, releaseReasonId = 3; // type D, active
    static constexpr int company = 1;

    explicit BlockFixture(const std::string& backend);
    bool available() const { return plant_.available(); }
    engine::Database& db() { return *db_; }
    // "Data_Base" connects again, as this database user (empty: the test's own login).
    void connectAs(const QString& user);
    const PlantScratch& plant() const { return plant_; }

    // A new label: "Produzida", or "Expedida" when shipped.
    qint64 addLabel(bool shipped = false);
    // The origin of a kind, made once per fixture: slaughter lot 25/01/2026-1 of the company (id 41),
    // reception 77, production order 300.
    originhold::Origin addOrigin(originhold::Kind kind);
    // Puts ids under an IN-list key (emptied first).
    void fillKey(int key, const QList<qint64>& ids);
    // Blocks the labels under a new record, as the block dialog writes it; returns the record's id.
    qint64 block(const QList<qint64>& labels, const QString& document, const QString& observacao = {});
    // A return: an occurrence report of order 1 with its entry note (number 4500 + report, species
    // "NFE", series "1"), whose return lot brought the labels back, and the labels blocked under a
    // record carrying the report, as the return's reception leaves them. Returns the record's id.
    qint64 blockReturn(const QList<qint64>& labels, const QString& document);
    // Unblocks the labels from the labels tab: no record, the release reason.
    void unblock(const QList<qint64>& labels);
    // The unblock the block dialog writes for the IN-list's labels or records: company, sector, release reason.
    static BlockWriteRequest unblockRequest(BlockTarget target, const QString& parecer);
    // The block dialog's mode for the fixture's company: "B" or "D", on the labels or the block records.
    static BlockRequest dialogMode(const char* tipoOperacao, BlockTarget target = BlockTarget::Labels);

    qint64 count(const QString& sql, PlantScratch::Values values = {});
    QVariant scalar(const QString& sql, PlantScratch::Values values = {});
    void exec(const QString& sql, PlantScratch::Values values = {});
    int flag(qint64 label); // BLOQUEADO read as 0 when NULL

    // Every label, history row and block record as text, to compare before and after.
    QStringList snapshot();
    // Labels whose flag disagrees with their latest history row; empty when the invariants hold.
    QStringList invariantBreaks();

    // The label list as the actions read it (tick, id, status, block state and document).
    void loadLabels(ui::DataGrid& grid);
    // The block records as the documents tab lists them.
    void loadRecords(ui::DataGrid& grid);

    // A raising trigger on the history insert of these labels, on either backend.
    void failHistoryInsertOf(const QList<qint64>& labels);

private:
    PlantScratch plant_;
    std::unique_ptr<engine::Database> db_;
    qint64 nextLabel_ = 1;
    qint64 nextReturn_ = 1;
};

// Records every message and answers confirmations with `answer`.
class MessageLog
{
public:
    explicit MessageLog(QMessageBox::StandardButton answer = QMessageBox::Yes);
    ~MessageLog();
    QStringList texts;
    QList<ui::MessageKind> kinds;
    QMessageBox::StandardButton answer;
};
