#include "LookupRowsModel.h"

#include <Query.h>

#include <QDateTime>
#include <QLocale>

void LookupRowsModel::load(engine::Query& query)
{
    beginResetModel();
    names_.clear();
    rows_.clear();
    for (int i = 0; i < query.fieldCount(); ++i)
        names_ << query.fieldName(i);
    for (; !query.eof(); query.next()) {
        QVector<QVariant> row;
        row.reserve(names_.size());
        for (int i = 0; i < names_.size(); ++i)
            row << query.value(i);
        rows_ << row;
    }
    endResetModel();
}

void LookupRowsModel::clear()
{
    beginResetModel();
    names_.clear();
    rows_.clear();
    endResetModel();
}

int LookupRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int LookupRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant LookupRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant& v = rows_[index.row()][index.column()];
    if (role == Qt::TextAlignmentRole)
        return int((v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double ? Qt::AlignRight
                                                                                          : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return QLocale().toString(v.toDouble(), 'f', 3);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return v;
    }
}

QVariant LookupRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return names_.value(section);
    return {};
}
