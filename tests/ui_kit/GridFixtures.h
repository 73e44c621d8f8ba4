#pragma once

// Rows for grid tests without a database: an engine cursor over values made by a function.
#include <Connection.h>

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TableCursor : public engine::Cursor
{
public:
    using Cell = std::function<QVariant(int row, int column)>;

    TableCursor(QStringList names, int rows, Cell cell) : names_(std::move(names)), rows_(rows), cell_(std::move(cell))
    {
    }
    TableCursor(QStringList names, std::vector<std::vector<QVariant>> rows)
        : TableCursor(std::move(names), int(rows.size()), [rows](int r, int c) { return rows[r][c]; })
    {
    }

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int column) const override { return names_[column]; }
    bool fetch() override
    {
        if (++row_ >= rows_)
            return false;
        values_.clear();
        utf8_.clear();
        for (int c = 0; c < columnCount(); ++c) {
            values_.push_back(cell_(row_, c));
            utf8_.push_back(values_.back().toString().toUtf8());
        }
        return true;
    }
    qint64 rowsAffected() const override { return 0; }
    engine::FieldType type(int c) const override
    {
        const QVariant& v = values_[c];
        if (v.isNull())
            return engine::FieldType::Null;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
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
    qint64 toInt64(int c) const override { return values_[c].toLongLong(); }
    double toDouble(int c) const override { return values_[c].toDouble(); }
    QByteArrayView utf8(int c) const override { return utf8_[c]; }
    qint64 toWallMsecs(int c) const override
    {
        const QVariant& v = values_[c];
        return engine::wallMsecs(v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime());
    }

private:
    QStringList names_;
    int rows_;
    Cell cell_;
    int row_ = -1;
    std::vector<QVariant> values_;
    std::vector<QByteArray> utf8_;
};
