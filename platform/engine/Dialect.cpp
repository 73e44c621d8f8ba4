/*
 * Rewrites tokenized SQL for the target backend. render takes the active parameter names, then
 * renderRange walks the tokens. It numbers the parameters, maps schema-qualified names to backend
 * object names, and rewrites SYSDATE, USER, NVL, FROM DUAL and NEXTVAL, plus TO_CHAR on SQLite
 * only. The index helpers treat out-of-range and commented tokens as absent, so the walk can probe
 * neighbours freely. sqliteDateFormat converts a quoted TO_CHAR format into a strftime format.
 */
#include "Dialect.h"

namespace engine {

namespace {

// The bounds check lets callers probe i - 1 or i + 4 without testing the range first.
bool isWord(const QVector<SqlToken>& t, qsizetype i)
{
    return i >= 0 && i < t.size() && t[i].kind == SqlToken::Word && !t[i].inComment;
}

bool isPunct(const QVector<SqlToken>& t, qsizetype i, QChar c)
{
    return i >= 0 && i < t.size() && t[i].kind == SqlToken::Punct && !t[i].inComment && t[i].text[0] == c;
}

qsizetype skipSpace(const QVector<SqlToken>& t, qsizetype i)
{
    while (i < t.size() && (t[i].kind == SqlToken::Space || t[i].inComment))
        ++i;
    return i;
}

// Expects open at '('; gives -1 when the parentheses never balance.
qsizetype matchingParen(const QVector<SqlToken>& t, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        if (isPunct(t, i, u'('))
            ++depth;
        else if (isPunct(t, i, u')') && --depth == 0)
            return i;
    }
    return -1;
}

bool eq(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

const QStringList& Dialect::schemas()
{
    static const QStringList list{"QUARN",     "QUARN_PCP", "QUARN_MAT", "QUARN_VEN",
                                  "QUARN_PEC", "QUARN_FIS", "QUARN_FIN"};
    return list;
}

bool Dialect::isSchema(const QString& word)
{
    return schemas().contains(word.toUpper());
}

// Names are lowered; SQLite gets one flat name, so schema S and name T give "s__t" there and "s.t"
// on PostgreSQL.
QString Dialect::objectName(Backend backend, const QString& schema, const QString& name)
{
    const QString s = schema.toLower(), n = name.toLower();
    return backend == Backend::Sqlite ? s + QStringLiteral("__") + n : s + u'.' + n;
}

Dialect::Rendered Dialect::render(const SqlText& text) const
{
    Rendered r;
    // Each placeholder's number is the position of its name in this list, so repeated uses of one
    // name share a number.
    r.params = text.activeParamNames();
    r.sql = renderRange(text.tokens(), 0, text.tokens().size(), r.params);
    return r;
}

QString Dialect::sqliteDateFormat(const QString& literal) const
{
    // literal includes its quotes
    const QString f = literal.mid(1, literal.size() - 2);
    QString out;
    qsizetype i = 0;
    auto at = [&](const char* element) {
        const auto len = qsizetype(qstrlen(element));
        return f.mid(i, len).compare(QLatin1String(element), Qt::CaseInsensitive) == 0;
    };
    while (i < f.size()) {
        // HH24 is tested before HH, or "HH24" would become "%H24"; MM is the month and MI the
        // minute, so 'DD/MM/YYYY HH24:MI' gives '%d/%m/%Y %H:%M'.
        if (at("YYYY")) {
            out += "%Y";
            i += 4;
        } else if (at("HH24")) {
            out += "%H";
            i += 4;
        } else if (at("MM")) {
            out += "%m";
            i += 2;
        } else if (at("DD")) {
            out += "%d";
            i += 2;
        } else if (at("HH")) {
            out += "%H";
            i += 2;
        } else if (at("MI")) {
            out += "%M";
            i += 2;
        } else if (at("SS")) {
            out += "%S";
            i += 2;
        } else if (f[i] == u'%') {
            out += "%%";
            ++i;
        } else if (f[i] == u'"') { // quoted text inside an Oracle format
            // Quoted format text is copied without its quotes; an unclosed quote runs to the end
            // of the format.
            ++i;
            while (i < f.size() && f[i] != u'"')
                out += f[i++];
            ++i;
        } else {
            out += f[i++];
        }
    }
    return u'\'' + out + u'\'';
}

QString Dialect::renderRange(const QVector<SqlToken>& t, qsizetype from, qsizetype to,
                             const QStringList& params) const
{
    const bool lite = backend_ == Backend::Sqlite;
    QString out;
    out.reserve((to - from) * 8);
    for (qsizetype i = from; i < to; ++i) {
        const SqlToken& tok = t[i];
        if (tok.inComment) {
            // Parameters in comments are not numbered; their text lacks the colon, which is put
            // back.
            out += tok.kind == SqlToken::Param ? u':' + tok.text : tok.text;
            continue;
        }
        switch (tok.kind) {
        case SqlToken::Param: {
            const QString key = SqlText::normalizedName(tok.text);
            qsizetype index = 0;
            // Names are compared in normalized form; a name missing from params gets the number
            // after the last.
            for (; index < params.size(); ++index)
                if (SqlText::normalizedName(params[index]) == key)
                    break;
            // With params [A, B], ":b" becomes "?2" on SQLite and "$2" on PostgreSQL.
            out += (lite ? u'?' : u'$') + QString::number(index + 1);
            continue;
        }
        case SqlToken::Word:
            break;
        default:
            out += tok.text;
            continue;
        }

        // A word that follows a dot is the tail of a name already handled (or an alias's column).
        if (isPunct(t, i - 1, u'.')) {
            out += tok.text;
            continue;
        }
        const QString& w = tok.text;
        // The parts must be adjacent tokens, so "a . b" with spaces is not a qualified name.
        const bool twoPart = isPunct(t, i + 1, u'.') && isWord(t, i + 2);
        const bool threePart = twoPart && isPunct(t, i + 3, u'.') && isWord(t, i + 4);

        // schema.pkg.func becomes the object "pkg__func" in that schema, and "()" is added when no
        // argument list follows, so a bare reference still runs as a call; schema.seq.NEXTVAL
        // becomes a nextval call instead.
        if (threePart && isSchema(w)) {
            if (eq(t[i + 4].text, "NEXTVAL")) {
                const QString seq = objectName(backend_, w, t[i + 2].text);
                out += lite ? QStringLiteral("qe_nextval('%1')").arg(seq) : QStringLiteral("nextval('%1')").arg(seq);
            } else {
                out += objectName(backend_, w, t[i + 2].text + QStringLiteral("__") + t[i + 4].text);
                if (!isPunct(t, skipSpace(t, i + 5), u'('))
                    out += QStringLiteral("()");
            }
            // Skips the four tokens just written.
            i += 4;
            continue;
        }
        // An unqualified seq.NEXTVAL keeps its name, lowered.
        if (twoPart && eq(t[i + 2].text, "NEXTVAL")) {
            const QString seq = w.toLower();
            out += lite ? QStringLiteral("qe_nextval('%1')").arg(seq) : QStringLiteral("nextval('%1')").arg(seq);
            i += 2;
            continue;
        }
        if (twoPart && isSchema(w)) {
            out += objectName(backend_, w, t[i + 2].text);
            i += 2;
            continue;
        }
        // Only the first word is written here; the dot and tail are copied on the next passes by
        // the after-dot rule.
        if (twoPart) {
            out += w;
            continue;
        }
        if (eq(w, "SYSDATE")) {
            // The clock when the statement runs, as on the original server: not when its transaction
            // began, or a write that waited for another's locks would be dated before it.
            out += lite ? QStringLiteral("datetime('now','localtime')")
                        : QStringLiteral("date_trunc('second', statement_timestamp()::timestamp)");
            continue;
        }
        // USER followed by "(" is a call of some function and is left alone.
        if (eq(w, "USER") && !isPunct(t, skipSpace(t, i + 1), u'(')) {
            out += lite ? QStringLiteral("qe_user()") : QStringLiteral("upper(session_user)");
            continue;
        }
        if (eq(w, "NVL") && isPunct(t, skipSpace(t, i + 1), u'(')) {
            out += QStringLiteral("COALESCE");
            continue;
        }
        if (eq(w, "FROM")) {
            const qsizetype d = skipSpace(t, i + 1);
            // "SELECT 1 FROM DUAL" becomes "SELECT 1 ": FROM, the spaces and DUAL are all skipped;
            // "DUAL.x" is left as it is.
            if (isWord(t, d) && eq(t[d].text, "DUAL") && !isPunct(t, d + 1, u'.')) {
                i = d; // the space before FROM stays
                continue;
            }
        }
        // TO_CHAR(expr, 'fmt') becomes strftime('fmt', expr) only when the last top-level argument
        // is one string literal; otherwise the word is written unchanged.
        if (lite && eq(w, "TO_CHAR")) {
            const qsizetype open = skipSpace(t, i + 1);
            const qsizetype close = isPunct(t, open, u'(') ? matchingParen(t, open) : -1;
            if (close > 0) {
                // split at the last top-level comma
                qsizetype comma = -1;
                int depth = 0;
                for (qsizetype k = open + 1; k < close; ++k) {
                    if (isPunct(t, k, u'('))
                        ++depth;
                    else if (isPunct(t, k, u')'))
                        --depth;
                    else if (depth == 0 && isPunct(t, k, u','))
                        comma = k;
                }
                const qsizetype fmt = comma > 0 ? skipSpace(t, comma + 1) : -1;
                if (fmt > 0 && t[fmt].kind == SqlToken::String && skipSpace(t, fmt + 1) == close) {
                    out += QStringLiteral("strftime(") + sqliteDateFormat(t[fmt].text) + QStringLiteral(", ") +
                           renderRange(t, open + 1, comma, params) + u')';
                    // Continues after the closing parenthesis.
                    i = close;
                    continue;
                }
            }
        }
        out += w;
    }
    return out;
}

} // namespace engine
