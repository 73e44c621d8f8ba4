#include "LabelScanner.h"

#include "CodeField.h"
#include "TF_BloqueioProducaoDetalheDevolucao.h"
#include "TF_BloqueioProducaoDetalheDocumento.h"
#include "WorkbenchPage.h"
#include "WorkbenchWidgets.h"

#include <EventGuard.h>
#include <LabelScan.h>
#include <Messages.h>
#include <ScanField.h>
#include <TypedText.h>

#include <QDialog>
#include <QLineEdit>
#include <QScopeGuard>

using labelscan::Scan;

LabelScanner::LabelScanner(WorkbenchShell& shell, QLineEdit* edtEtiqueta, const Fields& fields, QWidget* owner)
    : QObject(owner), shell_(shell), edtEtiqueta_(edtEtiqueta), fields_(fields), owner_(owner)
{
    edtEtiqueta_->installEventFilter(this);
    ui::ScanField::install(edtEtiqueta_); // labels, GS1-128 codes and hold tags are scanned into it
}

bool LabelScanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtEtiqueta_ && wb::leavesField(event) && !edtEtiqueta_->text().isEmpty())
        ui::guarded([this] { edtEtiquetaExit(ScanUse::Search); });
    return QObject::eventFilter(watched, event);
}

void LabelScanner::edtEtiquetaExit(ScanUse use)
{
    const auto reset = qScopeGuard([this] { vExecutandoOnExit = false; });
    ui::requireTypedText(edtEtiqueta_, edtEtiqueta_->text(), QStringLiteral("Etiqueta"), 0, owner_);
    const Scan scan = labelscan::resolve(edtEtiqueta_->text());
    switch (scan.kind) {
    case Scan::Kind::HoldTag:
        openHoldTag(scan);
        return;
    case Scan::Kind::Gs1Fault:
        refuse(scan.warning);
    case Scan::Kind::ProductLot:
        fillFromProductLot(scan, use);
        return;
    case Scan::Kind::Label:
    case Scan::Kind::Pallet:
        fillFromBox(scan, use);
        return;
    }
}

// A hold tag opens its block record's detail; what the detail changed is listed again.
void LabelScanner::openHoldTag(const Scan& scan)
{
    edtEtiqueta_->clear();
    if (!scan.recordFound) {
        ui::warning(scan.warning, owner_);
        return;
    }
    const int result = scan.fromReturn ? TF_BloqueioProducaoDetalheDevolucao::openForRecord(owner_, scan.record)
                                       : TF_BloqueioProducaoDetalheDocumento::openForRecord(owner_, scan.record);
    if (result == QDialog::Accepted)
        shell_.searchAgain();
}

// A faulty GS1-128 code is named and searches nothing.
void LabelScanner::refuse(const QString& warning)
{
    edtEtiqueta_->clear();
    ui::warning(warning, owner_);
    throw ui::Abort();
}

// A box code without a serial fills the product and production order filters and lists them.
void LabelScanner::fillFromProductLot(const Scan& scan, ScanUse use)
{
    edtEtiqueta_->clear();
    shell_.setEmpresa(scan.box.empresa);
    fields_.almoxarifado->setValue(scan.box.almoxarifado, true);
    fields_.produto->setValue(scan.box.produto, true);
    fields_.ordemProducao->setValue(scan.productionOrder, true);
    searchFromTheField(use);
}

// A label or a pallet fills company, warehouse and product from its first active box. A pallet is
// listed by the pallet filter, which is emptied again once its own search has run.
void LabelScanner::fillFromBox(const Scan& scan, ScanUse use)
{
    // A GS1-128 code leaves the label number or pallet it names in the field.
    if (edtEtiqueta_->text() != scan.label)
        edtEtiqueta_->setText(scan.label);
    if (!scan.box.found) {
        ui::warning(scan.warning, owner_);
        edtEtiqueta_->clear();
        shell_.setEmpresa(0);
        fields_.almoxarifado->setValue(0, true);
        fields_.produto->setValue(0, true);
        throw ui::Abort();
    }
    shell_.setEmpresa(scan.box.empresa);
    fields_.almoxarifado->setValue(scan.box.almoxarifado, true);
    fields_.produto->setValue(scan.box.produto, true);
    const bool isPallet = scan.kind == Scan::Kind::Pallet;
    if (isPallet) {
        fields_.pallet->setValue(scan.pallet, true);
        edtEtiqueta_->clear();
    }
    if (vExecutandoOnExit || use == ScanUse::FillOnly)
        return;
    searchFromTheField(use);
    if (isPallet)
        fields_.pallet->setValue(0, true);
}

// Leaving the label field searches, once, unless the field is only being filled.
void LabelScanner::searchFromTheField(ScanUse use)
{
    if (vExecutandoOnExit || use == ScanUse::FillOnly)
        return;
    vExecutandoOnExit = true;
    try {
        shell_.searchAgain();
    } catch (const ui::Abort&) {
        // The search has said why it stopped. Anything else, a database error first of all, goes on
        // to the error dialog; a pallet stays in its filter for the next search.
    }
}
