#include "LongWork.h"

#include "WorkProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QTimer>

#include <exception>
#include <thread>

namespace ui {

namespace {

constexpr int maxPending = 8;
constexpr int refreshMs = 100;

} // namespace

void LongWork::Control::post(std::function<void()> step)
{
    {
        std::unique_lock lock(work_.mutex_);
        work_.drained_.wait(lock, [this] { return work_.pending_ < maxPending || work_.cancelled_.load(); });
        ++work_.pending_;
    }
    QMetaObject::invokeMethod(
        &work_,
        [work = &work_, step = std::move(step)] {
            if (!work->cancelled_.load()) {
                step();
                if (work->progress_ && work->progress_->isVisible())
                    work->progress_->setText(work->lineText());
            }
            {
                std::lock_guard lock(work->mutex_);
                --work->pending_;
            }
            work->drained_.notify_all();
        },
        Qt::QueuedConnection);
}

LongWork::LongWork(WorkProgress* progress, QWidget* scrollable, const QString& doing, const QString& counting,
                   const QString& waiting)
    : progress_(progress), scrollable_(scrollable), doing_(doing), counting_(counting), waiting_(waiting)
{
}

LongWork::~LongWork() = default;

QString LongWork::lineText() const
{
    const qint64 count = count_.load();
    if (count == 0 && !waiting_.isEmpty())
        return QStringLiteral("%1... %2").arg(doing_, waiting_);
    return QStringLiteral("%1... %2").arg(doing_, counting_.arg(QLocale().toString(count)));
}

void LongWork::cancel()
{
    if (cancelled_.exchange(true))
        return;
    drained_.notify_all();
    if (progress_)
        progress_->setText(QStringLiteral("Cancelando..."));
    if (cancelHook_)
        cancelHook_();
}

bool LongWork::run(const std::function<void(Control&)>& job)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);
    const auto restore = qScopeGuard([this] {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        if (progress_)
            progress_->hide();
    });

    QEventLoop loop;
    QTimer showLine, refresh;
    showLine.setSingleShot(true);
    connect(&showLine, &QTimer::timeout, this, [this, &refresh] {
        if (!progress_ || cancelled_)
            return;
        progress_->setText(lineText());
        progress_->show();
        refresh.start(refreshMs);
    });
    connect(&refresh, &QTimer::timeout, this, [this] {
        if (progress_ && !cancelled_)
            progress_->setText(lineText());
    });
    QMetaObject::Connection cancelClick;
    if (progress_)
        cancelClick = connect(progress_, &WorkProgress::cancelRequested, this, &LongWork::cancel);
    const auto disconnectLine = qScopeGuard([cancelClick] { QObject::disconnect(cancelClick); });
    showLine.start(lineDelayMs_);

    Control control(*this);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            job(control);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued after every post of the job, so they have all run when the loop ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (cancelled_)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

bool LongWork::allowedTarget(QObject* watched) const
{
    if (!watched->isWidgetType())
        return true; // the window-system level forwards to the widget, which is checked then
    auto* w = static_cast<QWidget*>(watched);
    if (progress_ && (w == progress_->cancelButton() || progress_->cancelButton()->isAncestorOf(w)))
        return true;
    // Scroll bars take no focus, so scrolling the rows read so far leaves every field as it is.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<QScrollBar*>(p))
            return scrollable_ && scrollable_->isAncestorOf(p);
    return false;
}

bool LongWork::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            cancel();
        return true;
    case QEvent::Shortcut:
        if (static_cast<QShortcutEvent*>(event)->key() == QKeySequence(Qt::Key_Escape))
            cancel();
        return true;
    case QEvent::ShortcutOverride:
        // Taken here, so that the key comes as a key press (Esc) instead of firing a shortcut.
        event->accept();
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return !allowedTarget(watched);
    case QEvent::Wheel:
        if (!watched->isWidgetType())
            return false;
        return !(scrollable_ && (scrollable_ == watched || scrollable_->isAncestorOf(static_cast<QWidget*>(watched))));
    case QEvent::Close:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace ui
