#include "WorkbenchWatch.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace {

const QString kWorkbench = QStringLiteral("F_BloqueioProducao");

} // namespace

WorkbenchWatch::WorkbenchWatch(const QString& screenshot, const QSize& size, QObject* parent)
    : QObject(parent), screenshot_(screenshot), size_(size)
{
    // Qt's own rule counts only windows without a parent; the workbench has the module's hidden
    // owner, so closing one of the module's parentless dialogs would end the host under it.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    // Decided after the pending events, so a window shown in place of the hidden one counts.
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, &WorkbenchWatch::quitWhenNoWindowLeft);
    if (screenshot_.isEmpty())
        return;
    // The workbench may be shown modally inside the entry, so look from the event loop.
    connect(&poll_, &QTimer::timeout, this, &WorkbenchWatch::tryScreenshot);
    poll_.start(50);
}

bool WorkbenchWatch::moduleWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Window && w->isVisible())
            return true;
    return false;
}

QWidget* WorkbenchWatch::shownWorkbench()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == kWorkbench && w->isVisible())
            return w;
    return nullptr;
}

void WorkbenchWatch::tryScreenshot()
{
    QWidget* w = shownWorkbench();
    if (!w)
        return;
    if (!resized_) {
        // The offscreen screen is small: the window maximized there would be squeezed or scroll. Without
        // a size asked for, the picture is of the window's natural size: its own, grown to what its
        // controls ask. The picture waits for the next poll, once the layouts have followed.
        resized_ = true;
        w->setWindowState(Qt::WindowNoState);
        w->resize(size_.isValid() ? size_ : w->size().expandedTo(w->sizeHint()));
        return;
    }
    poll_.stop();
    if (size_.isValid() && w->size() != size_)
        std::fprintf(stderr, "erp-host: the workbench cannot take %dx%d; its picture is %dx%d\n", size_.width(),
                     size_.height(), w->width(), w->height());
    if (!w->grab().save(screenshot_, "PNG"))
        failure_ = QStringLiteral("cannot write %1").arg(screenshot_);
    w->close();
}

void WorkbenchWatch::quitWhenNoWindowLeft()
{
    if (!moduleWindowVisible())
        QCoreApplication::quit();
}

bool WorkbenchWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !sized_ && size_.isValid() && watched->isWidgetType() &&
        watched->objectName() == kWorkbench) {
        sized_ = true;
        auto* w = static_cast<QWidget*>(watched);
        w->setWindowState(Qt::WindowNoState);
        w->resize(size_);
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::Window)
        settle_.start();
    return false;
}
