#pragma once

#include "SqlText.h"

#include <QStringList>

namespace engine {

enum class Backend { Sqlite, Postgres };

// Turns one statement text, written once for both backends, into the text a
// backend runs. It rewrites exactly these items and nothing else:
//  - schema-qualified names: SCHEMA.NAME stays on PostgreSQL and becomes
//    schema__name on SQLite, which keeps every schema in one file;
//  - package members SCHEMA.PACKAGE.MEMBER: a function schema.package__member
//    (schema__package__member on SQLite), called with "()" when written bare;
//  - sequences: [SCHEMA.]SEQ.NEXTVAL;
//  - SYSDATE (server clock when the statement runs, whole seconds), USER (the login), FROM DUAL, NVL;
//  - TO_CHAR(date, 'format') with the DD MM YYYY HH24 HH MI SS elements.
// Named parameters become the backend's numbered placeholders.
class Dialect
{
public:
    explicit Dialect(Backend backend) : backend_(backend) {}

    struct Rendered
    {
        QString sql;
        QStringList params; // placeholder n binds params[n-1]
    };

    Rendered render(const SqlText& text) const;

    // Schema owners whose two- and three-part names the dialect rewrites.
    static const QStringList& schemas();
    static bool isSchema(const QString& word);
    // The name of a schema object on a backend (QUARN_PCP, LOTE_ENTRADA).
    static QString objectName(Backend backend, const QString& schema, const QString& name);

private:
    QString renderRange(const QVector<SqlToken>& t, qsizetype from, qsizetype to, const QStringList& params) const;
    QString sqliteDateFormat(const QString& oracleLiteral) const;

    Backend backend_;
};

} // namespace engine
