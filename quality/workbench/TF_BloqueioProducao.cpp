/*
 * Main window of the quality workbench: a toolbar, a company code field and a tab widget with the
 * labels, blocked documents and returns pages, each built with this window as its WorkbenchShell.
 * Pages read the company, ask for a new search and put focus back through that interface, and they
 * signal when their toolbar state or ticks change. The window turns a page's ToolbarState into
 * enabled buttons only for the active page. It sends block and unblock to a BlockActions object
 * and runs FormShow once on first show, where a company parameter decides whether the returns tab
 * is visible. The panel window is kept in a QPointer and reused while its company matches.
 */
#include "TF_BloqueioProducao.h"

#include "BlockActions.h"
#include "CodeField.h"
#include "DocumentsPage.h"
#include "LabelsPage.h"
#include "ReturnsPage.h"
#include "TF_Painel.h"
#include "TF_PermissaoDesbloqueio.h"
#include "TF_Rastreabilidade.h"
#include "WorkbenchWidgets.h"

#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <Messages.h>
#include <Query.h>
#include <StandardIcon.h>
#include <TF_ConsultaEtiqueta.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>
#include <WorkbenchLookups.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// buildLayout must run first: BlockActions is given this window after the buttons and pages exist,
// and FormCreate disables buttons that only buildLayout creates.
TF_BloqueioProducao::TF_BloqueioProducao(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setWindowTitle(QStringLiteral("Controle de Qualidade"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1095, 629 + 40);
    buildLayout();
    blockActions_ = std::make_unique<BlockActions>(*this);
    FormCreate();
}

TF_BloqueioProducao::~TF_BloqueioProducao() = default;

void TF_BloqueioProducao::FormCreate()
{
    // Block and unblock start off until a page's toolbar state enables them.
    B_Bloquear->setEnabled(false);
    B_Desbloquear->setEnabled(false);
}

void TF_BloqueioProducao::buildLayout()
{
    QStyle* s = style();
    B_Localizar =
        addToolButton(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"), QStringLiteral("Localizar "),
                      ui::standardIcon(s, QStyle::SP_FileDialogContentsView), 92);
    B_Bloquear = addToolButton(QStringLiteral("B_Bloquear"), QStringLiteral("&Bloquear"),
                               QStringLiteral("Bloquear Registros Selecionados"),
                               ui::standardIcon(s, QStyle::SP_BrowserStop), 94);
    B_Desbloquear = addToolButton(QStringLiteral("B_Desbloquear"), QStringLiteral("&Desbloquear"),
                                  QStringLiteral("Desbloquear Registros Selecionados"),
                                  ui::standardIcon(s, QStyle::SP_DialogYesButton), 122);
    B_ConsultaEtiqueta = addToolButton(QStringLiteral("B_ConsultaEtiqueta"), QStringLiteral("&Consulta Etiqueta"),
                                       QStringLiteral("Consulta Etiqueta Selecionada"),
                                       ui::standardIcon(s, QStyle::SP_FileDialogInfoView), 156);
    B_LimparFiltro =
        addToolButton(QStringLiteral("B_LimparFiltro"), QStringLiteral("&Limpar Filtros"),
                      QStringLiteral("Limpar Filtros da Tela"), ui::standardIcon(s, QStyle::SP_DialogResetButton), 130);
    B_Rastreabilidade = addToolButton(QStringLiteral("B_Rastreabilidade"), QStringLiteral("&Rastreabilidade"),
                                      QStringLiteral("Rastreabilidade e recolhimento por origem"),
                                      ui::standardIcon(s, QStyle::SP_FileDialogDetailedView), 134);
    B_Painel =
        addToolButton(QStringLiteral("B_Painel"), QStringLiteral("P&ainel"),
                      QStringLiteral("Painel do estoque bloqueado"), ui::standardIcon(s, QStyle::SP_ComputerIcon), 84);
    B_PermissoesDesbloqueio = addToolButton(QStringLiteral("B_PermissoesDesbloqueio"), QStringLiteral("&Permissões"),
                                            QStringLiteral("Permissões de Desbloqueio por motivo"),
                                            ui::standardIcon(s, QStyle::SP_FileDialogListView), 112);
    // Label inquiry starts off; applyToolbar turns it on from the active page's state.
    B_ConsultaEtiqueta->setEnabled(false);

    auto* root = new QVBoxLayout(clientArea());
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    pnlFiltroPrincipal = new QFrame(clientArea());
    pnlFiltroPrincipal->setObjectName(QStringLiteral("pnlFiltroPrincipal"));
    auto* top = new QHBoxLayout(pnlFiltroPrincipal);
    top->setContentsMargins(2, 0, 2, 0);
    empresa = new CodeField(QStringLiteral("Empresa"),
                            {QStringLiteral("edtEmpresa"), QStringLiteral("btnEmpresa"), QStringLiteral("lblEmpresa"),
                             QString()},
                            QStringLiteral("<Todas>"), pnlFiltroPrincipal);
    edtEmpresa = empresa->number();
    edtEmpresa->setShowSeparator(true);
    btnEmpresa = empresa->button();
    lblEmpresa = empresa->description();
    top->addWidget(empresa, 1);
    root->addWidget(pnlFiltroPrincipal);

    PgC_ControleQualidade = new QTabWidget(clientArea());
    PgC_ControleQualidade->setObjectName(QStringLiteral("PgC_ControleQualidade"));
    PgC_ControleQualidade->setStyleSheet(QStringLiteral("QTabBar::tab { font-weight: bold; }"));
    // Each page gets this window as its shell. Tabs are added in the same order as pages(), so
    // index 0, 1 and 2 mean the same page for CalcularTotaisSelecao and for hiding tab 2.
    TbS_Etiquetas = new LabelsPage(*this);
    TbS_DocumentosBloqueados = new DocumentsPage(*this);
    TbS_Devolucoes = new ReturnsPage(*this);
    PgC_ControleQualidade->addTab(TbS_Etiquetas, QStringLiteral("Etiquetas"));
    PgC_ControleQualidade->addTab(TbS_DocumentosBloqueados, QStringLiteral("Documentos Bloqueados"));
    PgC_ControleQualidade->addTab(TbS_Devolucoes, QStringLiteral("Devoluções"));
    root->addWidget(PgC_ControleQualidade, 1);

    // Turns a member function pointer into a slot that calls it inside ui::guarded, so each
    // toolbar handler runs the same way.
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { (this->*body)(); }); }; };
    connect(B_Localizar, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_LocalizarClick));
    connect(B_Bloquear, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_BloquearClick));
    connect(B_Desbloquear, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_DesbloquearClick));
    connect(B_ConsultaEtiqueta, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_ConsultaEtiquetaClick));
    connect(B_LimparFiltro, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_LimparFiltroClick));
    connect(B_Rastreabilidade, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_RastreabilidadeClick));
    connect(B_Painel, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_PainelClick));
    connect(B_PermissoesDesbloqueio, &QToolButton::clicked, this,
            slot(&TF_BloqueioProducao::B_PermissoesDesbloqueioClick));
    connect(empresa, &CodeField::exited, this, slot(&TF_BloqueioProducao::edtEmpresaExit));
    connect(btnEmpresa, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::btnEmpresaClick));
    connect(PgC_ControleQualidade, &QTabWidget::currentChanged, this,
            [this](int index) { ui::guarded([this, index] { PgC_ControleQualidadeChange(index); }); });
    // A page's toolbar change is applied only while that page is the current tab; a change on a
    // hidden page leaves the buttons alone.
    for (WorkbenchPage* page : pages())
        connect(page, &WorkbenchPage::toolbarStateChanged, this, [this, page] {
            if (page == currentPage())
                applyToolbar();
        });
    // The tab index is captured by value, so each page's ticks update its own totals.
    for (int aba = 0; aba < pages().size(); ++aba)
        connect(pages().at(aba), &WorkbenchPage::rowTicked, this,
                [this, aba] { ui::guarded([this, aba] { CalcularTotaisSelecao(aba); }); });
    connect(TbS_Etiquetas, &LabelsPage::detailsRequested, this, slot(&TF_BloqueioProducao::Spb_DetalhesBloqueioClick));
    connect(TbS_Etiquetas, &LabelsPage::inquiryRequested, this, slot(&TF_BloqueioProducao::B_ConsultaEtiquetaClick));
}

