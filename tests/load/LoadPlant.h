#pragma once

#include <BlockOperation.h>
#include <Database.h>
#include <RecordRelease.h>

#include <QString>
#include <QVector>

#include <memory>

// A workstation's connection to the plant under load, opened the way the module opens its own:
// the alias "Data_Base", so the IN-list routines and the writes find it.
class LoadPlant
{
public:
    explicit LoadPlant(const QString& url);

    engine::Database& db() { return *db_; }
    bool postgres() const;

    // The codes a dialog would resolve: an active sector, an active block and an active release reason.
    qint64 sectorId = 0;
    qint64 blockReasonId = 0;
    qint64 releaseReasonId = 0;
    qint64 company = 1;

    // The acts as the dialogs confirm them: the IN-list filled as the workbench fills it, then
    // the dialog's own write. Each returns the labels it changed.
    qint64 block(const QVector<qint64>& labels, const QString& document, const QString& observation);
    qint64 unblock(const QVector<qint64>& labels, const QString& parecer);
    qint64 releaseRecords(const QVector<qint64>& records, const QString& parecer);
    qint64 releaseRecord(qint64 record, const QString& parecer);
    qint64 releaseReturn(qint64 record, const QVector<qint64>& labels, const QString& parecer);

    QVariant scalar(const QString& sql, const QVariantMap& values = {});
    QVector<qint64> ids(const QString& sql, const QVariantMap& values = {});

private:
    void fillKey(int key, const QVector<qint64>& ids);
    qint64 write(BlockOperation operation, BlockTarget target, const QString& document, const QString& text);
    RecordReleaseRequest releaseRequest(qint64 record, const QString& parecer);

    std::unique_ptr<engine::Database> db_;
};
