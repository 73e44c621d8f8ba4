#pragma once

#include <Connection.h>
#include <Database.h>
#include <Query.h>
#include <DbSteps.h>
#include <ScratchDatabase.h>

#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

// A scratch database holding the plant's tables and server objects, for tests of the
// module's own code. Builds no rows: each test adds the few it needs.
class PlantScratch
{
public:
    explicit PlantScratch(const std::string& backend);

    bool available() const { return scratch_.available(); }
    const ScratchDatabase& scratch() const { return scratch_; }

    using Values = testdb::Values;
    // One statement on a component; rows affected.
    static qint64 exec(engine::Database& db, const QString& sql, Values values = {});
    // The first column of the first row; null when there is none.
    static QVariant scalar(engine::Database& db, const QString& sql, Values values = {});

private:
    ScratchDatabase scratch_;
};

#define QC_PLANT(var, backend)                                                                                         \
    PlantScratch var(backend);                                                                                         \
    if (!var.available())                                                                                              \
        return;
