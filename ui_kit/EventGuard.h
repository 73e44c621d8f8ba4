#pragma once

#include "ModuleError.h"

#include <QString>

#include <exception>
#include <functional>

namespace ui {

// The silent abort: raised by a window that has already told the user why it stops.
struct Abort : std::exception
{
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text an error carries: a database error's backend text, a module error's message, or what().
QString errorText(const std::exception& e);

// Receives every error that escapes a window event. Before the module is synchronised
// with its host the default shows a plain critical message.
using ErrorHandler = std::function<void(const std::exception&)>;
void setErrorHandler(ErrorHandler handler);
void resetErrorHandler();

// Runs a slot's body: drops Abort, hands any other error to the installed handler,
// and never lets an exception reach Qt's event loop.
void guarded(const std::function<void()>& body);

} // namespace ui