QList<WorkbenchPage*> TF_BloqueioProducao::pages() const
{
    return {TbS_Etiquetas, TbS_DocumentosBloqueados, TbS_Devolucoes};
}

WorkbenchPage* TF_BloqueioProducao::currentPage() const
{
    // Returns null when the current tab is not a WorkbenchPage; the three tabs added above all
    // are.
    return qobject_cast<WorkbenchPage*>(PgC_ControleQualidade->currentWidget());
}

WorkbenchPage* TF_BloqueioProducao::labelsPage() const
{
    return TbS_Etiquetas;
}

ui::DataGrid* TF_BloqueioProducao::labelGrid() const
{
    return TbS_Etiquetas->grid();
}

// Copies the active page's ToolbarState into the three buttons that depend on rows; the other
// buttons stay as they are.
void TF_BloqueioProducao::applyToolbar()
{
    const ToolbarState s = currentPage()->toolbarState();
    B_Bloquear->setEnabled(s.bloquear);
    B_Desbloquear->setEnabled(s.desbloquear);
    B_ConsultaEtiqueta->setEnabled(s.consultaEtiqueta);
}

// ---------------------------------------------------------------------------------------------
// Show

void TF_BloqueioProducao::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // shown_ limits FormShow to the first show, so restoring or re-showing the window does not
    // reset tabs and lookups.
    if (!shown_) {
        shown_ = true;
        ui::guarded([this] { FormShow(); });
    }
}

