/*
 * Picks the printer for a print job. An installed chooser always wins; otherwise the system
 * default printer is used at high resolution, and failing that a print dialog opens, which the
 * user may cancel.
 */
#include "PrinterChoice.h"

#include <QPrintDialog>
#include <QPrinterInfo>

namespace {

// The chooser is a function-local static, so it is built on first call from any file.
PrinterChoice::Chooser& chooser()
{
    static PrinterChoice::Chooser c;
    return c;
}

} // namespace

void PrinterChoice::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

std::unique_ptr<QPrinter> PrinterChoice::choose(QWidget* owner)
{
    if (chooser())
        return chooser()(owner);
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (!defaultPrinter.isNull())
        return std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), owner);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}
