#pragma once

#include <QObject>

class CodeField;
class QLineEdit;
class QWidget;
class WorkbenchShell;

namespace labelscan {
struct Scan;
}

// Who reads the label field.
enum class ScanUse {
    Search,   // leaving the field: the scan fills the filters and lists what it names
    FillOnly, // the toolbar's search reads the field: the scan fills the filters, the caller lists
};

// The labels page's label field as a scanner's target: a label number, a pallet, a hold tag or a
// GS1-128 code read into it fills the filters from what it names and lists it; a hold tag opens
// its block record's detail instead.
class LabelScanner : public QObject
{
    Q_OBJECT

public:
    // The filter fields a scan fills.
    struct Fields
    {
        CodeField* almoxarifado = nullptr;
        CodeField* produto = nullptr;
        CodeField* ordemProducao = nullptr;
        CodeField* pallet = nullptr;
    };

    // Watches `edtEtiqueta`: leaving it with text reads the scan. Messages belong to `owner`.
    LabelScanner(WorkbenchShell& shell, QLineEdit* edtEtiqueta, const Fields& fields, QWidget* owner);

    void edtEtiquetaExit(ScanUse use);
    // True while a scan runs a search of its own: that search must not read the field again.
    bool searchingFromTheField() const { return vExecutandoOnExit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openHoldTag(const labelscan::Scan& scan);
    void fillFromProductLot(const labelscan::Scan& scan, ScanUse use);
    void fillFromBox(const labelscan::Scan& scan, ScanUse use);
    [[noreturn]] void refuse(const QString& warning);
    void searchFromTheField(ScanUse use);

    WorkbenchShell& shell_;
    QLineEdit* edtEtiqueta_;
    Fields fields_;
    QWidget* owner_;
    bool vExecutandoOnExit = false;
};
