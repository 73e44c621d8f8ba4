#include "DetailGrid.h"

#include <DataGrid.h>

#include <QTableView>
#include <QVBoxLayout>

namespace detailgrid {

ui::DataGrid* create(QWidget* clientArea, const QString& objectName, const QVector<Column>& columns)
{
    auto* grid = new ui::DataGrid(clientArea);
    grid->setObjectName(objectName);
    grid->view()->setObjectName(objectName + QStringLiteral("View"));
    QVector<ui::GridColumn> defined;
    for (const Column& c : columns) {
        ui::GridColumn g;
        g.field = QString::fromLatin1(c.field);
        g.caption = QString::fromUtf8(c.caption);
        g.width = c.width;
        g.format = QString::fromLatin1(c.format);
        defined << g;
    }
    grid->setColumns(defined);
    grid->setGridStyle(ui::GridStyle::windowsStandard(QStringLiteral("Tahoma")));
    grid->setFooterVisible(false);
    grid->setFitWidths(true);

    auto* layout = new QVBoxLayout(clientArea);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    return grid;
}

} // namespace detailgrid
