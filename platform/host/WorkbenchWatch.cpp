#include "WorkbenchWatch.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

namespace {

const QString kWorkbench = QStringLiteral("F_BloqueioProducao");

} // namespace

WorkbenchWatch::WorkbenchWatch(const QString& screenshot, QObject* parent) : QObject(parent), screenshot_(screenshot)
{
    qApp->installEventFilter(this);
    if (screenshot_.isEmpty())
        return;
    // The workbench may be shown modally inside the entry, so look from the event loop.
    connect(&poll_, &QTimer::timeout, this, &WorkbenchWatch::tryScreenshot);
    poll_.start(50);
}

bool WorkbenchWatch::anyWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

void WorkbenchWatch::tryScreenshot()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != kWorkbench || !w->isVisible())
            continue;
        poll_.stop();
        if (!w->grab().save(screenshot_, "PNG"))
            failure_ = QStringLiteral("cannot write %1").arg(screenshot_);
        w->close();
        return;
    }
}

bool WorkbenchWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The module's windows belong to its hidden owner, so Qt's last-window rule never ends the loop.
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        QMetaObject::invokeMethod(
            this,
            [] {
                if (!anyWindowVisible())
                    QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    return false;
}
