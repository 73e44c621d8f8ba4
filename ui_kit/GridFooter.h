#pragma once

#include <QColor>
#include <QWidget>

class QTableView;

namespace ui {

class GridModel;

// The footer row under a grid: each column's summary, aligned with its header section and
// scrolled with the view.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    GridFooter(QTableView* view, GridModel* model, QWidget* parent = nullptr);

    void setBackground(const QColor& colour);
    // The text shown under a model column.
    QString text(int column) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* view_;
    GridModel* model_;
    QColor background_;
};

} // namespace ui
