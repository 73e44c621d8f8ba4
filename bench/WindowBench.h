#pragma once

// The opening of every benchmark that drives a window: Portuguese formats, the plant's server
// functions on SQLite, and the window's messages printed instead of shown (answered "Sim").

#include <Messages.h>
#include <SqliteServerObjects.h>

#include <QByteArray>
#include <QLocale>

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
    return argc > 1 ? QByteArray(argv[1]).toLongLong() : fallback;
}

} // namespace bench
