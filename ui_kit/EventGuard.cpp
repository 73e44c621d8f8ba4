/*
 * Sends errors that escape window slots to a replaceable handler, held in a function-local static,
 * whose default shows a plain error message built from errorText. guarded runs a body, drops
 * Abort, and when the handler itself throws falls back to the plain message and then to a log
 * warning.
 */
#include "EventGuard.h"

#include "Messages.h"

#include <DbError.h>

#include <QDebug>

namespace ui {

namespace {

void plainCritical(const std::exception& e)
{
    showMessage(MessageKind::Error, errorText(e));
}

ErrorHandler& handler()
{
    // A function-local static gets its default on first use, whatever order static objects are
    // initialised in.
    static ErrorHandler h = plainCritical;
    return h;
}

} // namespace

QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const engine::DbError*>(&e))
        return db->message();
    if (const auto* own = dynamic_cast<const ModuleError*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

void setErrorHandler(ErrorHandler h)
{
    // An empty handler restores the default, since calling an empty std::function throws.
    handler() = h ? std::move(h) : ErrorHandler(plainCritical);
}

void resetErrorHandler()
{
    handler() = plainCritical;
}

void guarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        try {
            handler()(e);
        } catch (const std::exception& again) {
            // The handler itself failed (say, the connection is gone): fall back to the plain message.
            try {
                plainCritical(again);
            } catch (...) {
                qWarning() << "unreported error:" << again.what();
            }
        }
    }
}

} // namespace ui
