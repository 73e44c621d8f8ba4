#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <GridModel.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <memory>

void whenModalShown(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void toggleTick(ui::DataGrid* grid, int shownRow)
{
    QTableView* view = grid->view();
    const ui::GridModel* model = grid->model();
    // Any shown column but the tick column: a click there only makes the row current.
    int column = -1;
    for (int c = 0; c < model->columnCount() && column < 0; ++c)
        if (c != model->tickColumn() && !view->isColumnHidden(c))
            column = c;
    const QModelIndex cell = model->index(shownRow, column);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QTest::keyClick(view, Qt::Key_Space);
}

namespace {

// Moves a menu's highlight down with the arrow key until it rests on the action reading `text`.
QAction* highlight(QMenu* menu, const QString& text)
{
    for (int i = 0; i <= menu->actions().size(); ++i) {
        if (menu->activeAction() && menu->activeAction()->text() == text)
            return menu->activeAction();
        QTest::keyClick(menu, Qt::Key_Down);
    }
    return nullptr;
}

} // namespace

void filterByHeader(ui::DataGrid* grid, const QString& field, const QString& value)
{
    QHeaderView* header = grid->view()->horizontalHeader();
    const int column = grid->model()->columnOf(field);
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !highlight(menu, QStringLiteral("Filtrar")))
        return;
    QTest::keyClick(menu, Qt::Key_Right);
    auto* values = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!values || values == menu || !highlight(values, value))
        return;
    QTest::keyClick(values, Qt::Key_Return);
}

void typeScan(QWidget* target, const QString& scan)
{
    const QChar separator(0x1D);
    const QStringList runs = scan.split(separator);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (i > 0) {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_BracketRight, QString(separator), Qt::ControlModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_BracketRight, QString(separator), Qt::ControlModifier);
        }
        QTest::keyClicks(target, runs[i]);
    }
}
