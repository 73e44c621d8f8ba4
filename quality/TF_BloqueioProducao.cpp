/*
 * Builds the quality-control window: a company filter above three tabs. The Etiquetas tab carries
 * code fields, situation groups, three date ranges, a label field and the label grid; the other
 * two tabs are handed to WorkbenchOtherPages. Code fields are created under names made of a prefix
 * (edt, btn, txt or lbl) plus a base, and the handlers find their partners again by those names,
 * so renaming a widget breaks its wiring. Block, unblock and details clicks go to a BlockActions
 * object built in the constructor. Exit handlers look up descriptions in the database; a refused
 * value sends the focus back while refocusing_ is raised.
 */
#include "TF_BloqueioProducao.h"

#include "BlockActions.h"

#include "LabelGrid.h"
#include <LabelSearchSql.h>
#include "MaskedDateEdit.h"
#include "RadioGroup.h"
#include <WorkbenchLookups.h>
#include "WorkbenchOtherPages.h"
#include "WorkbenchWidgets.h"

#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <GridExport.h>
#include <Messages.h>
#include <SqlFilters.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Generic bases get F3 through the event filter and a database description check in edtExit.
// Origin bases only toggle their caption in edtOrigemExit. Both lists are wired after the tabs
// exist.
const QStringList genericBases{
    QStringLiteral("Produto"),  QStringLiteral("Camara"),     QStringLiteral("Endereco"),
    QStringLiteral("Pallet"),   QStringLiteral("OrdemVenda"), QStringLiteral("Destino"),
    QStringLiteral("Recepcao"), QStringLiteral("BO"),         QStringLiteral("OrdemRecebimento")};
const QStringList originBases{QStringLiteral("RastreioOrigem"), QStringLiteral("Documento"),
                              QStringLiteral("SIFOrigem"), QStringLiteral("LoteOrigem")};
// For each base, buildLabelsPage creates ckb<base>, lbl<base>, edt<base>Ini and edt<base>Fim, and
// colourDateEdits finds the edits again by those names.
const QStringList dateBases{QStringLiteral("DataBloqueio"), QStringLiteral("DataProducao"),
                            QStringLiteral("DataAbate")};

qint64 whole(const TNumEdit* edit)
{
    // The conversion truncates toward zero, so 12.9 gives 12 and an empty edit, whose value is 0,
    // gives 0.
    return qint64(edit->value());
}

// A code field's number, whatever kind of edit holds it.
qint64 whole(const QLineEdit* edit)
{
    // Some QLineEdit pointers are really TNumEdits, and for those the numeric value is used.
    // Otherwise the trimmed text is parsed, and text that is not a whole number yields 0 (for
    // example "AB12" gives 0).
    if (auto* n = qobject_cast<const TNumEdit*>(edit))
        return whole(n);
    return edit->text().trimmed().toLongLong();
}

QString rangeName(const QString& base)
{
    // Any base other than the first two falls through to "Data Abate".
    if (base == QLatin1String("DataBloqueio"))
        return QStringLiteral("Data Bloqueio");
    if (base == QLatin1String("DataProducao"))
        return QStringLiteral("Data Produção");
    return QStringLiteral("Data Abate");
}

} // namespace

