#include "ProgressReporter.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace plantdb {

namespace {

constexpr int kBarWidth = 20;
constexpr qint64 kRedrawMs = 100;
constexpr qint64 kIdleRedrawMs = 1000;

QByteArray elapsedText(qint64 ms)
{
    const long long s = ms / 1000;
    char buffer[32];
    const int n = s >= 3600 ? std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60)
                            : std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", s / 60, s % 60);
    return QByteArray(buffer, n);
}

} // namespace

ProgressReporter::ProgressReporter(Style style, std::FILE* out) : style_(style), out_(out)
{
    clock_.start();
}

ProgressReporter::~ProgressReporter()
{
    stopClock();
    if (style_ == Style::Bar && drawn_ > 0 && !finished_) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

ProgressReporter::Style ProgressReporter::styleFor(std::FILE* out)
{
    return isatty(fileno(out)) ? Style::Bar : Style::Lines;
}

void ProgressReporter::start(QList<Phase> phases)
{
    {
        const std::lock_guard lock(mutex_);
        phases_ = std::move(phases);
        weights_ = 0;
        for (const Phase& p : phases_)
            weights_ += p.weight;
        phase_ = -1;
        finished_ = false;
        stopping_ = false;
        clock_.restart();
    }
    if (style_ == Style::Bar && !ticker_.joinable())
        ticker_ = std::thread([this] { keepTime(); });
}

void ProgressReporter::begin(int phase, qint64 total)
{
    const std::lock_guard lock(mutex_);
    Q_ASSERT(phase >= 0 && phase < phases_.size());
    phase_ = phase;
    weightBefore_ = 0;
    for (int i = 0; i < phase; ++i)
        weightBefore_ += phases_[i].weight;
    done_ = 0;
    total_ = std::max<qint64>(total, 0);
    tenth_ = 0;
    draw();
}

void ProgressReporter::advance(qint64 done)
{
    const std::lock_guard lock(mutex_);
    done_ = total_ > 0 ? std::clamp<qint64>(done, 0, total_) : done;
    if (style_ == Style::Bar) {
        if (clock_.elapsed() - lastDraw_ >= kRedrawMs)
            draw();
    } else if (total_ > 0) {
        const int tenth = int(done_ * 10 / total_);
        if (tenth > tenth_) {
            tenth_ = tenth;
            draw();
        }
    }
}

void ProgressReporter::finish()
{
    stopClock();
    const std::lock_guard lock(mutex_);
    finished_ = true;
    draw();
    if (style_ == Style::Bar) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

void ProgressReporter::keepTime()
{
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(kIdleRedrawMs), [this] { return stopping_; }))
        if (phase_ >= 0 && clock_.elapsed() - lastDraw_ >= kIdleRedrawMs)
            draw();
}

void ProgressReporter::stopClock()
{
    if (!ticker_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_one();
    ticker_.join();
}

int ProgressReporter::percent() const
{
    if (finished_)
        return 100;
    if (weights_ <= 0 || phase_ < 0)
        return 0;
    // In whole numbers, so a share never rounds down below what it is.
    const qint64 total = total_ > 0 ? total_ : 1;
    const qint64 done = total_ > 0 ? done_ : 0;
    const qint64 share = 100 * (weightBefore_ * total + phases_[phase_].weight * done) / (qint64(weights_) * total);
    // 100% is for a job that has finished, not one about to.
    return int(std::min<qint64>(99, share));
}

QByteArray ProgressReporter::text() const
{
    QByteArray line = QByteArray::number(percent()).rightJustified(3) + "%  ";
    if (finished_) {
        line += "done";
    } else if (phase_ >= 0) {
        const Phase& p = phases_[phase_];
        line += p.name.toUtf8();
        if (total_ > 0) {
            line += ' ' + QByteArray::number(done_) + " of " + QByteArray::number(total_);
            if (!p.unit.isEmpty())
                line += ' ' + p.unit.toUtf8();
        }
    }
    return line + "  " + elapsedText(clock_.elapsed());
}

// Called with the mutex held.
void ProgressReporter::draw()
{
    if (style_ == Style::Lines) {
        std::fputs((text() + '\n').constData(), out_);
        std::fflush(out_);
        return;
    }
    const int filled = percent() * kBarWidth / 100;
    QByteArray line = '[' + QByteArray(filled, '#') + QByteArray(kBarWidth - filled, '-') + "] " + text();
    const qsizetype length = line.size();
    // A shorter line than the last one would leave the tail of it behind.
    if (length < drawn_)
        line += QByteArray(drawn_ - length, ' ');
    drawn_ = std::max(drawn_, length);
    std::fputs(('\r' + line).constData(), out_);
    std::fflush(out_);
    lastDraw_ = clock_.elapsed();
}

} // namespace plantdb
