#pragma once

#include "WorkbenchPage.h"

#include <DocumentSearch.h>
#include <TF_Single_Form5.h>

#include <QChar>
#include <QPointer>

#include <memory>

class BlockActions;
class CodeField;
class DocumentsPage;
class LabelsPage;
class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;
class ReturnsPage;
class TF_Painel;
class TNumEdit;

namespace ui {
class DataGrid;
}

// The quality-control workbench "Controle de Qualidade": the toolbar and the company filter over
// the pages "Etiquetas", "Documentos Bloqueados" and "Devoluções". The window holds what spans the
// pages; each page holds its filters and its list, and the toolbar follows the active page.
class TF_BloqueioProducao : public TF_Single_Form5, public WorkbenchShell
{
    Q_OBJECT

public:
    // owner: the module's hidden owner window; the workbench stays a window of its own.
    explicit TF_BloqueioProducao(QWidget* owner = nullptr);
    ~TF_BloqueioProducao() override;

    // WorkbenchShell
    qint64 codigoEmpresa() const override; // the company filter's value
    void setEmpresa(qint64 code) override;
    void focusEmpresa() override;
    int ativaBloqueioDevolucao() const override { return V_AtivaBloqueioDevolucao; }
    qint64 empresaCorrenteLinhas() const override { return empresaCorrente; }
    void searchAgain() override { B_LocalizarClick(); }
    void focusBack(QWidget* field) override;
    bool refocusing() const override { return refocusing_; }

    int V_AtivaBloqueioDevolucao = 0;
    WorkbenchPage* currentPage() const;
    WorkbenchPage* labelsPage() const;
    ui::DataGrid* labelGrid() const;
    // Ticked rows of the active page's grid.
    int ContarSelecionados() const;
    // Warns and aborts silently when the ticked labels may not be blocked ('B') or unblocked ('D');
    // on the other pages no label is ticked as far as these rules go.
    void ValidarSelecaoEtiquetas(QChar operacao);
    void ValidarSelecaoEtiquetas(BlockOperation operation);
    // Shows the totals of the ticked rows of page 0, 1 or 2; where a single tick on a page ends.
    void CalcularTotaisSelecao(int aba);
    // Empties every list with its ticks and totals, and disables what needs rows.
    void closeLists();

public slots:
    // "Localizar": closes the three lists and opens the active page's; reruns after a dialog's OK.
    void B_LocalizarClick();
    // Toolbar actions: blocking and unblocking go through the block dialogs.
    void B_BloquearClick();
    void B_DesbloquearClick();
    void B_ConsultaEtiquetaClick();
    // "Rastreabilidade": the recall window for the company; the lists are searched again when it
    // blocked labels.
    void B_RastreabilidadeClick();
    // "Painel": the blocked-stock picture of the company, a window beside the workbench; a bar
    // clicked there opens the documents page under it (showDocuments).
    void B_PainelClick();
    void showDocuments(const documentsearch::Request& filter);
    TF_Painel* painel() const;
    // "Permissões": who may release blocks of which reason; opens only for a user who may grant.
    void B_PermissoesDesbloqueioClick();
    void Spb_DetalhesBloqueioClick();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    void FormShow();
    void edtEmpresaExit();
    void btnEmpresaClick();
    void PgC_ControleQualidadeChange(int index);
    void B_LimparFiltroClick();
    void LimparFiltros();
    int ObterAtivaBloqueioDevolucao(qint64 empresa);

private:
    void buildLayout();
    // The toolbar takes what the active page's list allows.
    void applyToolbar();
    QList<WorkbenchPage*> pages() const;

public:
    // Controls, by their names.
    QToolButton* B_Localizar = nullptr;
    QToolButton* B_Bloquear = nullptr;
    QToolButton* B_Desbloquear = nullptr;
    QToolButton* B_ConsultaEtiqueta = nullptr;
    QToolButton* B_LimparFiltro = nullptr;
    QToolButton* B_Rastreabilidade = nullptr;
    QToolButton* B_Painel = nullptr;
    QToolButton* B_PermissoesDesbloqueio = nullptr;

    QFrame* pnlFiltroPrincipal = nullptr;
    CodeField* empresa = nullptr;
    TNumEdit* edtEmpresa = nullptr;
    QToolButton* btnEmpresa = nullptr;
    QLabel* lblEmpresa = nullptr;

    QTabWidget* PgC_ControleQualidade = nullptr;
    LabelsPage* TbS_Etiquetas = nullptr;
    DocumentsPage* TbS_DocumentosBloqueados = nullptr;
    ReturnsPage* TbS_Devolucoes = nullptr;

protected:
    qint64 empresaCorrente = 0;

private:
    std::unique_ptr<BlockActions> blockActions_;
    QPointer<TF_Painel> painel_;
    bool shown_ = false;
    bool refocusing_ = false;
};