TF_BloqueioProducao::TF_BloqueioProducao(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setWindowTitle(QStringLiteral("Controle de Qualidade"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1095, 629 + 40);
    // The label query's statement is set before the layout is built, so the grid and its handlers
    // never see a query without SQL.
    Q_LoteEntrada.setSql(labelsearch::statement());
    buildLayout();

    // BlockActions needs the grids, so it is built only after buildLayout. The lambdas capture
    // this, and blockActions_ is owned by the window, so the callbacks never outlive it.
    BlockActions::Host host;
    host.owner = this;
    host.labels = cxGridLoteEntrada;
    // The documents and returns grids fall back to null if outrasAbas was not created. The Host
    // comments allow null for both.
    host.documents = outrasAbas ? outrasAbas->Grid_DocumentosBloqueados : nullptr;
    host.returns = outrasAbas ? outrasAbas->Grid_Devolucao : nullptr;
    // The raw tab index is read as a BlockActions::Tab, so the tab order added in buildLayout must
    // stay Etiquetas, Documentos Bloqueados, Devoluções.
    host.activeTab = [this] { return PgC_ControleQualidade->currentIndex(); };
    host.company = [this] { return double(codigoEmpresa()); };
    host.searchAgain = [this] { B_LocalizarClick(); };
    blockActions_ = std::make_unique<BlockActions>(host);
    FormCreate();
}

// The destructor is defined here, where BlockActions.h is included, so that
// std::unique_ptr<BlockActions> is destroyed with the complete type.
TF_BloqueioProducao::~TF_BloqueioProducao() = default;

void TF_BloqueioProducao::B_BloquearClick()
{
    blockActions_->B_BloquearClick();
}

void TF_BloqueioProducao::B_DesbloquearClick()
{
    blockActions_->B_DesbloquearClick();
}

void TF_BloqueioProducao::Spb_DetalhesBloqueioClick()
{
    blockActions_->Spb_DetalhesBloqueioClick();
}

void TF_BloqueioProducao::FormCreate()
{
    // Block and unblock start disabled. FormCreate runs last in the constructor, after both
    // buttons exist.
    B_Bloquear->setEnabled(false);
    B_Desbloquear->setEnabled(false);
}

qint64 TF_BloqueioProducao::codigoEmpresa() const
{
    // Returns 0 while the company field is blank, and 0 means "all companies" to the handlers
    // below.
    return whole(edtEmpresa);
}

// ---------------------------------------------------------------------------------------------
// Layout

void TF_BloqueioProducao::buildLayout()
{
    QStyle* s = style();
    B_Localizar = addToolButton(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localizar "), s->standardIcon(QStyle::SP_FileDialogContentsView), 92);
    B_Bloquear =
        addToolButton(QStringLiteral("B_Bloquear"), QStringLiteral("&Bloquear"),
                      QStringLiteral("Bloquear Registros Selecionados"), s->standardIcon(QStyle::SP_BrowserStop), 94);
    B_Desbloquear = addToolButton(QStringLiteral("B_Desbloquear"), QStringLiteral("&Desbloquear"),
                                  QStringLiteral("Desbloquear Registros Selecionados"),
                                  s->standardIcon(QStyle::SP_DialogYesButton), 122);
    B_ConsultaEtiqueta = addToolButton(QStringLiteral("B_ConsultaEtiqueta"), QStringLiteral("&Consulta Etiqueta"),
                                       QStringLiteral("Consulta Etiqueta Selecionada"),
                                       s->standardIcon(QStyle::SP_FileDialogInfoView), 156);
    B_LimparFiltro =
        addToolButton(QStringLiteral("B_LimparFiltro"), QStringLiteral("&Limpar Filtros"),
                      QStringLiteral("Limpar Filtros da Tela"), s->standardIcon(QStyle::SP_DialogResetButton), 130);
    // The label-consultation button starts disabled. A double-click on a grid row reaches the same
    // handler.
    B_ConsultaEtiqueta->setEnabled(false);

    auto* root = new QVBoxLayout(clientArea());
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    pnlFiltroPrincipal = new QFrame(clientArea());
    pnlFiltroPrincipal->setObjectName(QStringLiteral("pnlFiltroPrincipal"));
    auto* top = new QHBoxLayout(pnlFiltroPrincipal);
    top->setContentsMargins(2, 0, 2, 0);
    top->addWidget(wb::caption(QStringLiteral("Empresa"), pnlFiltroPrincipal));
    edtEmpresa = wb::codeEdit(QStringLiteral("edtEmpresa"), pnlFiltroPrincipal, 70, true);
    btnEmpresa = wb::lookupButton(QStringLiteral("btnEmpresa"), pnlFiltroPrincipal);
    lblEmpresa = wb::descriptionLabel(QStringLiteral("lblEmpresa"), QStringLiteral("<Todas>"), pnlFiltroPrincipal);
    top->addWidget(edtEmpresa);
    top->addWidget(btnEmpresa);
    top->addWidget(lblEmpresa, 1);
    root->addWidget(pnlFiltroPrincipal);

    PgC_ControleQualidade = new QTabWidget(clientArea());
    PgC_ControleQualidade->setObjectName(QStringLiteral("PgC_ControleQualidade"));
    PgC_ControleQualidade->setStyleSheet(QStringLiteral("QTabBar::tab { font-weight: bold; }"));
    // The labels page is built with no parent, and addTab gives it one. The other two tabs start
    // as empty widgets that are passed to WorkbenchOtherPages.
    TbS_Etiquetas = buildLabelsPage();
    TbS_DocumentosBloqueados = new QWidget;
    TbS_DocumentosBloqueados->setObjectName(QStringLiteral("TbS_DocumentosBloqueados"));
    TbS_Devolucoes = new QWidget;
    TbS_Devolucoes->setObjectName(QStringLiteral("TbS_Devolucoes"));
    PgC_ControleQualidade->addTab(TbS_Etiquetas, QStringLiteral("Etiquetas"));
    PgC_ControleQualidade->addTab(TbS_DocumentosBloqueados, QStringLiteral("Documentos Bloqueados"));
    PgC_ControleQualidade->addTab(TbS_Devolucoes, QStringLiteral("Devoluções"));
    // Wiring must follow addTab: wireCodeField finds the fields with findChild on the window, and
    // until then the labels page is not under it. The company, warehouse, line and
    // production-order fields are not in these lists and are connected in buildLabelsPage.
    for (const QString& base : genericBases + originBases)
        wireCodeField(base);
    outrasAbas = new WorkbenchOtherPages(TbS_DocumentosBloqueados, TbS_Devolucoes, this);
    // Default dates on the other tabs come from the server clock, as they do on this window.
    outrasAbas->setToday([] { return ObterDataServidor().date(); });
    root->addWidget(PgC_ControleQualidade, 1);

    // Takes a member-function pointer and returns a slot with no arguments that calls it on this
    // window under ui::guarded, dropping signal arguments.
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { (this->*body)(); }); }; };
    connect(B_Localizar, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_LocalizarClick));
    connect(B_Bloquear, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_BloquearClick));
    connect(B_Desbloquear, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_DesbloquearClick));
    connect(B_ConsultaEtiqueta, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_ConsultaEtiquetaClick));
    connect(B_LimparFiltro, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::B_LimparFiltroClick));
    connect(edtEmpresa, &TNumEdit::exited, this, slot(&TF_BloqueioProducao::edtEmpresaExit));
    connect(btnEmpresa, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::btnEmpresaClick));
    // The company edit is filtered so that F3 opens its lookup.
    edtEmpresa->installEventFilter(this);
    connect(PgC_ControleQualidade, &QTabWidget::currentChanged, this,
            [this](int index) { ui::guarded([this, index] { PgC_ControleQualidadeChange(index); }); });
    // Either invalidation closes both lists.
    connect(outrasAbas, &WorkbenchOtherPages::documentsListInvalidated, this, [this] { outrasAbas->closeLists(); });
    connect(outrasAbas, &WorkbenchOtherPages::returnsListInvalidated, this, [this] { outrasAbas->closeLists(); });
}

