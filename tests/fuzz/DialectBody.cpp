#include "FuzzBodies.h"

#include <Dialect.h>

namespace fuzz {

// Both backends render any text; the placeholders bind exactly the active parameters, in the
// order they first appear, and a statement without any dialect item passes unchanged apart
// from its placeholders.
void dialect(QByteArrayView input)
{
    const engine::SqlText text(QString::fromUtf8(input));
    for (const engine::Backend backend : {engine::Backend::Sqlite, engine::Backend::Postgres}) {
        const engine::Dialect::Rendered r = engine::Dialect(backend).render(text);
        FUZZ_CHECK(r.params == text.activeParamNames());

        // Each active parameter token becomes its own numbered placeholder, in the output's order.
        const QChar mark = backend == engine::Backend::Sqlite ? u'?' : u'$';
        qsizetype from = 0;
        for (const engine::SqlToken& t : text.tokens()) {
            if (t.kind != engine::SqlToken::Param || t.inComment)
                continue;
            qsizetype index = 0;
            while (index < r.params.size() &&
                   engine::SqlText::normalizedName(r.params[index]) != engine::SqlText::normalizedName(t.text))
                ++index;
            FUZZ_CHECK(index < r.params.size());
            const QString placeholder = mark + QString::number(index + 1);
            const qsizetype at = r.sql.indexOf(placeholder, from);
            FUZZ_CHECK(at >= 0);
            from = at + placeholder.size();
        }
    }
}

} // namespace fuzz
