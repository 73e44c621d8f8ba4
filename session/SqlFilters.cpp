/*
 * Text helpers for SQL statements. SubstituirTexto replaces every case-sensitive match.
 * AlternarFiltrosTexto switches named, comment-marked blocks on or off, and AlternarFiltrosSQL
 * applies that to a query's text.
 */
#include "SqlFilters.h"

#include <Query.h>

QString SubstituirTexto(const QString& texto, const QString& procurar, const QString& substituir)
{
    if (procurar.isEmpty())
        return texto;
    QString out;
    out.reserve(texto.size());
    qsizetype from = 0;
    // The search resumes after each match, so inserted text is never searched again: replacing ":"
    // with "::" in "a:b" gives "a::b" once.
    for (qsizetype at = texto.indexOf(procurar, 0, Qt::CaseSensitive); at >= 0;
         at = texto.indexOf(procurar, from, Qt::CaseSensitive)) {
        out += QStringView(texto).mid(from, at - from);
        out += substituir;
        from = at + procurar.size();
    }
    out += QStringView(texto).mid(from);
    return out;
}

QString AlternarFiltrosTexto(QString sql, const QStringList& Blocos, bool Habilitar)
{
    for (const QString& name : Blocos) {
        const QString off1 = QStringLiteral("/*") + name + QStringLiteral("(R)");
        const QString off2 = name + QStringLiteral("(R)*/");
        const QString on1 = QStringLiteral("/*") + name + QStringLiteral("(I)*/");
        const QString on2 = QStringLiteral("/*") + name + QStringLiteral("(F)*/");
        const QString& from = Habilitar ? off1 : on1;
        const QString& to = Habilitar ? off2 : on2;
        const QString& fromBy = Habilitar ? on1 : off1;
        const QString& toBy = Habilitar ? on2 : off2;
        for (;;) {
            const qsizetype start = sql.indexOf(from);
            const qsizetype end = sql.indexOf(to);
            // An end marker before its start would make no block: stop rather than garble the text.
            if (start < 0 || end < 0 || end < start)
                break;
            const qsizetype stop = end + to.size();
            QString block = sql.mid(start, stop - start);
            block = SubstituirTexto(block, from, fromBy);
            block = SubstituirTexto(block, to, toBy);
            // Disabling doubles each ':' in the block and enabling halves each "::", so a block
            // without "::" of its own comes back unchanged after a round trip.
            block = Habilitar ? SubstituirTexto(block, QStringLiteral("::"), QStringLiteral(":"))
                              : SubstituirTexto(block, QStringLiteral(":"), QStringLiteral("::"));
            // The switched block no longer holds the start marker, so the next search finds the
            // next block or stops.
            sql = sql.left(start) + block + sql.mid(stop);
        }
    }
    return sql;
}

void AlternarFiltrosSQL(engine::Query& query, const QStringList& Blocos, bool Habilitar)
{
    query.setSql(AlternarFiltrosTexto(query.sql(), Blocos, Habilitar));
}
