#pragma once

#include <QString>

// The lookup's search step without the dialog: how the chosen field, operator and typed text
// become the filter line and the one bound value, ValorPesquisa. The typed text never becomes SQL.
class LookupSearch
{
public:
    enum class Case { AsTyped, Upper, Lower };

    struct Predicate
    {
        QString comparison; // LIKE, =, <, ...
        QString value;      // the value to bind
    };
    // "Contendo", "Iniciado" and "Finalizado" are LIKE patterns; any other operator compares as written.
    static Predicate predicate(const QString& operador, const QString& valor);

    struct Filter
    {
        QString where; // "WHERE <field expression> <comparison> :ValorPesquisa [ESCAPE]"
        QString value; // what ValorPesquisa binds
    };
    static Filter filter(const QString& field, const QString& operador, const QString& typed, Case mode);

    // A field name as a quoted identifier, whatever characters it holds.
    static QString quoted(const QString& name);
};
