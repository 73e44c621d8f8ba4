/*
 * Runs a nested event loop so a window acts as an application-modal dialog; a filter quits the
 * loop on hide or destroy, then the earlier modality returns.
 */
#include "ModalShow.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace module {

namespace {

class HideWatcher : public QObject
{
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)
            loop_.quit();
        // Returning false lets the window still receive the event.
        return false;
    }

private:
    QEventLoop& loop_;
};

} // namespace

void showModal(QWidget* window)
{
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    const Qt::WindowModality before = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // Without a visible window no Hide would arrive to end the loop.
    if (window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->hide();
        guard->setWindowModality(before);
    }
}

} // namespace module
