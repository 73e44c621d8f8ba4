#pragma once

#include <QString>

namespace engine {
class Query;
}

// Matching a block record's document number against the typed text, shared by the lists of the
// documents and returns pages: the mode comes from the operator combo, the text travels bound.
namespace documentmatch {

// The condition on `column` by the parameters OPERACAO, NUMERO_DOCUMENTO and DOCUMENTO_PADRAO:
// 0 contains, 1 starts with, 2 ends with, 3 equals, greater than 3 any document.
QString condition(const QString& column);
// Binds the three parameters of condition().
void bind(engine::Query& query, int operacao, const QString& numeroDocumento);
// The text as a LIKE pattern that matches it literally: "%", "_" and "\" are escaped with "\".
QString escapedLike(const QString& text);

} // namespace documentmatch
