#pragma once

#include <QPrinter>

#include <functional>
#include <memory>

class QWidget;

// Where the module's printing goes (reports, hold tags): the default printer, or the one the user
// picks (a PDF file included) when none is installed. Null when the user cancels. Tests put their
// own chooser in its place.
class PrinterChoice
{
public:
    using Chooser = std::function<std::unique_ptr<QPrinter>(QWidget* owner)>;
    static std::unique_ptr<QPrinter> choose(QWidget* owner);
    static void setChooser(Chooser chooser); // empty: back to the default
};
