#pragma once

#include <Database.h>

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

    QVariant scalar(const QString& sql, const QVariantMap& values = {});
    QVector<qint64> ids(const QString& sql, const QVariantMap& values = {});

private:
    std::unique_ptr<engine::Database> db_;
};
