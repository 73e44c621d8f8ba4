#pragma once

#include <Database.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <QDateTime>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

// A scratch database with the plant schema, and small builders for the rows a
// test needs (a company, a warehouse, a product, a label, a history row).
class PlantFixture
{
public:
    explicit PlantFixture(const std::string& backend);

    bool available() const { return scratch_.available(); }
    engine::Database& db() { return *db_; }
    // A further component on the same database: another workstation's session.
    std::unique_ptr<engine::Database> otherSession(const QString& alias) const;
    const ScratchDatabase& scratch() const { return scratch_; }

    // Runs one statement with :NAME values; returns the rows affected.
    static qint64 exec(engine::Database& db, const QString& sql,
                       std::initializer_list<std::pair<const char*, QVariant>> values = {});
    // The first column of the first row (null when there is none).
    static QVariant scalar(engine::Database& db, const QString& sql,
                           std::initializer_list<std::pair<const char*, QVariant>> values = {});
    qint64 exec(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> values = {})
    {
        return exec(*db_, sql, values);
    }
    QVariant scalar(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> values = {})
    {
        return scalar(*db_, sql, values);
    }

    void addCompany(qint64 code, const QString& sif = QStringLiteral("1234"));
    void addWarehouse(qint64 code, qint64 company);
    void addProduct(qint64 seq, const QString& type = QStringLiteral("CSO"));
    void addLabel(qint64 id, qint64 warehouse, qint64 product, const QString& number = {});
    void addSector(qint64 id, const QString& description);
    void addReason(qint64 id, const QString& type, const QString& description);
    void addHistory(qint64 id, qint64 label, int blocked, const QDateTime& at, qint64 sector, qint64 reason);

private:
    ScratchDatabase scratch_;
    std::unique_ptr<engine::Database> db_;
};

#define QE_PLANT(var, backend)                                                                                         \
    PlantFixture var(backend);                                                                                         \
    if (!var.available())                                                                                              \
        return;
