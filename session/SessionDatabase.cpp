/*
 * Looks up the "Data_Base" database component by name and throws when it is not registered.
 */
#include "SessionDatabase.h"

#include <Database.h>
#include <DbError.h>

engine::Database& sessionDatabase()
{
    engine::Database* db = engine::Database::find(QStringLiteral("Data_Base"));
    if (!db)
        throw engine::DbError(QStringLiteral("Database alias Data_Base not found"));
    return *db;
}
