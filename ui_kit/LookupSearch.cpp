#include "LookupSearch.h"

namespace {

// Texts compared with LIKE or in a changed case must be texts on every backend:
// a numeric or date column is converted first.
QString asText(const QString& column)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(4000))").arg(column);
}

} // namespace

LookupSearch::Predicate LookupSearch::predicate(const QString& operador, const QString& valor)
{
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE"), u'%' + v + u'%'};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE"), v + u'%'};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE"), u'%' + v};
    return {operador, v};
}

QString LookupSearch::quoted(const QString& name)
{
    QString n = name;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

LookupSearch::Filter LookupSearch::filter(const QString& field, const QString& operador, const QString& typed,
                                          Case mode)
{
    const QString column = quoted(field);
    Predicate p = predicate(operador, typed);
    const bool like = p.comparison == QLatin1String("LIKE");
    if (like) {
        // What the user typed is searched as typed: % and _ are no wildcards of theirs.
        QString escaped = typed.trimmed();
        escaped.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        p = predicate(operador, escaped);
    }
    QString expression;
    QString value = p.value;
    switch (mode) {
    case Case::Upper:
        expression = QStringLiteral("Upper(%1)").arg(asText(column));
        value = value.toUpper();
        break;
    case Case::Lower:
        expression = QStringLiteral("Lower(%1)").arg(asText(column));
        value = value.toLower();
        break;
    case Case::AsTyped:
        expression = like ? asText(column) : column;
        break;
    }
    return {QStringLiteral("WHERE %1 %2 :ValorPesquisa%3")
                .arg(expression, p.comparison, like ? QStringLiteral(" ESCAPE '\\'") : QString()),
            value};
}
