#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The end of a write that failed, called from the catch block that holds `e`. A lost connection is
// rethrown for the error dialog, which words it without the database; any other failure is shown
// here as `failure`, a line break and the error's text. `closing` runs on both roads, after the
// message and before the rethrow.
void reportWriteFailure(const std::exception& e, const QString& failure, QWidget* owner,
                        const std::function<void()>& closing = {});