QWidget* TF_BloqueioProducao::codeField(const QString& caption, const QString& base, const QString& emptyCaption,
                                        bool numeric, int editWidth)
{
    // Lays out one caption, edit, lookup-button and description row with a 118-pixel caption.
    // Example: base "Produto" gives edtProduto, btnProduto and txtProduto, which are the names the
    // handlers search for.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    auto* label = wb::caption(caption, row);
    label->setFixedWidth(118);
    h->addWidget(label);
    // The static_cast gives both branches of the conditional the common type QLineEdit. Numeric
    // edits are named inside wb::codeEdit, and text edits are named just below.
    QLineEdit* edit = numeric ? static_cast<QLineEdit*>(wb::codeEdit(QStringLiteral("edt") + base, row, editWidth))
                              : new QLineEdit(row);
    if (!numeric) {
        edit->setObjectName(QStringLiteral("edt") + base);
        edit->setFixedWidth(editWidth);
    }
    h->addWidget(edit);
    h->addWidget(wb::lookupButton(QStringLiteral("btn") + base, row));
    // Only Almoxarifado and LinhaProd use an lbl description, and it is found in buildLabelsPage.
    // Every other base uses txt, which ValidarCampo and edtOrigemExit look up.
    const QString descriptionName =
        (base == QLatin1String("Almoxarifado") || base == QLatin1String("LinhaProd") ? QStringLiteral("lbl")
                                                                                     : QStringLiteral("txt")) +
        base;
    h->addWidget(wb::descriptionLabel(descriptionName, emptyCaption, row), 1);
    return row;
}

