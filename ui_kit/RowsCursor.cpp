#include "RowsCursor.h"

#include <QDateTime>

namespace ui {

RowsCursor::RowsCursor(QStringList names, QVector<QVector<QVariant>> rows)
    : names_(std::move(names)), rows_(std::move(rows))
{
}

bool RowsCursor::fetch()
{
    if (++row_ >= rows_.size())
        return false;
    texts_.resize(names_.size());
    for (int c = 0; c < names_.size(); ++c)
        texts_[c] = at(c).toString().toUtf8();
    return true;
}

engine::FieldType RowsCursor::type(int column) const
{
    const QVariant& v = at(column);
    if (v.isNull())
        return engine::FieldType::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return engine::FieldType::Integer;
    case QMetaType::Double:
        return engine::FieldType::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return engine::FieldType::DateTime;
    default:
        return engine::FieldType::Text;
    }
}

qint64 RowsCursor::toInt64(int column) const
{
    return at(column).toLongLong();
}

double RowsCursor::toDouble(int column) const
{
    return at(column).toDouble();
}

QByteArrayView RowsCursor::utf8(int column) const
{
    return texts_[column];
}

qint64 RowsCursor::toWallMsecs(int column) const
{
    const QVariant& v = at(column);
    return engine::wallMsecs(v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime());
}

} // namespace ui
