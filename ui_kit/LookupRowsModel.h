#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace engine {
class Query;
}

// The rows of a lookup list, read whole from an open query: lookup lists are short.
class LookupRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void load(engine::Query& query); // reads every row, then closes nothing: the caller owns the query
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QStringList& fieldNames() const { return names_; }
    QVariant value(int row, int column) const { return rows_.value(row).value(column); }

private:
    QStringList names_;
    QVector<QVector<QVariant>> rows_;
};
