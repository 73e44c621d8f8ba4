#include "GeneratedPlantFixture.h"

#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>

GeneratedPlant::GeneratedPlant(const std::string& backend, qint64 labels) : scratch_(backend)
{
    if (!scratch_.available())
        return;
    plantdb::installServerObjects(); // the alias's SQLite connections call the plant's functions
    plantdb::PlantBuilder::create({scratch_.url(), labels, 11, false});
    db_ = scratch_.component(QStringLiteral("Data_Base"));
}

QVariant GeneratedPlant::scalar(const QString& sql)
{
    engine::Query q(*db_);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}