QWidget* TF_BloqueioProducao::linkLabel(QLabel* label)
{
    // The navy, underlined look marks the label as a link. The window's eventFilter adds the press
    // colour, bold on hover and the click action.
    QFont f(QStringLiteral("Arial"));
    f.setUnderline(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    label->installEventFilter(this);
    return label;
}

QWidget* TF_BloqueioProducao::buildLabelsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TbS_Etiquetas"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);

    // Main filters: two columns of code fields beside the situation groups.
    auto* main = new QWidget(page);
    main->setObjectName(QStringLiteral("pnlFiltrosPrincipais"));
    auto* g = new QGridLayout(main);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(2);
    // Warehouse and line are stacked in column 0, product and production order in column 1. The
    // two situation groups span both rows in columns 2 and 3.
    g->addWidget(codeField(QStringLiteral("Almoxarifado"), QStringLiteral("Almoxarifado"), QStringLiteral("<Todos>")),
                 0, 0);
    g->addWidget(codeField(QStringLiteral("Linha de Produção"), QStringLiteral("LinhaProd"), QStringLiteral("<Todas>")),
                 1, 0);
    g->addWidget(codeField(QStringLiteral("Produto"), QStringLiteral("Produto"), QStringLiteral("<Todos>")), 0, 1);
    g->addWidget(
        codeField(QStringLiteral("Ordem de Produção"), QStringLiteral("OrdemProducao"), QStringLiteral("<Todas>")), 1,
        1);
    RdG_Situacao = new RadioGroup(
        QStringLiteral("RdG_Situacao"), QStringLiteral("Situação"),
        {QStringLiteral("Desbloqueados"), QStringLiteral("Bloqueados"), QStringLiteral("Todos")}, 3, main);
    RdG_SituacaoEtiquetas = new RadioGroup(QStringLiteral("RdG_SituacaoEtiquetas"), QString(),
                                           {QStringLiteral("Etiquetas Ativas"), QStringLiteral("Todas")}, 2, main);
    g->addWidget(RdG_Situacao, 0, 2, 2, 1);
    g->addWidget(RdG_SituacaoEtiquetas, 0, 3, 2, 1);

    auto* checks = new QHBoxLayout;
    // This row also receives the block-date range in the loop below, and it is placed in grid row
    // 2 across all four columns once the loop has filled it.
    ckbxListarSomenteProdSemLinha =
        new QCheckBox(QStringLiteral("Listar somente produtos sem linha de produção"), main);
    ckbxListarSomenteProdSemLinha->setObjectName(QStringLiteral("ckbxListarSomenteProdSemLinha"));
    checks->addWidget(ckbxListarSomenteProdSemLinha);
    checks->addSpacing(20);
    v->addWidget(main);

    // Date ranges and the label field.
    pnlFiltros = new QFrame(page);
    pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
    auto* dates = new QHBoxLayout(pnlFiltros);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->setSpacing(4);
    // Both date edits start disabled. Only the box decides whether a range is in use.
    for (const QString& base : dateBases) {
        auto* box = new QCheckBox(pnlFiltros);
        box->setObjectName(QStringLiteral("ckb") + base);
        auto* label = wb::caption(rangeName(base), pnlFiltros, QStringLiteral("lbl") + base);
        auto* from = new MaskedDateEdit(QStringLiteral("edt") + base + QStringLiteral("Ini"), pnlFiltros);
        auto* to = new MaskedDateEdit(QStringLiteral("edt") + base + QStringLiteral("Fim"), pnlFiltros);
        from->setEnabled(false);
        to->setEnabled(false);
        // The block date goes into the main filter row, and the production and slaughter dates go
        // into pnlFiltros with 14 pixels of spacing after each.
        if (base == QLatin1String("DataBloqueio")) {
            ckbDataBloqueio = box;
            // The block date sits with the main filters.
            checks->addWidget(box);
            checks->addWidget(label);
            checks->addWidget(from);
            checks->addWidget(wb::caption(QStringLiteral("a"), main));
            checks->addWidget(to);
        } else {
            (base == QLatin1String("DataProducao") ? ckbDataProducao : ckbDataAbate) = box;
            dates->addWidget(box);
            dates->addWidget(label);
            dates->addWidget(from);
            dates->addWidget(wb::caption(QStringLiteral("a"), pnlFiltros));
            dates->addWidget(to);
            dates->addSpacing(14);
        }
        // The box is captured so one handler can serve all three ranges.
        connect(box, &QCheckBox::clicked, this, [this, box] { ui::guarded([this, box] { ckbDataClick(box); }); });
        // The caption is filtered because its name starts with "lblData": releasing the mouse on
        // it calls lblDataClick with the name minus "lbl". For example, lblDataAbate gives
        // "DataAbate".
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
    checks->addStretch(1);
    g->addLayout(checks, 2, 0, 1, 4);
    g->setColumnStretch(1, 1);

    ckbEtiqueta = new QCheckBox(pnlFiltros);
    ckbEtiqueta->setObjectName(QStringLiteral("ckbEtiqueta"));
    auto* etiquetaCaption = wb::caption(QStringLiteral("Etiqueta"), pnlFiltros, QStringLiteral("lblEtiqueta"));
    // The Etiqueta caption is tied to its box through wb::clickThrough.
    wb::clickThrough(etiquetaCaption, ckbEtiqueta);
    edtEtiqueta = new QLineEdit(pnlFiltros);
    edtEtiqueta->setObjectName(QStringLiteral("edtEtiqueta"));
    edtEtiqueta->setEnabled(false);
    edtEtiqueta->setFixedWidth(150);
    // Filtered for focus-out: leaving a non-empty edtEtiqueta runs edtEtiquetaExit, and leaving it
    // empty runs nothing.
    edtEtiqueta->installEventFilter(this);
    dates->addWidget(ckbEtiqueta);
    dates->addWidget(etiquetaCaption);
    dates->addWidget(edtEtiqueta);
    dates->addStretch(1);
    lblMostrarMenosMais = new QLabel(QStringLiteral("Mostrar Mais"), pnlFiltros);
    lblMostrarMenosMais->setObjectName(QStringLiteral("lblMostrarMenosMais"));
    lblMostrarRastreioOrigem = new QLabel(QStringLiteral("Mostrar Rastreio Origem"), pnlFiltros);
    lblMostrarRastreioOrigem->setObjectName(QStringLiteral("lblMostrarRastreioOrigem"));
    dates->addWidget(linkLabel(lblMostrarMenosMais));
    dates->addSpacing(12);
    dates->addWidget(linkLabel(lblMostrarRastreioOrigem));
    v->addWidget(pnlFiltros);

    // More filters.
    pnlFiltros2 = new QFrame(page);
    pnlFiltros2->setObjectName(QStringLiteral("pnlFiltros2"));
    pnlFiltros2->setFrameShape(QFrame::StyledPanel);
    auto* more = new QGridLayout(pnlFiltros2);
    more->setContentsMargins(4, 2, 4, 2);
    more->setVerticalSpacing(2);
    more->addWidget(codeField(QStringLiteral("Câmara"), QStringLiteral("Camara"), QStringLiteral("<Todas>")), 0, 0);
    more->addWidget(codeField(QStringLiteral("Endereço"), QStringLiteral("Endereco"), QStringLiteral("<Todos>")), 1, 0);
    more->addWidget(codeField(QStringLiteral("Pallet"), QStringLiteral("Pallet"), QStringLiteral("<Todas>")), 2, 0);
    more->addWidget(
        codeField(QStringLiteral("Ordem de Venda"), QStringLiteral("OrdemVenda"), QStringLiteral("<Todas>")), 3, 0);
    more->addWidget(codeField(QStringLiteral("Recepção"), QStringLiteral("Recepcao"), QStringLiteral("<Todas>")), 0, 1);
    more->addWidget(codeField(QStringLiteral("B.O."), QStringLiteral("BO"), QStringLiteral("<Todos>")), 1, 1);
    more->addWidget(codeField(QStringLiteral("Mercado Destino"), QStringLiteral("Destino"), QStringLiteral("<Todos>")),
                    2, 1);
    auto* texts = new QHBoxLayout;
    texts->addWidget(wb::caption(QStringLiteral("Rastreabilidade"), pnlFiltros2));
    edtRastreabilidade = new QLineEdit(pnlFiltros2);
    edtRastreabilidade->setObjectName(QStringLiteral("edtRastreabilidade"));
    edtRastreabilidade->setFixedWidth(170);
    texts->addWidget(edtRastreabilidade);
    texts->addSpacing(12);
    texts->addWidget(wb::caption(QStringLiteral("SIF"), pnlFiltros2));
    edtSIF = new QLineEdit(pnlFiltros2);
    edtSIF->setObjectName(QStringLiteral("edtSIF"));
    edtSIF->setFixedWidth(80);
    texts->addWidget(edtSIF);
    texts->addStretch(1);
    more->addLayout(texts, 3, 1);
    // The extra filters start hidden, and FormShow hides them again on first show.
    pnlFiltros2->setVisible(false);
    v->addWidget(pnlFiltros2);

    // Origin traceability.
    pnlFiltrosRastreioOrigem = new QFrame(page);
    pnlFiltrosRastreioOrigem->setObjectName(QStringLiteral("pnlFiltrosRastreioOrigem"));
    pnlFiltrosRastreioOrigem->setFrameShape(QFrame::StyledPanel);
    auto* origin = new QGridLayout(pnlFiltrosRastreioOrigem);
    origin->setContentsMargins(4, 2, 4, 2);
    origin->setVerticalSpacing(2);
    origin->addWidget(
        codeField(QStringLiteral("Ordem Recebimento"), QStringLiteral("OrdemRecebimento"), QStringLiteral("<Todas>")),
        0, 0);
    origin->addWidget(
        codeField(QStringLiteral("ID Rastreio Origem"), QStringLiteral("RastreioOrigem"), QStringLiteral("<Todos>")), 1,
        0);
    // Documento and Lote Origem are text fields 130 pixels wide. The other origin fields are
    // numeric.
    origin->addWidget(
        codeField(QStringLiteral("Documento"), QStringLiteral("Documento"), QStringLiteral("<Todos>"), false, 130), 2,
        0);
    origin->addWidget(codeField(QStringLiteral("SIF Origem"), QStringLiteral("SIFOrigem"), QStringLiteral("<Todos>")),
                      0, 1);
    origin->addWidget(
        codeField(QStringLiteral("Lote Origem"), QStringLiteral("LoteOrigem"), QStringLiteral("<Todos>"), false, 130),
        1, 1);
    // The origin-traceability panel also starts hidden.
    pnlFiltrosRastreioOrigem->setVisible(false);
    v->addWidget(pnlFiltrosRastreioOrigem);

    // The grid and its bars.
    auto* gridRow = new QHBoxLayout;
    cxGridLoteEntrada = new ui::DataGrid(page);
    cxGridLoteEntrada->setObjectName(QStringLiteral("cxGridLoteEntrada"));
    gridRow->addWidget(cxGridLoteEntrada, 1);
    auto* right = new QWidget(page);
    right->setObjectName(QStringLiteral("pnlDetalhesBloqueio"));
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(2, 0, 2, 0);
    // Icon only, 28 by 28 pixels, and disabled until FormShow finds rows in the grid.
    Spb_DetalhesBloqueio = wb::barButton(QStringLiteral("Spb_DetalhesBloqueio"), QStringLiteral("Detalhes do Bloqueio"),
                                         QStringLiteral("dialog-information"), right);
    Spb_DetalhesBloqueio->setText(QString());
    Spb_DetalhesBloqueio->setFixedSize(28, 28);
    Spb_DetalhesBloqueio->setEnabled(false);
    rv->addWidget(Spb_DetalhesBloqueio);
    rv->addStretch(1);
    gridRow->addWidget(right);
    v->addLayout(gridRow, 1);
    // The columns and summaries are applied only after the grid exists.
    buildLabelGrid();

    auto* bar = new QHBoxLayout;
    b_SelecionarTodos = wb::barButton(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"),
                                      QStringLiteral("edit-select-all"), page);
    b_DesmarcarTodos = wb::barButton(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                                     QStringLiteral("edit-clear"), page);
    b_InverterSelecao = wb::barButton(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"),
                                      QStringLiteral("view-refresh"), page);
    Spb_ExportaExcel = wb::barButton(QStringLiteral("Spb_ExportaExcel"), QStringLiteral("Exportar para Excel"),
                                     QStringLiteral("document-save"), page);
    for (QToolButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao, Spb_ExportaExcel})
        bar->addWidget(b);
    // wb::totalsPanel creates the quantity and weight labels and returns them through the two
    // pointer arguments.
    wb::totalsPanel(bar, QStringLiteral("Quantidade Selecionada"), QStringLiteral("Lbl_QtdeSelecionado"),
                    QStringLiteral("Lbl_PesoSelecionado"), page, &Lbl_QtdeSelecionado, &Lbl_PesoSelecionado);
    v->addLayout(bar);

    // Wiring: the generic handlers find partners by base name.
    edtAlmoxarifado = page->findChild<TNumEdit*>(QStringLiteral("edtAlmoxarifado"));
    lblAlmoxarifado = page->findChild<QLabel*>(QStringLiteral("lblAlmoxarifado"));
    edtLinhaProd = page->findChild<TNumEdit*>(QStringLiteral("edtLinhaProd"));
    btnLinhaProd = page->findChild<QToolButton*>(QStringLiteral("btnLinhaProd"));
    lblLinhaProd = page->findChild<QLabel*>(QStringLiteral("lblLinhaProd"));
    edtOrdemProducao = page->findChild<TNumEdit*>(QStringLiteral("edtOrdemProducao"));
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { (this->*body)(); }); }; };
    connect(edtAlmoxarifado, &TNumEdit::exited, this, slot(&TF_BloqueioProducao::edtAlmoxarifadoExit));
    connect(page->findChild<QToolButton*>(QStringLiteral("btnAlmoxarifado")), &QToolButton::clicked, this,
            slot(&TF_BloqueioProducao::btnAlmoxarifadoClick));
    connect(edtLinhaProd, &TNumEdit::exited, this, slot(&TF_BloqueioProducao::edtLinhaProdExit));
    connect(btnLinhaProd, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::btnLinhaProdClick));
    connect(edtOrdemProducao, &TNumEdit::exited, this, slot(&TF_BloqueioProducao::edtOrdemProducaoExit));
    connect(page->findChild<QToolButton*>(QStringLiteral("btnOrdemProducao")), &QToolButton::clicked, this,
            slot(&TF_BloqueioProducao::btnOrdemProducaoClick));
    // These three edits are filtered for F3. The event filter opens the warehouse and line lookups
    // through their own buttons, and the production order through edtKeyDownF3.
    for (auto* e : {edtAlmoxarifado, edtLinhaProd, edtOrdemProducao})
        e->installEventFilter(this);

    connect(ckbEtiqueta, &QCheckBox::clicked, this, slot(&TF_BloqueioProducao::ckbEtiquetaClick));
    connect(ckbxListarSomenteProdSemLinha, &QCheckBox::clicked, this,
            slot(&TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick));
    connect(RdG_Situacao, &RadioGroup::clicked, this, slot(&TF_BloqueioProducao::RecarregarEtiquetas));
    connect(RdG_SituacaoEtiquetas, &RadioGroup::clicked, this, slot(&TF_BloqueioProducao::RecarregarEtiquetas));
    // The label grid's modes run the other way from the returns page: 1 selects all and 0 clears.
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { ui::guarded([this] { MarcarEtiquetas(1); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { ui::guarded([this] { MarcarEtiquetas(0); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::InverterSelecaoEtiquetas));
    connect(Spb_ExportaExcel, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::Spb_ExportaExcelClick));
    connect(Spb_DetalhesBloqueio, &QToolButton::clicked, this, slot(&TF_BloqueioProducao::Spb_DetalhesBloqueioClick));
    // Every tick change recomputes the selection totals with argument 0.
    connect(cxGridLoteEntrada, &ui::DataGrid::tickChanged, this,
            [this] { ui::guarded([this] { CalcularTotaisSelecao(0); }); });
    // A row of -1 means the grid has no current row, and it is ignored.
    connect(cxGridLoteEntrada, &ui::DataGrid::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ui::guarded([this] { Q_LoteEntradaAfterScroll(); });
    });
    connect(cxGridLoteEntrada, &ui::DataGrid::rowDoubleClicked, this,
            slot(&TF_BloqueioProducao::B_ConsultaEtiquetaClick));
    return page;
}

void TF_BloqueioProducao::buildLabelGrid()
{
    // Columns and summaries come from the shared labelgrid statics, so every call applies the same
    // lists.
    cxGridLoteEntrada->setColumns(labelgrid::columns());
    cxGridLoteEntrada->setSummaries(labelgrid::summaries());
    cxGridLoteEntrada->setGridStyle(ui::GridStyle::windowsStandard());
    cxGridLoteEntrada->setFooterVisible(true);
    markClassicGrid(cxGridLoteEntrada->view());
}

void TF_BloqueioProducao::wireCodeField(const QString& base)
{
    // Both widgets are found by name on the whole window, so edt<base> and btn<base> must exist
    // before this runs.
    auto* edit = findChild<QLineEdit*>(QStringLiteral("edt") + base);
    auto* button = findChild<QToolButton*>(QStringLiteral("btn") + base);
    connect(button, &QToolButton::clicked, this, [this, button] { ui::guarded([this, button] { btnClick(button); }); });
    // Only generic fields are filtered here for F3. Numeric origin fields get no filter and report
    // only through exited.
    if (genericBases.contains(base))
        edit->installEventFilter(this); // F3
    // Numeric fields report leaving through exited, which is routed by list membership: generic
    // bases go to edtExit and origin bases to edtOrigemExit.
    if (auto* n = qobject_cast<TNumEdit*>(edit)) {
        connect(n, &TNumEdit::exited, this, [this, edit, base] {
            ui::guarded([this, edit, base] { genericBases.contains(base) ? edtExit(edit) : edtOrigemExit(edit); });
        });
    } else {
        // Text fields have no exited signal, so leaving them is caught as FocusOut in eventFilter.
        edit->installEventFilter(this); // focus out of a text field
    }
}

// ---------------------------------------------------------------------------------------------
// Events the window watches itself: F3, leaving text fields, the link captions.

bool TF_BloqueioProducao::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets inside this window are handled; anything else goes straight to the base class.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this) {
        const QString name = w->objectName();
        // F3 on any widget named edt… is consumed. Company, warehouse and line click their own
        // buttons so their dedicated handlers run, and every other edit goes through edtKeyDownF3
        // with the name minus "edt".
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3 &&
            name.startsWith(QLatin1String("edt"))) {
            const QString base = name.mid(3);
            if (w == edtEmpresa)
                btnEmpresa->click();
            else if (w == edtAlmoxarifado)
                findChild<QToolButton*>(QStringLiteral("btnAlmoxarifado"))->click();
            else if (w == edtLinhaProd)
                btnLinhaProd->click();
            else
                edtKeyDownF3(base);
            return true;
        }
        // TNumEdits are excluded because they report through exited. Among plain line edits, only
        // edtEtiqueta (when non-empty) and the origin text fields react to losing focus. The event
        // is not consumed, so the edit still handles it.
        if (event->type() == QEvent::FocusOut && !qobject_cast<TNumEdit*>(w) && qobject_cast<QLineEdit*>(w)) {
            if (w == edtEtiqueta) {
                if (!edtEtiqueta->text().isEmpty())
                    ui::guarded([this] { edtEtiquetaExit(); });
            } else if (originBases.contains(name.mid(3))) {
                ui::guarded([this, w] { edtOrigemExit(static_cast<QLineEdit*>(w)); });
            }
        }
        // For link labels, press turns the text red and release turns it navy and runs the link's
        // action. Releasing on a date caption runs lblDataClick. A release on any label watched
        // here is consumed, while a press is not.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const bool link = label == lblMostrarMenosMais || label == lblMostrarRastreioOrigem;
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (link)
                    label->setStyleSheet(QStringLiteral("color: red;"));
                break;
            case QEvent::MouseButtonRelease:
                if (link) {
                    label->setStyleSheet(QStringLiteral("color: navy;"));
                    ui::guarded([this, label] {
                        label == lblMostrarMenosMais ? lblMostrarMenosMaisClick() : lblMostrarRastreioOrigemClick();
                    });
                } else if (name.startsWith(QLatin1String("lblData"))) {
                    ui::guarded([this, name] { lblDataClick(name.mid(3)); });
                }
                return true;
            // Hovering a link shows the pointing cursor and bold text, and leaving restores both.
            case QEvent::Enter:
                if (link) {
                    label->setCursor(Qt::PointingHandCursor);
                    QFont f = label->font();
                    f.setBold(true);
                    label->setFont(f);
                }
                break;
            case QEvent::Leave:
                if (link) {
                    label->unsetCursor();
                    QFont f = label->font();
                    f.setBold(false);
                    label->setFont(f);
                }
                break;
            default:
                break;
            }
        }
    }
    // Unhandled events, and those only observed above, continue to the base class filter.
    return TF_Single_Form5::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Show

