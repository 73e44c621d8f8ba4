#pragma once

#include "RecordListPage.h"

#include <DocumentSearch.h>
#include <Query.h>

class CodeField;
class MaskedDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SelectionBar;
class TNumEdit;

namespace blockcodes {
enum class CodeKind;
}

// "Documentos Bloqueados": the open block records of the company by block date, sector, reason
// and document number, one row per record with the count and weight of its labels. Ticked
// records go to IN-list key 9 for the toolbar's release; one record opens in its detail.
class DocumentsPage : public RecordListPage
{
    Q_OBJECT

public:
    DocumentsPage(WorkbenchShell& shell, QWidget* parent = nullptr);

    void clearFilters() override;
    // The filters set to the sector, reason and block days of `filter` alone, the others cleared;
    // the list closes.
    void showOnly(const documentsearch::Request& filter);

    // The list's events.
    void Qr_Bloqueio_Lote_EntradaBeforeOpen();
    void Qr_Bloqueio_Lote_EntradaAfterOpen();
    void Qr_Bloqueio_Lote_EntradaAfterClose();

    // Filter handlers.
    void CkB_DataBloqueioClick();
    void CkB_DocumentosClick();
    void Edt_DocumentoExit();
    void edtSetorResponsavelExit();
    void btnSetorResponsavelClick();
    void edtMotivoBloqueioExit();
    void btnMotivoBloqueioClick();

    // Selection bar: 0 ticks the unticked rows, 1 unticks every row, 2 inverts.
    void MarcarDocumentos(int modo);
    void SpeedButton4Click();
    void Spb_DetalhesDocumentosBloqueioClick();
    // Prints a hold tag per ticked record, or for the current row when none is ticked.
    void Spb_ImprimirEtiquetaBloqueioClick();

    DateRangeFilter* dataBloqueio = nullptr;
    QCheckBox* CkB_DataBloqueio = nullptr;
    MaskedDateEdit* Edt_DataBloqueioInicio = nullptr;
    MaskedDateEdit* Edt_DataBloqueioFinal = nullptr;
    CodeField* setor = nullptr;
    TNumEdit* edtSetorResponsavel = nullptr;
    QLabel* Lbl_SetorResponsavel = nullptr;
    CodeField* motivo = nullptr;
    TNumEdit* edtMotivoBloqueio = nullptr;
    QLabel* Lbl_MotivoBloqueio = nullptr;
    QCheckBox* CkB_Documentos = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* ComboOperador = nullptr;
    QLineEdit* Edt_Documento = nullptr;
    ui::DataGrid* Grid_DocumentosBloqueados = nullptr;
    QToolButton* Spb_DetalhesDocumentosBloqueio = nullptr;
    QToolButton* Spb_ImprimirEtiquetaBloqueio = nullptr;
    SelectionBar* selectionBar = nullptr;

    engine::Query Qr_Bloqueio_Lote_Entrada{QStringLiteral("Data_Base")};

protected:
    void beforeOpen() override { Qr_Bloqueio_Lote_EntradaBeforeOpen(); }
    void afterOpen() override { Qr_Bloqueio_Lote_EntradaAfterOpen(); }
    void afterClose() override { Qr_Bloqueio_Lote_EntradaAfterClose(); }
    void documentExited() override { Edt_DocumentoExit(); }

private:
    // Refuses an inactive or unknown code (and a reason not of type "B") with its warning.
    void checkCode(CodeField* field, blockcodes::CodeKind kind);
};
