#pragma once

#include <DashboardFigures.h>

#include <QChartView>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// Labels blocked and released per day, one line each, over the trend's days.
class TrendChart : public QChartView
{
    Q_OBJECT

public:
    TrendChart(const QString& objectName, const QString& title, QWidget* parent = nullptr);

    void setDays(const QVector<dashboard::TrendDay>& days);
    QLineSeries* blocked() const { return blocked_; }
    QLineSeries* released() const { return released_; }

private:
    QLineSeries* blocked_ = nullptr;
    QLineSeries* released_ = nullptr;
    QDateTimeAxis* days_ = nullptr;
    QValueAxis* count_ = nullptr;
};
