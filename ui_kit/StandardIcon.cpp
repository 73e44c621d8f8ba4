#include "StandardIcon.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace ui {

QIcon standardIcon(const QStyle* style, QStyle::StandardPixmap which)
{
    // Windows are built on the GUI thread only.
    static QHash<QPair<const QStyle*, int>, QIcon> icons;
    static QSet<const QStyle*> watched;
    const auto key = qMakePair(style, int(which));
    const auto found = icons.constFind(key);
    if (found != icons.cend())
        return *found;
    if (!watched.contains(style)) {
        watched.insert(style);
        // A style made later at the same address must not inherit this one's icons.
        QObject::connect(style, &QObject::destroyed, [style] {
            watched.remove(style);
            icons.removeIf([style](const auto& entry) { return entry.key().first == style; });
        });
    }
    return *icons.insert(key, style->standardIcon(which));
}

} // namespace ui
