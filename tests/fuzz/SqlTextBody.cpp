#include "FuzzBodies.h"

#include <SqlText.h>

namespace fuzz {

namespace {

bool containsName(const QStringList& names, const QString& name)
{
    const QString key = engine::SqlText::normalizedName(name);
    for (const QString& n : names)
        if (engine::SqlText::normalizedName(n) == key)
            return true;
    return false;
}

} // namespace

// Any text splits into tokens that give the text back, character for character; every
// parameter token is listed once, and only those outside comments count as active.
void sqlText(QByteArrayView input)
{
    const QString sql = QString::fromUtf8(input);
    const engine::SqlText text(sql);

    QString rebuilt;
    for (const engine::SqlToken& t : text.tokens()) {
        switch (t.kind) {
        case engine::SqlToken::Param:
            FUZZ_CHECK(!t.text.isEmpty());
            FUZZ_CHECK(containsName(text.paramNames(), t.text));
            FUZZ_CHECK(t.inComment || containsName(text.activeParamNames(), t.text));
            rebuilt += u':' + t.text;
            break;
        case engine::SqlToken::Colon:
            rebuilt += QStringLiteral("::");
            break;
        default:
            FUZZ_CHECK(!t.text.isEmpty());
            rebuilt += t.text;
        }
    }
    FUZZ_CHECK(rebuilt == sql);

    QStringList seen;
    for (const QString& name : text.paramNames()) {
        FUZZ_CHECK(!containsName(seen, name));
        seen << name;
    }
    for (const QString& name : text.activeParamNames())
        FUZZ_CHECK(containsName(text.paramNames(), name));
}

} // namespace fuzz
