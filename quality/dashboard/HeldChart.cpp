#include "HeldChart.h"

#include "ChartLook.h"

#include <GridSelection.h>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QToolTip>
#include <QValueAxis>

namespace {

constexpr double kBarWidth = 0.8;
const QColor kWeightColour(0x1F, 0x6F, 0xB4);
const QColor kCountColour(0xE0, 0x8A, 0x1E);

} // namespace

HeldChart::HeldChart(const QString& objectName, const QString& title, QWidget* parent) : QChartView(parent)
{
    setObjectName(objectName);
    auto* chart = new QChart;
    chart->setTitle(title);
    chartlook::apply(chart);

    // One series per measure, so each keeps its own axis. A chart lays its bar series side by side
    // in each line, the first lowest: the weight below, by the weight axis at the bottom, and the
    // count above, by the count axis at the top.
    weightSeries_ = new QHorizontalBarSeries(chart);
    countSeries_ = new QHorizontalBarSeries(chart);
    weight_ = new QBarSet(QStringLiteral("Peso (kg)"));
    count_ = new QBarSet(QStringLiteral("Etiquetas"));
    weight_->setColor(kWeightColour);
    count_->setColor(kCountColour);
    weightSeries_->append(weight_);
    countSeries_->append(count_);
    for (QHorizontalBarSeries* s : {weightSeries_, countSeries_}) {
        s->setBarWidth(kBarWidth);
        chart->addSeries(s);
    }

    categories_ = new QBarCategoryAxis(chart);
    weightAxis_ = new QValueAxis(chart);
    countAxis_ = new QValueAxis(chart);
    weightAxis_->setTitleText(QStringLiteral("Peso (kg)"));
    countAxis_->setTitleText(QStringLiteral("Etiquetas"));
    countAxis_->setGridLineVisible(false);
    chart->addAxis(categories_, Qt::AlignLeft);
    chart->addAxis(weightAxis_, Qt::AlignBottom);
    chart->addAxis(countAxis_, Qt::AlignTop);
    weightSeries_->attachAxis(categories_);
    countSeries_->attachAxis(categories_);
    weightSeries_->attachAxis(weightAxis_);
    countSeries_->attachAxis(countAxis_);
    chartlook::scaleFromZero(weightAxis_, 0);
    chartlook::scaleFromZero(countAxis_, 0);

    chartlook::show(this, chart);
    setRenderHint(QPainter::Antialiasing);
    // Lines are laid bottom up; the first line is drawn on top.
    auto clicked = [this](int category) { emit lineClicked(int(lines_.size()) - 1 - category); };
    connect(weight_, &QBarSet::clicked, this, clicked);
    connect(count_, &QBarSet::clicked, this, clicked);
    connect(weight_, &QBarSet::hovered, this, &HeldChart::showTip);
    connect(count_, &QBarSet::hovered, this, &HeldChart::showTip);
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeFigures(); });
}

void HeldChart::setLines(const QVector<dashboard::Held>& lines)
{
    qDeleteAll(figures_);
    figures_.clear();
    lines_.clear(); // the axes' changes below lay the figures out; none stand until they are made
    for (QBarSet* s : {weight_, count_})
        s->remove(0, s->count());
    QStringList names;
    double heaviest = 0, most = 0;
    for (auto l = lines.crbegin(); l != lines.crend(); ++l) {
        // The code keeps two lines of one description apart: an axis takes each name once.
        names << (l->codigo ? QStringLiteral("%1 - %2").arg(l->codigo).arg(l->descricao) : l->descricao);
        *weight_ << l->peso;
        *count_ << double(l->etiquetas);
        heaviest = std::max(heaviest, l->peso);
        most = std::max(most, double(l->etiquetas));
    }
    categories_->clear();
    categories_->append(names);
    // Room beyond the longest bar for its figure.
    chartlook::scaleFromZero(weightAxis_, heaviest * 1.22);
    chartlook::scaleFromZero(countAxis_, most * 1.22);

    const QLocale locale;
    for (const dashboard::Held& l : lines) {
        for (const QString& text : {selection::weightText(l.peso), locale.toString(l.etiquetas)}) {
            auto* figure = new QGraphicsSimpleTextItem(text, chart());
            QFont f = figure->font();
            f.setPointSizeF(f.pointSizeF() * 0.85);
            figure->setFont(f);
            figure->setZValue(10);
            figures_ << figure;
        }
    }
    lines_ = lines;
    placeFigures();
}

QPointF HeldChart::barPoint(int line, Measure measure, double value) const
{
    // The weight is the lower bar of its line, the count the upper one.
    const int category = int(lines_.size()) - 1 - line;
    const double centre = category + (measure == Weight ? -kBarWidth / 4 : kBarWidth / 4);
    return chart()->mapToPosition(QPointF(value, centre), measure == Weight ? weightSeries_ : countSeries_);
}

void HeldChart::placeFigures()
{
    if (figures_.size() != lines_.size() * 2)
        return;
    const QRectF plot = chart()->plotArea();
    for (int i = 0; i < lines_.size(); ++i)
        for (Measure m : {Weight, Count}) {
            QGraphicsSimpleTextItem* figure = figures_[i * 2 + m];
            const double value = m == Weight ? lines_[i].peso : double(lines_[i].etiquetas);
            figure->setVisible(value > 0);
            const QPointF end = barPoint(i, m, value);
            const QPointF start = barPoint(i, m, 0);
            const QRectF box = figure->boundingRect();
            // Beyond the bar's end while it fits in the plot, else inside the bar in white.
            double x = end.x() + 3;
            QColor colour = Qt::black;
            if (x + box.width() > plot.right() && end.x() - box.width() - 3 > start.x()) {
                x = end.x() - box.width() - 3;
                colour = Qt::white;
            }
            figure->setBrush(colour);
            figure->setPos(x, end.y() - box.height() / 2);
        }
}

QPoint HeldChart::barCentre(int line, Measure measure) const
{
    const double value = measure == Weight ? lines_[line].peso : double(lines_[line].etiquetas);
    return mapFromScene(chart()->mapToScene(barPoint(line, measure, value / 2)));
}

QStringList HeldChart::figureTexts() const
{
    QStringList out;
    for (const QGraphicsSimpleTextItem* f : figures_)
        out << f->text();
    return out;
}

void HeldChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    placeFigures();
}

void HeldChart::showTip(bool over, int category)
{
    const int line = int(lines_.size()) - 1 - category;
    if (!over || line < 0 || line >= lines_.size()) {
        QToolTip::hideText();
        return;
    }
    const dashboard::Held& l = lines_[line];
    const QLocale locale;
    QToolTip::showText(QCursor::pos(),
                       QStringLiteral("%1\n%2 documentos, %3 etiquetas, %4 kg")
                           .arg(l.codigo ? QStringLiteral("%1 - %2").arg(l.codigo).arg(l.descricao) : l.descricao,
                                locale.toString(l.documentos), locale.toString(l.etiquetas),
                                selection::weightText(l.peso)),
                       this);
}
