#pragma once

#include <ScratchDatabase.h>

#include <QString>
#include <QVariant>

#include <memory>
#include <string>

// A generated plant (seed 11; 3,000 labels unless told) on the test's backend, reached through the
// alias "Data_Base" as the windows reach it: the plant the recall and the picture are checked on.
class GeneratedPlant
{
public:
    explicit GeneratedPlant(const std::string& backend, qint64 labels = 3000);
    // False (the test marked skipped or failed) when the backend is not available.
    bool available() const { return db_ != nullptr; }
    engine::Database& db() { return *db_; }
    // The first column of the first row; null without rows.
    QVariant scalar(const QString& sql);

private:
    ScratchDatabase scratch_;
    std::unique_ptr<engine::Database> db_;
};
