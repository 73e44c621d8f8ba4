#include "BlockRequest.h"

#include <ClausulaIn.h>

#include <QVariant>

void handOnIds(BlockTarget target, const QVector<qint64>& ids)
{
    LimparClausulaIn(inListKey(BlockTarget::Labels));
    LimparClausulaIn(inListKey(BlockTarget::Records));
    const int key = inListKey(target);
    // Ids travel as doubles: the IN-list takes 32-bit integers or floating point numbers.
    for (qint64 id : ids)
        GravarClausulaIn(key, QVariant(double(id)));
}
