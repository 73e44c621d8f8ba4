#include "StandardIcon.h"

#include <QHash>
#include <QPair>
#include <QPointer>

namespace ui {

QIcon standardIcon(const QStyle* style, QStyle::StandardPixmap which)
{
    struct Kept
    {
        // Tells a style destroyed meanwhile from a new one made at the same address. A guard, not
        // a connection to the style's destruction: the module may be unloaded before the style
        // goes, and a connection would then call into unloaded code.
        QPointer<const QStyle> style;
        QIcon icon;
    };
    // Windows are built on the GUI thread only.
    static QHash<QPair<const QStyle*, int>, Kept> icons;
    const auto key = qMakePair(style, int(which));
    const auto found = icons.constFind(key);
    if (found != icons.cend() && found->style)
        return found->icon;
    const QIcon icon = style->standardIcon(which);
    icons.insert(key, {style, icon});
    return icon;
}

} // namespace ui
