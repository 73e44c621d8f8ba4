#include "LongWork.h"

#include "WorkProgress.h"
#include "WorkerThreads.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>

namespace ui {

namespace {

constexpr int maxPending = 8;
constexpr int refreshMs = 100;
// At most this long the window's thread waits for work to end before it runs its loop.
constexpr int quietWaitMs = 50;

} // namespace

void LongWork::Control::post(std::function<void()> step)
{
    {
        std::unique_lock lock(work_.mutex_);
        work_.drained_.wait(lock, [this] { return work_.pending_ < maxPending || work_.stopping_.load(); });
        if (work_.stopping_.load())
            return;
        ++work_.pending_;
        // Handed over under our lock, not inside Qt's event: what the worker wrote before posting is
        // then seen by the window's thread, visibly so to ThreadSanitizer, which cannot see into Qt.
        work_.steps_.push_back(std::move(step));
        work_.news_->notify_all();
    }
    // By name: Qt's queue then carries nothing of ours (a functor would be written here and read there).
    QMetaObject::invokeMethod(&work_, "runStep", Qt::QueuedConnection);
}

void LongWork::runStep()
{
    std::function<void()> step;
    {
        std::lock_guard lock(mutex_);
        step = std::move(steps_.front());
        steps_.pop_front();
    }
    // Counted off however the step ends, or the worker would wait for it for ever.
    const auto done = qScopeGuard([this] {
        {
            std::lock_guard lock(mutex_);
            --pending_;
        }
        drained_.notify_all();
    });
    if (stopping_.load())
        return;
    try {
        step();
    } catch (...) {
        // Never into the event loop: run() rethrows it once the worker has ended.
        stepFailure_ = std::current_exception();
        stop();
        return;
    }
    if (progress_ && progress_->isVisible())
        progress_->setText(lineText());
}

LongWork::LongWork(WorkProgress* progress, QWidget* scrollable, const QString& doing, const QString& counting,
                   const QString& waiting)
    : progress_(progress), scrollable_(scrollable), doing_(doing), counting_(counting), waiting_(waiting)
{
}

// The worker's last touch of this object is a notify under mutex_. Destroying the condition under
// the same mutex orders that notify before the destruction in a way the race detector sees too, also
// when the next piece of work reuses this object's stack address.
LongWork::~LongWork()
{
    std::lock_guard lock(mutex_);
    news_.reset();
}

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
    if (progress_)
        progress_->setText(QStringLiteral("Cancelando..."));
    stop();
}

void LongWork::stop()
{
    if (stopping_.exchange(true))
        return;
    {
        // Taken so that a post between its check and its wait still sees the flag.
        std::lock_guard lock(mutex_);
    }
    drained_.notify_all();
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
    WorkerThreads::instance().start(
        [&] {
            try {
                job(control);
            } catch (...) {
                failure = std::current_exception();
            }
        },
        [this, &loop] {
            // The end and the loop's quit go together, so the window's thread wakes once for both.
            // Queued after every post of the job, so they have all run when the loop ends. Once the
            // lock is released, run() may return and this object go.
            std::lock_guard lock(mutex_);
            jobEnded_ = true;
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
            news_->notify_all();
        });
    // Work that ends before it posts anything or anything could show is waited for without the
    // loop, which would first repaint the window (an empty list, say) only to repaint it after.
    bool quiet;
    {
        std::unique_lock lock(mutex_);
        quiet = news_->wait_for(lock, std::chrono::milliseconds(std::min(lineDelayMs_, quietWaitMs)),
                               [this] { return jobEnded_ || pending_ > 0; }) &&
                pending_ == 0;
    }
    if (!quiet)
        loop.exec();
    bool through;
    {
        std::lock_guard lock(mutex_);
        through = jobEnded_ && pending_ == 0;
    }
    // The application ended every loop (it quits) before the job and its posts were through: nothing
    // runs the posts any more, so the job is stopped as by "Cancelar" before it is waited for.
    if (!through)
        cancel();
    {
        std::unique_lock lock(mutex_);
        news_->wait(lock, [this] { return jobEnded_; });
    }
    if (cancelled_)
        return false;
    if (stepFailure_)
        std::rethrow_exception(stepFailure_);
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
