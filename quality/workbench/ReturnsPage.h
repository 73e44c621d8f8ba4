#pragma once

#include "RecordListPage.h"

#include <Query.h>

class CodeField;
class MaskedDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class RadioGroup;
class SelectionBar;
class TNumEdit;

// "Devoluções": the block records of returned goods by situation, period, order, occurrence
// report and document, open and analysed, each with its labels' release result. Ticked records go
// to IN-list key 9 for the toolbar's release.
class ReturnsPage : public RecordListPage
{
    Q_OBJECT

public:
    ReturnsPage(WorkbenchShell& shell, QWidget* parent = nullptr);

    void clearFilters() override;

    // The list's events.
    void Qr_Bloqueio_DevolucaoBeforeOpen();
    void Qr_Bloqueio_DevolucaoAfterOpen();
    void Qr_Bloqueio_DevolucaoAfterClose();

    // Filter handlers.
    void RdG_SituacaoDevolucaoClick();
    void CkB_PeriodoClick();
    void CkB_DocumentoDevolucaoClick();
    void Edt_DocumentoDevolucaoExit();
    void Edt_PedidoExit();
    void SpB_PedidoDevolucaoClick();
    void Edt_BOExit();
    void SpB_BODevolucaoClick();

    // Selection bar: 0 ticks the unticked rows, 1 unticks every row, 2 inverts.
    void MarcarDevolucoes(int modo);
    void SpeedButton10Click();
    // Opens the current record in the return block detail; searches again after a release.
    void Spb_DetalhesDevolucaoBloqueioClick();

    RadioGroup* RdG_SituacaoDevolucao = nullptr;
    DateRangeFilter* periodo = nullptr;
    QCheckBox* CkB_Periodo = nullptr;
    MaskedDateEdit* Edt_PeriodoInicio = nullptr;
    MaskedDateEdit* Edt_PeriodoFinal = nullptr;
    CodeField* pedido = nullptr;
    TNumEdit* Edt_Pedido = nullptr;
    QLabel* Lbl_DescricaoPedido = nullptr;
    CodeField* boletim = nullptr;
    TNumEdit* Edt_BO = nullptr;
    QLabel* Lbl_DescricaoBO = nullptr;
    QCheckBox* CkB_DocumentoDevolucao = nullptr;
    QLabel* Label16 = nullptr;
    QComboBox* ComboOperadorDevolucao = nullptr;
    QLineEdit* Edt_DocumentoDevolucao = nullptr;
    ui::DataGrid* Grid_Devolucao = nullptr;
    QToolButton* Spb_DetalhesDevolucaoBloqueio = nullptr;
    SelectionBar* selectionBar = nullptr;

    engine::Query Qr_Bloqueio_Devolucao{QStringLiteral("Data_Base")};

protected:
    void beforeOpen() override { Qr_Bloqueio_DevolucaoBeforeOpen(); }
    void afterOpen() override { Qr_Bloqueio_DevolucaoAfterOpen(); }
    void afterClose() override { Qr_Bloqueio_DevolucaoAfterClose(); }
    void documentExited() override { Edt_DocumentoDevolucaoExit(); }
};