int TF_BloqueioProducao::ObterAtivaBloqueioDevolucao(qint64 empresa)
{
    engine::Query q;
    q.setSql(QStringLiteral("SELECT NVL(ATIVA_BLOQUEIO_DEVOLUCAO, 0) AS ATIVA FROM QUARN_VEN.PARAMETROS"
                            " WHERE CODIGO_EMPRESA = :EMPRESA"));
    q.setParam(QStringLiteral("EMPRESA"), empresa);
    q.open();
    // No parameters row gives 0, and NVL turns a null setting into 0; only the value 1 shows the
    // returns tab.
    return q.eof() ? 0 : q.field(QStringLiteral("ATIVA")).toInt();
}

void TF_BloqueioProducao::FormShow()
{
    V_AtivaBloqueioDevolucao = ObterAtivaBloqueioDevolucao(ObterEmpresaAtual().toLongLong());
    // Tab 2 is "Devoluções".
    PgC_ControleQualidade->setTabVisible(2, V_AtivaBloqueioDevolucao == 1);
    TbS_Etiquetas->FormShow();

    // The company of the lowest-numbered active line narrows the address, order and reception lookups.
    engine::Query Q_Linha;
    Q_Linha.setSql(lookups::activeLinesSql());
    Q_Linha.open();
    // With no active line, the company stays 0.
    empresaCorrente = Q_Linha.eof() ? 0 : Q_Linha.field(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
    Q_Linha.close();

    // Setting index 0 emits currentChanged only when another tab was active.
    PgC_ControleQualidade->setCurrentIndex(0);
    for (WorkbenchPage* page : pages())
        page->colourInputs();
    // The documents page's details button follows whether its list holds rows; the returns page's
    // starts off.
    TbS_DocumentosBloqueados->Spb_DetalhesDocumentosBloqueio->setEnabled(TbS_DocumentosBloqueados->holdsRows());
    TbS_Devolucoes->Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------------------------------------
// Company

void TF_BloqueioProducao::focusBack(QWidget* field)
{
    // A second call made while focus is being put back returns at once.
    if (refocusing_)
        return;
    refocusing_ = true;
    // refocusing_ stays set while setFocus runs, so exit handlers fired by the focus change return
    // early; the guard clears it even if setFocus throws.
    const auto done = qScopeGuard([this] { refocusing_ = false; });
    field->setFocus();
}

qint64 TF_BloqueioProducao::codigoEmpresa() const
{
    return empresa->value();
}

void TF_BloqueioProducao::setEmpresa(qint64 code)
{
    empresa->setValue(code, true);
}

void TF_BloqueioProducao::focusEmpresa()
{
    edtEmpresa->setFocus();
}

void TF_BloqueioProducao::edtEmpresaExit()
{
    if (refocusing_)
        return;
    const qint64 codigo = codigoEmpresa();
    // Company 0 means every company and is shown as "<Todas>" without a lookup.
    if (codigo == 0) {
        lblEmpresa->setText(QStringLiteral("<Todas>"));
        return;
    }
    const QVariant nome = BuscarCampo(QStringLiteral("QUARN_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                      QStringLiteral("Codigo_empresa"), QString(), codigo);
    // An unknown code warns, empties the field and its label, puts focus back and throws
    // ui::Abort.
    if (nome.isNull()) {
        ui::warning(QStringLiteral("Empresa não Encontrada!"), this);
        edtEmpresa->clear();
        lblEmpresa->clear();
        focusBack(edtEmpresa);
        throw ui::Abort();
    }
    lblEmpresa->setText(nome.toString());
}

void TF_BloqueioProducao::btnEmpresaClick()
{
    edtEmpresa->setFocus();
    const QVariant v =
        TF_PesquisaGlobal5::instance()->Open(lookups::companyLookupSql(), 1, 2, 1, pgStyle::pgWordSearch, QString());
    // A null result from the lookup leaves the company unchanged.
    if (!v.isNull())
        empresa->setValue(v.toLongLong(), true);
}

// ---------------------------------------------------------------------------------------------
// Pages

void TF_BloqueioProducao::PgC_ControleQualidadeChange(int index)
{
    // Every tab change first turns off block, label details and label inquiry.
    B_Bloquear->setEnabled(false);
    TbS_Etiquetas->Spb_DetalhesBloqueio->setEnabled(false);
    B_ConsultaEtiqueta->setEnabled(false);
    // Labels tab: unblock goes off and the labels reload. Other tabs search when a company is set;
    // with company 0 the toolbar is only re-read from the page.
    if (index == 0) {
        B_Desbloquear->setEnabled(false);
        TbS_Etiquetas->RecarregarEtiquetas();
    } else if (codigoEmpresa() != 0) {
        B_LocalizarClick();
    } else {
        applyToolbar();
    }
}

void TF_BloqueioProducao::B_LocalizarClick()
{
    // All three lists are closed first, so after the search only the active page holds rows.
    closeLists();
    currentPage()->search();
}

void TF_BloqueioProducao::closeLists()
{
    for (WorkbenchPage* page : pages())
        page->closeList();
    applyToolbar();
}

void TF_BloqueioProducao::B_LimparFiltroClick()
{
    LimparFiltros();
}

void TF_BloqueioProducao::LimparFiltros()
{
    for (WorkbenchPage* page : pages())
        page->clearFilters();
}

// ---------------------------------------------------------------------------------------------
// Selection and toolbar actions

int TF_BloqueioProducao::ContarSelecionados() const
{
    return currentPage()->tickedCount();
}

void TF_BloqueioProducao::ValidarSelecaoEtiquetas(QChar operacao)
{
    ValidarSelecaoEtiquetas(operationOfLetter(operacao));
}

void TF_BloqueioProducao::ValidarSelecaoEtiquetas(BlockOperation operation)
{
    // Only the labels page checks ticked labels; on the other pages nothing happens.
    if (currentPage() == TbS_Etiquetas)
        TbS_Etiquetas->ValidarSelecaoEtiquetas(operation);
}

void TF_BloqueioProducao::CalcularTotaisSelecao(int aba)
{
    // An index outside 0 to 2 is ignored.
    if (aba >= 0 && aba < pages().size())
        pages().at(aba)->updateTotals();
}

void TF_BloqueioProducao::B_BloquearClick()
{
    blockActions_->B_BloquearClick();
}

void TF_BloqueioProducao::B_DesbloquearClick()
{
    blockActions_->B_DesbloquearClick();
}

void TF_BloqueioProducao::B_ConsultaEtiquetaClick()
{
    ui::DataGrid* grid = TbS_Etiquetas->grid();
    // Without rows in the labels grid there is no label to look up, so nothing opens.
    if (!grid->hasRows())
        return;
    TF_ConsultaEtiqueta inquiry(this);
    // The inquiry opens for the current row's NUMERO_CAIXA.
    inquiry.AbrirFormModoConsulta(grid->currentValue(QStringLiteral("NUMERO_CAIXA")).toString());
}

void TF_BloqueioProducao::B_RastreabilidadeClick()
{
    // Company 0 warns, moves focus to the company field and throws ui::Abort before the recall
    // window opens.
    if (codigoEmpresa() == 0) {
        ui::warning(QStringLiteral("Atenção! Informe o campo Empresa!"), this);
        focusEmpresa();
        throw ui::Abort();
    }
    TF_Rastreabilidade recall(codigoEmpresa(), QStringLiteral("%1 - %2").arg(codigoEmpresa()).arg(lblEmpresa->text()),
                              this);
    recall.exec();
    // Searches again only when the recall window blocked labels and the active list holds rows.
    if (recall.blocked() && currentPage()->holdsRows())
        B_LocalizarClick();
}

void TF_BloqueioProducao::B_PainelClick()
{
    // Same company check as the recall window.
    if (codigoEmpresa() == 0) {
        ui::warning(QStringLiteral("Atenção! Informe o campo Empresa!"), this);
        focusEmpresa();
        throw ui::Abort();
    }
    // A panel built for another company is deleted; the QPointer then reads null, so a new panel
    // is built below. Panel for company 1 with the filter now at 2: deleted and rebuilt for 2.
    if (painel_ && painel_->codigoEmpresa() != codigoEmpresa())
        delete painel_;
    if (!painel_) {
        painel_ = new TF_Painel(codigoEmpresa(), QStringLiteral("%1 - %2").arg(codigoEmpresa()).arg(lblEmpresa->text()),
                                V_AtivaBloqueioDevolucao, this);
        // The panel deletes itself on close and the QPointer becomes null, so the next click
        // builds a new one.
        painel_->setAttribute(Qt::WA_DeleteOnClose);
        connect(painel_, &TF_Painel::documentsRequested, this, [this](const documentsearch::Request& filter) {
            // The filter is captured by reference, which holds because guarded is called during
            // the signal.
            ui::guarded([this, &filter] { showDocuments(filter); });
        });
    }
    painel_->show();
    painel_->raise();
    painel_->activateWindow();
    // The panel searches on every click, whether new or reused.
    painel_->B_LocalizarClick();
}

TF_Painel* TF_BloqueioProducao::painel() const
{
    return painel_;
}

void TF_BloqueioProducao::showDocuments(const documentsearch::Request& filter)
{
    // The company is set only when it differs.
    if (codigoEmpresa() != filter.empresa)
        setEmpresa(filter.empresa);
    TbS_DocumentosBloqueados->showOnly(filter);
    // If the documents tab is already current, no tab change happens, so the search is started
    // directly.
    if (PgC_ControleQualidade->currentWidget() != TbS_DocumentosBloqueados)
        PgC_ControleQualidade->setCurrentWidget(TbS_DocumentosBloqueados); // the change searches
    else
        B_LocalizarClick();
    // Brings the workbench in front of the panel that asked for the documents.
    raise();
    activateWindow();
}

void TF_BloqueioProducao::B_PermissoesDesbloqueioClick()
{
    TF_PermissaoDesbloqueio::open(this);
}

void TF_BloqueioProducao::Spb_DetalhesBloqueioClick()
{
    blockActions_->Spb_DetalhesBloqueioClick();
}
