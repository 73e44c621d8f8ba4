#pragma once

#include <GridSelection.h>

#include <Query.h>
#include <TF_Single_Form5.h>

#include <QChar>

#include <memory>

class MaskedDateEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class RadioGroup;
class TNumEdit;
class WorkbenchOtherPages;
class BlockActions;

namespace ui {
class DataGrid;
}

// The quality-control workbench "Controle de Qualidade": the company filter over the tabs
// "Etiquetas", "Documentos Bloqueados" and "Devoluções". The labels tab searches labels by
// warehouse and many optional filters; the grid's ticks choose what the toolbar acts on.
class TF_BloqueioProducao : public TF_Single_Form5
{
    Q_OBJECT

public:
    // owner: the module's hidden owner window; the workbench stays a window of its own.
    explicit TF_BloqueioProducao(QWidget* owner = nullptr);
    ~TF_BloqueioProducao() override;

    // What the block dialogs need from the workbench.
    qint64 codigoEmpresa() const; // the company filter's value
    int V_AtivaBloqueioDevolucao = 0;
    ui::DataGrid* labelGrid() const { return cxGridLoteEntrada; }
    // Ticked rows of the active tab's grid.
    int ContarSelecionados() const;
    // Warns and aborts silently when the ticked labels may not be blocked ('B') or unblocked ('D').
    void ValidarSelecaoEtiquetas(QChar operacao);

public slots:
    // The search of the active tab; reruns it after a dialog ends with OK.
    void B_LocalizarClick();

    // Toolbar actions: blocking and unblocking go through the block dialogs.
    virtual void B_BloquearClick();
    virtual void B_DesbloquearClick();
    virtual void B_ConsultaEtiquetaClick() {} // the label inquiry comes with its own window
    virtual void Spb_DetalhesBloqueioClick();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    void FormShow();

    // Company, warehouse, line, production order.
    void edtEmpresaExit();
    void btnEmpresaClick();
    void edtAlmoxarifadoExit();
    void btnAlmoxarifadoClick();
    void edtLinhaProdExit();
    void btnLinhaProdClick();
    void edtOrdemProducaoExit();
    void btnOrdemProducaoClick();
    // The generic code fields, found by their base name.
    void edtExit(QLineEdit* edit);
    void btnClick(QToolButton* button);
    void edtKeyDownF3(const QString& base);
    void edtOrigemExit(QLineEdit* edit);
    void edtEtiquetaExit();

    void ckbDataClick(QCheckBox* box);
    void lblDataClick(const QString& base);
    void ckbEtiquetaClick();
    void ckbxListarSomenteProdSemLinhaClick();
    void RecarregarEtiquetas();
    void lblMostrarMenosMaisClick();
    void lblMostrarRastreioOrigemClick();
    void PgC_ControleQualidadeChange(int index);
    void B_LimparFiltroClick();
    void LimparFiltros();

    // The label list's events.
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterScroll();
    void Q_LoteEntradaAfterClose();
    void fecharListaEtiquetas();

    // Selection bar.
    void MarcarEtiquetas(int modo);
    void InverterSelecaoEtiquetas();
    void CalcularTotaisSelecao(int aba);
    void Spb_ExportaExcelClick();

    int ObterAtivaBloqueioDevolucao(qint64 empresa);
    // The documents and returns lists open here once their pages are built.
    virtual void Qr_Bloqueio_Lote_EntradaOpen() {}
    virtual void Qr_Bloqueio_DevolucaoOpen() {}

private:
    void buildLayout();
    QWidget* buildLabelsPage();
    void buildLabelGrid();
    // A code-field trio: caption, edit, lookup button, description; wired by base name.
    QWidget* codeField(const QString& caption, const QString& base, const QString& emptyCaption, bool numeric = true,
                       int editWidth = 70);
    void wireCodeField(const QString& base);
    void AbrirPesquisaCampo(QToolButton* button, const QString& sql);
    void ValidarCampo(QLineEdit* edit, const QString& sql, const QString& emptyCaption);
    void showTotals(const selection::Totals& totals);
    void colourDateEdits();
    void bindLabelSearch();
    void setNumber(TNumEdit* edit, qint64 value, bool runExit);
    void focusBack(QWidget* field);
    QWidget* linkLabel(QLabel* label);
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Controls, by their names.
    QToolButton* B_Localizar = nullptr;
    QToolButton* B_Bloquear = nullptr;
    QToolButton* B_Desbloquear = nullptr;
    QToolButton* B_ConsultaEtiqueta = nullptr;
    QToolButton* B_LimparFiltro = nullptr;

    QFrame* pnlFiltroPrincipal = nullptr;
    TNumEdit* edtEmpresa = nullptr;
    QToolButton* btnEmpresa = nullptr;
    QLabel* lblEmpresa = nullptr;

    QTabWidget* PgC_ControleQualidade = nullptr;
    QWidget* TbS_Etiquetas = nullptr;
    QWidget* TbS_DocumentosBloqueados = nullptr;
    QWidget* TbS_Devolucoes = nullptr;

    RadioGroup* RdG_Situacao = nullptr;
    RadioGroup* RdG_SituacaoEtiquetas = nullptr;
    TNumEdit* edtAlmoxarifado = nullptr;
    QLabel* lblAlmoxarifado = nullptr;
    TNumEdit* edtLinhaProd = nullptr;
    QToolButton* btnLinhaProd = nullptr;
    QLabel* lblLinhaProd = nullptr;
    TNumEdit* edtOrdemProducao = nullptr;
    QCheckBox* ckbxListarSomenteProdSemLinha = nullptr;
    QCheckBox* ckbDataBloqueio = nullptr;
    QCheckBox* ckbDataProducao = nullptr;
    QCheckBox* ckbDataAbate = nullptr;
    QCheckBox* ckbEtiqueta = nullptr;
    QLineEdit* edtEtiqueta = nullptr;
    QLabel* lblMostrarMenosMais = nullptr;
    QLabel* lblMostrarRastreioOrigem = nullptr;
    QFrame* pnlFiltros = nullptr;
    QFrame* pnlFiltros2 = nullptr;
    QFrame* pnlFiltrosRastreioOrigem = nullptr;
    QLineEdit* edtRastreabilidade = nullptr;
    QLineEdit* edtSIF = nullptr;

    ui::DataGrid* cxGridLoteEntrada = nullptr;
    QToolButton* Spb_DetalhesBloqueio = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QToolButton* Spb_ExportaExcel = nullptr;
    QLabel* Lbl_QtdeSelecionado = nullptr;
    QLabel* Lbl_PesoSelecionado = nullptr;

    WorkbenchOtherPages* outrasAbas = nullptr;
    std::unique_ptr<BlockActions> blockActions_;

protected:
    qint64 empresaCorrente = 0;
    bool vExecutandoOnExit = false;
    engine::Query Q_LoteEntrada{QStringLiteral("Data_Base")};

private:
    bool shown_ = false;
    bool refocusing_ = false;
    bool fillOnly_ = false; // the toolbar search reads the label field without a search of its own
};
