/*
 * Builds and binds the document-number condition shared by the list statements. One SQL text
 * covers every mode, and the mode and the typed text arrive only as bound parameters.
 */
#include "DocumentMatch.h"

#include <Query.h>

namespace documentmatch {

QString escapedLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Example: "10%_A" becomes "10\%\_A", so the LIKE branches of condition() match those
        // characters literally.
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString condition(const QString& column)
{
    return QStringLiteral("((:OPERACAO = 0 AND %1 LIKE '%' || :DOCUMENTO_PADRAO || '%' ESCAPE '\\')\n"
                          "        OR (:OPERACAO = 1 AND %1 LIKE :DOCUMENTO_PADRAO || '%' ESCAPE '\\')\n"
                          "        OR (:OPERACAO = 2 AND %1 LIKE '%' || :DOCUMENTO_PADRAO ESCAPE '\\')\n"
                          "        OR (:OPERACAO = 3 AND %1 = :NUMERO_DOCUMENTO)\n"
                          "        OR :OPERACAO > 3)")
        .arg(column);
}

void bind(engine::Query& q, int operacao, const QString& numeroDocumento)
{
    q.setParam(QStringLiteral("OPERACAO"), operacao);
    // The equality branch compares the text unescaped; only the LIKE branches use the escaped
    // pattern.
    q.setParam(QStringLiteral("NUMERO_DOCUMENTO"), numeroDocumento);
    q.setParam(QStringLiteral("DOCUMENTO_PADRAO"), escapedLike(numeroDocumento));
}

} // namespace documentmatch
