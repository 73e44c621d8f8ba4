#include "ErrorDialogWatch.h"

#include <EventGuard.h>

#include <QPlainTextEdit>
#include <QToolButton>

ErrorDialogWatch::ErrorDialogWatch()
{
    ui::setErrorHandler([this](const std::exception& e) { dialog_.Translate(nullptr, e); });
    QObject::connect(&timer_, &QTimer::timeout, &dialog_, [this] {
        if (dialog_.isVisible()) {
            shown << dialog_.Memo1->toPlainText();
            dialog_.SpeedButton1->click();
        }
    });
    timer_.start(10);
}

ErrorDialogWatch::~ErrorDialogWatch()
{
    ui::resetErrorHandler();
}