void TF_BloqueioProducao::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // FormShow runs only on the first show. Later shows, such as after a restore from minimized,
    // keep the user's state.
    if (!shown_) {
        shown_ = true;
        ui::guarded([this] { FormShow(); });
    }
}

int TF_BloqueioProducao::ObterAtivaBloqueioDevolucao(qint64 empresa)
{
    engine::Query q;
    // NVL turns a null flag into 0, and an empty result also gives 0, so any missing setting reads
    // as "off". The company is bound as a parameter.
    q.setSql(QStringLiteral("SELECT NVL(ATIVA_BLOQUEIO_DEVOLUCAO, 0) AS ATIVA FROM QUARN_VEN.PARAMETROS"
                            " WHERE CODIGO_EMPRESA = :EMPRESA"));
    q.setParam(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return q.eof() ? 0 : q.field(QStringLiteral("ATIVA")).toInt();
}

void TF_BloqueioProducao::FormShow()
{
    V_AtivaBloqueioDevolucao = ObterAtivaBloqueioDevolucao(ObterEmpresaAtual().toLongLong());
    // The returns tab is shown only for a flag of exactly 1; a value of 2, for example, hides it.
    PgC_ControleQualidade->setTabVisible(2, V_AtivaBloqueioDevolucao == 1);

    vExecutandoOnExit = false;
    lblMostrarMenosMais->setText(QStringLiteral("Mostar Mais"));
    pnlFiltros2->setVisible(false);

    // The company of the lowest-numbered active line narrows the address, order and reception lookups.
    engine::Query Q_Linha;
    // Only the first row is read. With no rows, empresaCorrente stays 0.
    Q_Linha.setSql(lookups::activeLinesSql());
    Q_Linha.open();
    empresaCorrente = Q_Linha.eof() ? 0 : Q_Linha.field(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
    Q_Linha.close();

    // Tab 0 is selected explicitly, so the window always opens on Etiquetas even when the returns
    // tab is hidden.
    PgC_ControleQualidade->setCurrentIndex(0);
    colourDateEdits();
    outrasAbas->colourInputs();
    // The details button is enabled only when the grid already has rows.
    Spb_DetalhesBloqueio->setEnabled(cxGridLoteEntrada->hasRows());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TF_BloqueioProducao::colourDateEdits()
{
    // There are three bases with two ends each, six date edits in all, plus the label edit, each
    // coloured by its current enabled state.
    for (const QString& base : dateBases)
        for (const char* end : {"Ini", "Fim"})
            wb::colourByState(findChild<QWidget*>(QStringLiteral("edt") + base + QLatin1String(end)));
    wb::colourByState(edtEtiqueta);
}

// ---------------------------------------------------------------------------------------------
// Company, warehouse, line, production order

// Moving the focus back to a refused field makes the field being entered lose it: its own
// check must not run then, or two refused fields would pull the focus from each other forever.
void TF_BloqueioProducao::focusBack(QWidget* field)
{
    // The flag is raised only around setFocus, so exit handlers reached while the focus moves see
    // it and return. The scope guard lowers the flag even if one of them throws.
    if (refocusing_)
        return;
    refocusing_ = true;
    const auto done = qScopeGuard([this] { refocusing_ = false; });
    field->setFocus();
}

void TF_BloqueioProducao::setNumber(TNumEdit* edit, qint64 value, bool runExit)
{
    // Zero clears the edit instead of showing "0", matching how whole() reads a blank edit.
    if (value == 0)
        edit->clear();
    else
        edit->setText(QString::number(value));
    // Emitting exited runs the field's connected check as if the user had left the field.
    if (runExit)
        emit edit->exited();
}

void TF_BloqueioProducao::edtEmpresaExit()
{
    // Skipped while the focus is being moved back, so leaving this field then does not start a
    // second check.
    if (refocusing_)
        return;
    const qint64 empresa = codigoEmpresa();
    // 0 means all companies, so no lookup runs.
    if (empresa == 0) {
        lblEmpresa->setText(QStringLiteral("<Todas>"));
        return;
    }
    const QVariant nome = BuscarCampo(QStringLiteral("QUARN_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                      QStringLiteral("Codigo_empresa"), QString(), empresa);
    // An unknown company is cleared and refocused, and ui::Abort is thrown so a caller such as
    // btnEmpresaClick's setNumber stops there.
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
    // The edit takes the focus before the lookup window opens, so it is the focused widget when
    // the lookup returns.
    edtEmpresa->setFocus();
    const QVariant v =
        TF_PesquisaGlobal5::instance()->Open(lookups::companyLookupSql(), 1, 2, 1, pgStyle::pgWordSearch, QString());
    // A null result means nothing was chosen, and the field is left as it was.
    if (!v.isNull())
        setNumber(edtEmpresa, v.toLongLong(), true);
}

void TF_BloqueioProducao::edtAlmoxarifadoExit()
{
    if (refocusing_)
        return;
    const qint64 empresa = codigoEmpresa();
    const qint64 almoxarifado = whole(edtAlmoxarifado);
    if (empresa == 0 || almoxarifado == 0) {
        lblAlmoxarifado->setText(QStringLiteral("<Todos>"));
        return;
    }
    const QVariant nome = BuscarCampo(QStringLiteral("QUARN_MAT.V_ALMOXARIFADO"), QStringLiteral("NOME"),
                                      QStringLiteral("CODIGO_ALMOXARIFADO"),
                                      QStringLiteral("CODIGO_EMPRESA = %1").arg(empresa), almoxarifado);
    if (nome.isNull()) {
        // Unlike the company, a refused warehouse keeps its typed value and does not throw. Only
        // the caption is reset.
        ui::warning(QStringLiteral("Almoxarifado inválido ou não cadastrado no Sistema!"), this);
        focusBack(edtAlmoxarifado);
        lblAlmoxarifado->setText(QStringLiteral("<Todos>"));
        return;
    }
    lblAlmoxarifado->setText(nome.toString());
}

void TF_BloqueioProducao::btnAlmoxarifadoClick()
{
    const qint64 empresa = codigoEmpresa();
    // A warehouse lookup needs a company. Without one, the focus goes to the company field and
    // Abort ends the click.
    if (empresa <= 0) {
        ui::warning(QStringLiteral("A empresa deve ser informada para realizar esta pesquisa."), this);
        focusBack(edtEmpresa);
        throw ui::Abort();
    }
    edtAlmoxarifado->setFocus();
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(lookups::warehouseLookupSql(empresa), 1, 2, 3,
                                                            pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        setNumber(edtAlmoxarifado, v.toLongLong(), true);
}

void TF_BloqueioProducao::edtLinhaProdExit()
{
    if (refocusing_)
        return;
    // A blank line shows "<Todas>" and skips the lookup.
    const qint64 linha = whole(edtLinhaProd);
    if (linha == 0) {
        lblLinhaProd->setText(QStringLiteral("<Todas>"));
        return;
    }
    const QVariant d = BuscarCampo(QStringLiteral("quarn_pcp.linha_producao"), QStringLiteral("descricao"),
                                   QStringLiteral("id_linha_producao"), QString(), linha);
    // A refused line keeps its typed value, and its caption goes back to "<Todas>", with no throw.
    if (d.isNull()) {
        ui::warning(QStringLiteral("Linha de produção inválida ou não cadastrada no Sistema!"), this);
        focusBack(edtLinhaProd);
        lblLinhaProd->setText(QStringLiteral("<Todas>"));
        return;
    }
    lblLinhaProd->setText(d.toString());
}

void TF_BloqueioProducao::btnLinhaProdClick()
{
    edtLinhaProd->setFocus();
    // The line lookup list is narrowed by the company filter, which may be 0.
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(lookups::lineLookupSql(codigoEmpresa()), 1, 2, 3,
                                                            pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        setNumber(edtLinhaProd, v.toLongLong(), true);
}

void TF_BloqueioProducao::edtOrdemProducaoExit()
{
    if (refocusing_)
        return;
    // The description label is not kept as a member and is found by the name codeField gave it.
    auto* txt = findChild<QLabel*>(QStringLiteral("txtOrdemProducao"));
    const qint64 ordem = whole(edtOrdemProducao);
    if (ordem == 0) {
        txt->setText(QStringLiteral("<Todas>"));
        return;
    }
    const QVariant d = BuscarCampo(QStringLiteral("quarn_pcp.tabela_pcp"), QStringLiteral("descricao"),
                                   QStringLiteral("id_tabela_pcp"), QString(), ordem);
    // A refused order behaves like a refused line: a warning, the focus back, "<Todas>" and no
    // throw.
    if (d.isNull()) {
        ui::warning(QStringLiteral("Ordem de produção inválida ou não cadastrada no Sistema!"), this);
        focusBack(edtOrdemProducao);
        txt->setText(QStringLiteral("<Todas>"));
        return;
    }
    txt->setText(d.toString());
}

void TF_BloqueioProducao::btnOrdemProducaoClick()
{
    edtOrdemProducao->setFocus();
    // The production-order lookup list is narrowed by the company filter as well.
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(lookups::productionOrderLookupSql(codigoEmpresa()), 1, 2, 3,
                                                            pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        setNumber(edtOrdemProducao, v.toLongLong(), true);
}

// ---------------------------------------------------------------------------------------------
// Generic code fields

void TF_BloqueioProducao::edtKeyDownF3(const QString& base)
{
    // A missing btn<base> is turned into a ModuleError so it reaches the catch-all message.
    // Example: base "Camara" shows "Falha na pesquisa do Campo (Camara).". Abort is rethrown so a
    // refused value still ends the event chain.
    try {
        auto* button = findChild<QToolButton*>(QStringLiteral("btn") + base);
        if (!button)
            throw ui::ModuleError(QString());
        btnClick(button);
    } catch (const ui::Abort&) {
        throw;
    } catch (...) {
        ui::error(QStringLiteral("Falha na pesquisa do Campo (") + base + QStringLiteral(")."), this);
    }
}

void TF_BloqueioProducao::btnClick(QToolButton* button)
{
    // The base is the button name minus "btn". The context carries the current company, chamber
    // and receiving order, so lookups::lookupSql can narrow one field's list by the others.
    const QString base = button->objectName().mid(3);
    lookups::Context c;
    c.empresaCorrente = empresaCorrente;
    c.camara = whole(findChild<TNumEdit*>(QStringLiteral("edtCamara")));
    c.ordemRecebimento = whole(findChild<TNumEdit*>(QStringLiteral("edtOrdemRecebimento")));
    c.empresaFiltro = codigoEmpresa();
    AbrirPesquisaCampo(button, lookups::lookupSql(base, c));
}

void TF_BloqueioProducao::AbrirPesquisaCampo(QToolButton* button, const QString& sql)
{
    // Bases for which lookupSql gives no statement, and disabled buttons, open nothing.
    if (sql.isEmpty() || !button->isEnabled())
        return;
    const QString base = button->objectName().mid(3);
    auto* edit = findChild<QLineEdit*>(QStringLiteral("edt") + base);
    edit->setFocus();
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(sql, 1, 2, 3, pgStyle::pgWordSearch, QString());
    if (v.isNull())
        return;
    // The chosen key is written as text, and the exit check is called directly, because setText
    // emits no exited signal and a text field has no focus-out here.
    edit->setText(v.toString());
    genericBases.contains(base) ? edtExit(edit) : edtOrigemExit(edit);
}

void TF_BloqueioProducao::edtExit(QLineEdit* edit)
{
    // Skipped while the focus is being moved back, so two refused fields cannot keep pulling the
    // focus from each other.
    if (refocusing_)
        return;
    const QString base = edit->objectName().mid(3);
    lookups::Context c;
    c.empresaCorrente = empresaCorrente;
    ValidarCampo(edit, lookups::descriptionSql(base, c), lookups::emptyCaption(base));
}

void TF_BloqueioProducao::ValidarCampo(QLineEdit* edit, const QString& sql, const QString& emptyCaption)
{
    const QString base = edit->objectName().mid(3);
    auto* txt = findChild<QLabel*>(QStringLiteral("txt") + base);
    const qint64 key = whole(edit);
    if (key == 0) {
        txt->setText(emptyCaption);
        return;
    }
    if (sql.isEmpty())
        return;
    engine::Query q;
    q.setSql(sql);
    q.setParam(QStringLiteral("CHAVE"), key);
    q.open();
    // No row means the key is unknown. Example: base "Camara" warns "ATENÇÃO! Camara não
    // localizada.Por favor verifique.", clears the description, refocuses the field and throws
    // ui::Abort.
    if (q.eof()) {
        ui::warning(QStringLiteral("ATENÇÃO! ") + base + QStringLiteral(" não localizada") +
                        QStringLiteral(".Por favor verifique."),
                    this);
        txt->clear();
        focusBack(edit);
        throw ui::Abort();
    }
    txt->setText(q.field(QStringLiteral("DESCRICAO")).toString());
    // The description is repainted at once. User input is excluded, so no click or key can run in
    // the middle of this check.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_BloqueioProducao::edtOrigemExit(QLineEdit* edit)
{
    const QString base = edit->objectName().mid(3);
    auto* txt = findChild<QLabel*>(QStringLiteral("txt") + base);
    const bool filled = qobject_cast<TNumEdit*>(edit) ? whole(edit) > 0 : !edit->text().isEmpty();
    txt->setText(filled ? QString() : QStringLiteral("<Todos>"));
}
