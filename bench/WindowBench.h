#pragma once

// The opening of every benchmark that drives a window: Portuguese formats, the plant's server
// functions on SQLite, and the window's messages printed instead of shown (answered "Sim").

#include <Messages.h>
#include <SqliteServerObjects.h>

#include <QByteArray>
#include <QEvent>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace bench {

// Returns the labels of the plant asked for on the command line (the first argument), else `fallback`.
inline qint64 prepareWindows(int argc, char** argv, qint64 fallback)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    plantdb::installServerObjects();
    ui::setMessageHook([](ui::MessageKind, const QString& text) {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return QMessageBox::Yes;
    });
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each result shows as it is measured, also through a pipe
    return argc > 1 ? QByteArray(argv[1]).toLongLong() : fallback;
}

// Closes a modal window once it has shown. A timer set before opening it would fire too early when
// the window runs an event loop of its own before showing (a list streamed into its grid), and
// leave the bench waiting on a window nobody closes.
class CloseWhenShown : public QObject
{
public:
    explicit CloseWhenShown(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, watched, [watched] { static_cast<QWidget*>(watched)->close(); });
        return false;
    }
};

} // namespace bench
