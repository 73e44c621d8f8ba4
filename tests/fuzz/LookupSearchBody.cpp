#include "FuzzBodies.h"

#include <Connection.h>
#include <DbError.h>
#include <Dialect.h>
#include <LookupSearch.h>

#include <QStringList>

namespace fuzz {

namespace {

const QStringList operators{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

// One row whose only field is named `field` and holds `value`, filtered as the lookup does it.
bool finds(const QString& field, const QString& value, const LookupSearch::Filter& f)
{
    engine::Connection& c = connection();
    const QStringList lines{QStringLiteral("SELECT * FROM ("),
                            QStringLiteral("SELECT CAST(:Texto AS VARCHAR(4000)) AS ") + LookupSearch::quoted(field),
                            QStringLiteral(") PESQUISA"),
                            QStringLiteral("/* Clausula WHERE */"),
                            f.where,
                            QStringLiteral("/* Clausula ORDER BY */")};
    const engine::SqlText text(lines.join(u'\n'));
    // Neither the field nor the typed text may add a parameter or hide the filter's one.
    FUZZ_CHECK((text.activeParamNames() == QStringList{QStringLiteral("Texto"), QStringLiteral("ValorPesquisa")}));
    const engine::Dialect::Rendered r = c.dialect().render(text);
    return c.run(r.sql, {value, f.value})->fetch();
}

} // namespace

// Byte 0 picks the operator, byte 1 the case option; then the field name, a newline, and the
// typed text. A row holding exactly what was typed (trimmed) is always found by the four
// operators that match equal text, in every case option; the others run without error.
void lookupSearch(QByteArrayView input)
{
    if (input.size() < 2)
        return;
    const QString op = operators[std::uint8_t(input[0]) % operators.size()];
    const auto mode = LookupSearch::Case(std::uint8_t(input[1]) % 3);
    const QString rest = QString::fromUtf8(input.sliced(2));
    const qsizetype nl = rest.indexOf(u'\n');
    const QString field = nl < 0 ? QStringLiteral("NOME") : rest.left(nl);
    const QString typed = nl < 0 ? rest : rest.mid(nl + 1);
    // A result's field names are the server's: real identifiers, never empty, no NUL, and short.
    if (field.trimmed().isEmpty() || field.contains(QChar(0)) || field.toUtf8().size() > 63)
        return;
    if (typed.contains(QChar(0)) || typed.size() > 4000)
        return; // nobody types NUL (the servers refuse it in text); the lookup compares 4000 characters

    const LookupSearch::Filter f = LookupSearch::filter(field, op, typed, mode);
    // The typed text only ever travels as the bound value.
    FUZZ_CHECK(f.where == LookupSearch::filter(field, op, QString(), mode).where);
    bool found = false;
    try {
        found = finds(field, typed.trimmed(), f);
    } catch (const engine::DbError& e) {
        fail(qPrintable(QStringLiteral("the lookup's statement failed: ") + e.message()));
        return;
    }
    const bool matchesEqual = op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado") ||
                              op == QLatin1String("Contendo") || op == QLatin1String("=") ||
                              op == QLatin1String("<=") || op == QLatin1String(">=");
    if (matchesEqual)
        FUZZ_CHECK(found);
}

} // namespace fuzz
