#pragma once

#include <QDate>
#include <QObject>

#include <functional>

class MaskedDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class RadioGroup;
class TNumEdit;

namespace ui {
class DataGrid;
}

// The controls of the workbench's "Documentos Bloqueados" and "Devoluções" pages: their filter
// panels, grids, selection bars and detail buttons, with the check-box and caption behaviour
// that "Limpar Filtros" relies on. Their lists' searches belong to the pages' own code.
class WorkbenchOtherPages : public QObject
{
    Q_OBJECT

public:
    WorkbenchOtherPages(QWidget* documentsPage, QWidget* returnsPage, QWidget* window);

    // Today's date for the date filters; the window gives the server's clock.
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    // "Limpar Filtros" on both pages.
    void clearFilters();
    // Empties both lists and their totals.
    void closeLists();
    void colourInputs();

    // Filter handlers.
    void CkB_DataBloqueioClick();
    void CkB_DocumentosClick();
    void CkB_PeriodoClick();
    void CkB_DocumentoDevolucaoClick();
    void edtSetorResponsavelExit();
    void edtMotivoBloqueioExit();
    void Edt_PedidoExit();
    void Edt_BOExit();

    // Documents page.
    QCheckBox* CkB_DataBloqueio = nullptr;
    QLabel* Label4 = nullptr;
    MaskedDateEdit* Edt_DataBloqueioInicio = nullptr;
    MaskedDateEdit* Edt_DataBloqueioFinal = nullptr;
    TNumEdit* edtSetorResponsavel = nullptr;
    QToolButton* btnSetorResponsavel = nullptr;
    QLabel* Lbl_SetorResponsavel = nullptr;
    TNumEdit* edtMotivoBloqueio = nullptr;
    QToolButton* btnMotivoBloqueio = nullptr;
    QLabel* Lbl_MotivoBloqueio = nullptr;
    QCheckBox* CkB_Documentos = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* ComboOperador = nullptr;
    QLineEdit* Edt_Documento = nullptr;
    ui::DataGrid* Grid_DocumentosBloqueados = nullptr;
    QLabel* Lbl_QtdeDocumentoSelecionado = nullptr;
    QLabel* Lbl_PesoDocumentoSelecionado = nullptr;
    QToolButton* Spb_DetalhesDocumentosBloqueio = nullptr;

    // Returns page.
    RadioGroup* RdG_SituacaoDevolucao = nullptr;
    QCheckBox* CkB_Periodo = nullptr;
    QLabel* Label10 = nullptr;
    MaskedDateEdit* Edt_PeriodoInicio = nullptr;
    MaskedDateEdit* Edt_PeriodoFinal = nullptr;
    TNumEdit* Edt_Pedido = nullptr;
    QToolButton* SpB_PedidoDevolucao = nullptr;
    QLabel* Lbl_DescricaoPedido = nullptr;
    TNumEdit* Edt_BO = nullptr;
    QToolButton* SpB_BODevolucao = nullptr;
    QLabel* Lbl_DescricaoBO = nullptr;
    QCheckBox* CkB_DocumentoDevolucao = nullptr;
    QLabel* Label16 = nullptr;
    QComboBox* ComboOperadorDevolucao = nullptr;
    QLineEdit* Edt_DocumentoDevolucao = nullptr;
    ui::DataGrid* Grid_Devolucao = nullptr;
    QLabel* Lbl_QtdeDevolucaoSelecionado = nullptr;
    QLabel* Lbl_PesoDevolucaoSelecionado = nullptr;
    QToolButton* Spb_DetalhesDevolucaoBloqueio = nullptr;

signals:
    // A filter change that invalidates the page's list.
    void documentsListInvalidated();
    void returnsListInvalidated();

private:
    void buildDocuments(QWidget* page);
    void buildReturns(QWidget* page);
    void switchDates(QCheckBox* box, MaskedDateEdit* from, MaskedDateEdit* to);
    void switchDocument(QCheckBox* box, QComboBox* combo, QLineEdit* edit);

    std::function<QDate()> today_;
};
