/*
 * Splits statement text into tokens in a single forward scan while recording its named parameters.
 * Comment text is gathered into CommentText tokens that are cut at each parameter or double colon
 * found inside it, and those pieces are marked as in a comment. String literals and quoted
 * identifiers are taken whole, so colons inside them make no parameter. Every parameter name goes
 * into paramNames, but into activeParamNames only when it occurs outside a comment.
 */
#include "SqlText.h"

namespace engine {

namespace {

bool isNameChar(QChar c)
{
    // '$' and '#' count as name characters, so ":A$1" names the parameter "A$1".
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

} // namespace

SqlText::SqlText(const QString& sql)
{
    tokenize(sql);
}

void SqlText::addParam(const QString& name, bool inComment)
{
    const QString key = normalizedName(name);
    // A linear scan comparing normalized names; the first spelling is the one kept, so ":id ...
    // :ID" records "id" once.
    auto contains = [&key](const QStringList& list) {
        for (const QString& n : list)
            if (normalizedName(n) == key)
                return true;
        return false;
    };
    if (!contains(paramNames_))
        paramNames_ << name;
    // A parameter seen first in a comment is still added to the active list when it later appears
    // in active SQL.
    if (!inComment && !contains(activeParamNames_))
        activeParamNames_ << name;
}

void SqlText::tokenize(const QString& sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    QString pending; // comment text collected between parameters and colons
    bool inComment = false;
    bool lineComment = false;

    auto flushComment = [&] {
        if (!pending.isEmpty()) {
            tokens_.push_back({SqlToken::CommentText, pending, true});
            pending.clear();
        }
    };
    // Colons are handled the same way inside and outside comments.
    auto takeColon = [&]() -> bool {
        if (sql[i] != u':')
            return false;
        // "::" becomes one Colon token and consumes both characters, so "x::int" gives Word x,
        // Colon, Word int and no parameter.
        if (i + 1 < n && sql[i + 1] == u':') {
            flushComment();
            tokens_.push_back({SqlToken::Colon, QStringLiteral(":"), inComment});
            i += 2;
            return true;
        }
        qsizetype j = i + 1;
        while (j < n && isNameChar(sql[j]))
            ++j;
        // A lone colon with no name after it is not taken here. It then becomes comment text or a
        // Punct token.
        if (j == i + 1)
            return false;
        flushComment();
        const QString name = sql.mid(i + 1, j - i - 1);
        tokens_.push_back({SqlToken::Param, name, inComment});
        addParam(name, inComment);
        i = j;
        return true;
    };

    while (i < n) {
        if (inComment) {
            if (!lineComment && sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                pending += QStringLiteral("*/");
                i += 2;
                flushComment();
                inComment = false;
                continue;
            }
            if (lineComment && sql[i] == u'\n') {
                pending += sql[i++];
                flushComment();
                inComment = false;
                continue;
            }
            if (takeColon())
                continue;
            pending += sql[i++];
            continue;
        }
        const QChar c = sql[i];
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            inComment = true;
            lineComment = false;
            pending = QStringLiteral("/*");
            i += 2;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            inComment = true;
            lineComment = true;
            pending = QStringLiteral("--");
            i += 2;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { // doubled quote inside the literal
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated literal runs to the end of the text, and qMin keeps j within n.
            // Doubled quotes stay inside, so "'it''s'" is one String token.
            j = qMin(j + 1, n);
            tokens_.push_back({c == u'\'' ? SqlToken::String : SqlToken::QuotedIdent, sql.mid(i, j - i)});
            i = j;
            continue;
        }
        if (takeColon())
            continue;
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && sql[j].isSpace())
                ++j;
            tokens_.push_back({SqlToken::Space, sql.mid(i, j - i)});
            i = j;
            continue;
        }
        if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            tokens_.push_back({SqlToken::Word, sql.mid(i, j - i)});
            i = j;
            continue;
        }
        tokens_.push_back({SqlToken::Punct, QString(c)});
        ++i;
    }
    // A comment still open at the end of the text is flushed as CommentText too.
    flushComment();
}

} // namespace engine
