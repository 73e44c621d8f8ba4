#pragma once

#include <Connection.h>

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace ui {

// Rows made in memory, read by a grid model as it reads a query's: figures a window computed
// become a list with the grid's formats, sorting and export.
class RowsCursor : public engine::Cursor
{
public:
    // Each row holds a value per name: null, integer, double, text, date or date-time.
    RowsCursor(QStringList names, QVector<QVector<QVariant>> rows);

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int column) const override { return names_[column]; }
    bool fetch() override;
    qint64 rowsAffected() const override { return 0; }
    engine::FieldType type(int column) const override;
    qint64 toInt64(int column) const override;
    double toDouble(int column) const override;
    QByteArrayView utf8(int column) const override;
    qint64 toWallMsecs(int column) const override;

private:
    const QVariant& at(int column) const { return rows_[row_][column]; }

    QStringList names_;
    QVector<QVector<QVariant>> rows_;
    int row_ = -1;
    QVector<QByteArray> texts_; // the current row's values as UTF-8, each valid until the next fetch
};

} // namespace ui
