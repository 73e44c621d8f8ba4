#pragma once

#include <DashboardFigures.h>

#include <QChartView>
#include <QVector>

class QBarCategoryAxis;
class QBarSet;
class QGraphicsSimpleTextItem;
class QHorizontalBarSeries;
class QValueAxis;

// What is held by reason, sector or band: per line a weight bar by the bottom axis and a label
// count bar above it by the top axis, each with its figure at the bar's end, the first line on top.
// A click on either bar of a line emits lineClicked with the line's index.
class HeldChart : public QChartView
{
    Q_OBJECT

public:
    HeldChart(const QString& objectName, const QString& title, QWidget* parent = nullptr);

    void setLines(const QVector<dashboard::Held>& lines);
    const QVector<dashboard::Held>& lines() const { return lines_; }

    enum Measure { Weight = 0, Count = 1 };
    // The middle of a line's bar in the view's coordinates (where a click lands on it).
    QPoint barCentre(int line, Measure measure) const;
    // The figures written at the bars' ends, weight and count per line.
    QStringList figureTexts() const;

signals:
    void lineClicked(int line);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF barPoint(int line, Measure measure, double value) const;
    void placeFigures();
    void showTip(bool over, int category);

    QHorizontalBarSeries* weightSeries_ = nullptr;
    QHorizontalBarSeries* countSeries_ = nullptr;
    QBarSet* weight_ = nullptr;
    QBarSet* count_ = nullptr;
    QBarCategoryAxis* categories_ = nullptr;
    QValueAxis* weightAxis_ = nullptr;
    QValueAxis* countAxis_ = nullptr;
    QVector<dashboard::Held> lines_;
    QVector<QGraphicsSimpleTextItem*> figures_; // weight and count per line
};
