#include "TF_Rastreabilidade.h"

#include "GridColumns.h"
#include "HoldTag.h"
#include "MaskedDateEdit.h"
#include "RadioGroup.h"
#include "TF_BloqueioProducaoDetalhe.h"
#include "TF_SimulacaoRecolhimento.h"
#include "TF_SimulacoesRecolhimento.h"
#include "WorkbenchWidgets.h"

#include <Database.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <GridExport.h>
#include <GridFormat.h>
#include <GridSelection.h>
#include <LongWork.h>
#include <Messages.h>
#include <ModuleError.h>
#include <Query.h>
#include <RecallConsignments.h>
#include <RecallDrill.h>
#include <RecallLookups.h>
#include <RecallEpcis.h>
#include <RecallOrigin.h>
#include <SessionDatabase.h>
#include <StandardIcon.h>
#include <TF_ConsultaEtiqueta.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using gridcolumns::column;
using gridcolumns::hidden;

enum Origem { Lote = 0, Recepcao = 1, Ordem = 2 };

const QVector<ui::GridColumn>& gridColumns()
{
    static const QVector<ui::GridColumn> list{
        column("NUMERO_CAIXA", "Etiqueta", 110),
        column("VINCULO", "Vínculo", 120),
        column("CODIGO_PRODUTO", "Código", 60),
        column("DESCRICAO_PRODUTO", "Descrição Produto", 220),
        column("DATA_PRODUCAO", "Data Produção", 96),
        column("PESO", "Peso", 86, ",0.000"),
        column("STATUS", "Status", 130),
        column("ID_BLOQUEIO_LOTE_ENTRADA", "Bloqueio", 70),
        column("ALMOXARIFADO", "Almoxarifado", 150),
        column("CAMARA", "Câmara", 130),
        column("ENDERECO", "Endereço", 130),
        column("ID_PALLET", "Pallet", 60),
        column("PEDIDO", "Pedido", 70),
        column("CLIENTE", "Cliente", 200),
        column("NOTA_FISCAL", "Nota Fiscal", 80),
        hidden("ID_LOTE_ENTRADA", false),
        hidden("SITUACAO_BLOQUEIO", false),
        hidden("CODIGO_CLIENTE"),
    };
    return list;
}

QTableWidget* totalsTable(const QString& objectName, const QString& firstCaption, QWidget* parent)
{
    auto* table = new QTableWidget(0, 3, parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels({firstCaption, QStringLiteral("Etiquetas"), QStringLiteral("Peso")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView* h = table->horizontalHeader();
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    return table;
}

QString countText(qint64 n)
{
    static const ui::NumberFormat format(QStringLiteral("###,###,##0"));
    return format.toString(double(n));
}

void fill(QTableWidget* table, const QVector<recalltotals::Line>& lines)
{
    table->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const recalltotals::Line& l = lines[r];
        auto* name = new QTableWidgetItem(l.name);
        auto* count = new QTableWidgetItem(countText(l.etiquetas));
        auto* weight = new QTableWidgetItem(selection::weightText(l.peso));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        weight->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(r, 0, name);
        table->setItem(r, 1, count);
        table->setItem(r, 2, weight);
    }
}

QString lineText(const recalltotals::Line& l)
{
    return QStringLiteral("%1: %2 etiquetas, %3 kg").arg(l.name, countText(l.etiquetas), selection::weightText(l.peso));
}

} // namespace

TF_Rastreabilidade::TF_Rastreabilidade(qint64 codigoEmpresa, const QString& descricaoEmpresa, QWidget* owner)
    : TF_Single_Form5(owner), codigoEmpresa_(codigoEmpresa)
{
    setObjectName(QStringLiteral("F_Rastreabilidade"));
    setWindowTitle(QStringLiteral("Rastreabilidade"));
    setModal(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(1095, 669);
    buildLayout(descricaoEmpresa);
    applyState();
}

TF_Rastreabilidade::~TF_Rastreabilidade() = default;

void TF_Rastreabilidade::buildLayout(const QString& descricaoEmpresa)
{
    QStyle* s = style();
    B_Localizar = addToolButton(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localizar as etiquetas da origem"),
                                ui::standardIcon(s, QStyle::SP_FileDialogContentsView), 92);
    B_SimularRecolhimento =
        addToolButton(QStringLiteral("B_SimularRecolhimento"), QStringLiteral("&Simular Recolhimento"),
                      QStringLiteral("Simular o recolhimento da origem, sem bloquear"),
                      ui::standardIcon(s, QStyle::SP_MediaPlay), 182);
    B_BloquearTodos = addToolButton(QStringLiteral("B_BloquearTodos"), QStringLiteral("&Bloquear Todos"),
                                    QStringLiteral("Bloquear todas as etiquetas em estoque"),
                                    ui::standardIcon(s, QStyle::SP_BrowserStop), 128);
    chkBloquearOrigem = new QCheckBox(QStringLiteral("Bloquear também as etiquetas futuras desta origem"), ToolBar1);
    chkBloquearOrigem->setObjectName(QStringLiteral("chkBloquearOrigem"));
    chkBloquearOrigem->setFocusPolicy(Qt::NoFocus); // like the toolbar's buttons
    chkBloquearOrigem->setStyleSheet(QStringLiteral("QCheckBox { color: navy; font-weight: bold; font-size: 8pt; "
                                                    "margin-left: 4px; margin-right: 8px; }"));
    ToolBar1->addWidget(chkBloquearOrigem);
    B_EtiquetaBloqueio = addToolButton(
        QStringLiteral("B_EtiquetaBloqueio"), QStringLiteral("&Etiqueta Bloqueio"),
        QStringLiteral("Imprimir Etiqueta de Bloqueio"),
        QIcon::fromTheme(QStringLiteral("document-print"), ui::standardIcon(s, QStyle::SP_FileIcon)), 166);
    B_ConsultaEtiqueta = addToolButton(QStringLiteral("B_ConsultaEtiqueta"), QStringLiteral("&Consulta Etiqueta"),
                                       QStringLiteral("Consulta Etiqueta Selecionada"),
                                       ui::standardIcon(s, QStyle::SP_FileDialogInfoView), 150);
    B_Exportar =
        addToolButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                      QStringLiteral("Exportar para o Excel"), ui::standardIcon(s, QStyle::SP_DialogSaveButton), 96);

    auto* root = new QVBoxLayout(clientArea());
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    auto* filters = new QFrame(clientArea());
    filters->setObjectName(QStringLiteral("pnlOrigem"));
    auto* top = new QHBoxLayout(filters);
    top->setContentsMargins(2, 0, 2, 0);
    RG_Origem = new RadioGroup(
        QStringLiteral("RG_Origem"), QStringLiteral("Origem"),
        {QStringLiteral("Lote de Abate"), QStringLiteral("Recepção"), QStringLiteral("Ordem de Produção")}, 3, filters);
    RG_Origem->setItemIndex(Lote);
    top->addWidget(RG_Origem);

    auto* fields = new QGroupBox(QStringLiteral("Identificação"), filters);
    fields->setObjectName(QStringLiteral("GB_Identificacao"));
    auto* f = new QHBoxLayout(fields);
    f->setContentsMargins(6, 2, 6, 4);
    Edt_DataAbate = new MaskedDateEdit(QStringLiteral("Edt_DataAbate"), fields);
    Edt_DataAbate->setFixedWidth(86);
    Edt_Sequencia = wb::codeEdit(QStringLiteral("Edt_Sequencia"), fields, 50);
    Edt_Recepcao = wb::codeEdit(QStringLiteral("Edt_Recepcao"), fields, 70);
    Edt_OrdemProducao = wb::codeEdit(QStringLiteral("Edt_OrdemProducao"), fields, 70);
    auto lookupButton = [fields](const char* name, const char* hint) {
        QToolButton* b = wb::lookupButton(QString::fromLatin1(name), fields);
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    btnLoteAbate = lookupButton("btnLoteAbate", "Pesquisar Lotes de Abate (F3)");
    btnRecepcao = lookupButton("btnRecepcao", "Pesquisar Recepções (F3)");
    btnOrdemProducao = lookupButton("btnOrdemProducao", "Pesquisar Ordens de Produção (F3)");
    struct Captioned
    {
        const char* caption;
        QWidget* edit;
        QToolButton* lookup;
    };
    const Captioned captioned[] = {{"Data Abate", Edt_DataAbate, nullptr},
                                   {"Sequência", Edt_Sequencia, btnLoteAbate},
                                   {"Recepção", Edt_Recepcao, btnRecepcao},
                                   {"Ordem de Produção", Edt_OrdemProducao, btnOrdemProducao}};
    for (const auto& [caption, edit, lookup] : captioned) {
        f->addWidget(wb::caption(QString::fromUtf8(caption), fields));
        f->addWidget(edit);
        if (lookup)
            f->addWidget(lookup);
        f->addSpacing(6);
    }
    top->addWidget(fields);
    Lbl_Empresa =
        wb::descriptionLabel(QStringLiteral("Lbl_Empresa"), QStringLiteral("Empresa: ") + descricaoEmpresa, filters);
    top->addWidget(Lbl_Empresa, 1);
    root->addWidget(filters);

    Grid_Rastreabilidade = new ui::DataGrid(clientArea());
    Grid_Rastreabilidade->setObjectName(QStringLiteral("Grid_Rastreabilidade"));
    Grid_Rastreabilidade->setColumns(gridColumns());
    Grid_Rastreabilidade->setSummaries(
        {{QStringLiteral("PESO"), ui::SummaryKind::Sum, QStringLiteral(",0.000"), false},
         {QStringLiteral("NUMERO_CAIXA"), ui::SummaryKind::Count, QStringLiteral(",0"), false}});
    Grid_Rastreabilidade->setGridStyle(ui::GridStyle::windowsStandard());
    Grid_Rastreabilidade->setFooterVisible(true);
    TF_Single_Form5::markClassicGrid(Grid_Rastreabilidade->view());
    root->addWidget(Grid_Rastreabilidade, 1);

    auto* bottom = new QHBoxLayout();
    auto* situation = new QGroupBox(QStringLiteral("Por Situação"), clientArea());
    situation->setObjectName(QStringLiteral("GB_TotalSituacao"));
    (new QVBoxLayout(situation))
        ->addWidget(Grid_TotalSituacao =
                        totalsTable(QStringLiteral("Grid_TotalSituacao"), QStringLiteral("Situação"), situation));
    auto* client = new QGroupBox(QStringLiteral("Por Cliente"), clientArea());
    client->setObjectName(QStringLiteral("GB_TotalCliente"));
    (new QVBoxLayout(client))
        ->addWidget(Grid_TotalCliente =
                        totalsTable(QStringLiteral("Grid_TotalCliente"), QStringLiteral("Cliente"), client));
    auto* summary = new QGroupBox(QStringLiteral("Resumo"), clientArea());
    summary->setObjectName(QStringLiteral("GB_Resumo"));
    auto* sv = new QVBoxLayout(summary);
    Lbl_Total = wb::descriptionLabel(QStringLiteral("Lbl_Total"), QString(), summary);
    Lbl_EmEstoque = wb::descriptionLabel(QStringLiteral("Lbl_EmEstoque"), QString(), summary);
    sv->addWidget(Lbl_Total);
    sv->addWidget(Lbl_EmEstoque);
    B_SimulacoesAnteriores = new QPushButton(QStringLiteral("Simulações Anteriores"), summary);
    B_SimulacoesAnteriores->setObjectName(QStringLiteral("B_SimulacoesAnteriores"));
    sv->addWidget(B_SimulacoesAnteriores, 0, Qt::AlignLeft);
    sv->addStretch(1);
    B_ExportarEpcis = new QToolButton(summary);
    B_ExportarEpcis->setObjectName(QStringLiteral("B_ExportarEpcis"));
    B_ExportarEpcis->setText(QStringLiteral("Exportar EPCIS"));
    B_ExportarEpcis->setToolTip(QStringLiteral("Exportar a rastreabilidade da origem em EPCIS (JSON-LD)"));
    B_ExportarEpcis->setIcon(ui::standardIcon(s, QStyle::SP_DialogSaveButton));
    B_ExportarEpcis->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_ExportarEpcis->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sv->addWidget(B_ExportarEpcis);
    B_ExportarRemessas = new QToolButton(summary);
    B_ExportarRemessas->setObjectName(QStringLiteral("B_ExportarRemessas"));
    B_ExportarRemessas->setText(QStringLiteral("Exportar Remessas"));
    B_ExportarRemessas->setToolTip(QStringLiteral("Exportar as remessas expedidas desta origem para o Excel"));
    B_ExportarRemessas->setIcon(ui::standardIcon(s, QStyle::SP_DialogSaveButton));
    B_ExportarRemessas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_ExportarRemessas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sv->addWidget(B_ExportarRemessas);
    bottom->addWidget(situation, 3);
    bottom->addWidget(client, 4);
    bottom->addWidget(summary, 3);
    for (QGroupBox* box : {situation, client, summary})
        box->setFixedHeight(184);
    root->addLayout(bottom);

    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { (this->*body)(); }); }; };
    connect(B_Localizar, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_LocalizarClick));
    connect(B_SimularRecolhimento, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_SimularRecolhimentoClick));
    connect(B_SimulacoesAnteriores, &QPushButton::clicked, this,
            slot(&TF_Rastreabilidade::B_SimulacoesAnterioresClick));
    connect(B_BloquearTodos, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_BloquearTodosClick));
    connect(chkBloquearOrigem, &QCheckBox::toggled, this, [this] { applyState(); });
    connect(B_EtiquetaBloqueio, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_EtiquetaBloqueioClick));
    connect(B_ConsultaEtiqueta, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_ConsultaEtiquetaClick));
    connect(B_Exportar, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_ExportarClick));
    connect(B_ExportarEpcis, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_ExportarEpcisClick));
    connect(B_ExportarRemessas, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::B_ExportarRemessasClick));
    connect(RG_Origem, &RadioGroup::clicked, this, slot(&TF_Rastreabilidade::RG_OrigemClick));
    connect(btnLoteAbate, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::btnLoteAbateClick));
    connect(btnRecepcao, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::btnRecepcaoClick));
    connect(btnOrdemProducao, &QToolButton::clicked, this, slot(&TF_Rastreabilidade::btnOrdemProducaoClick));
    connect(Grid_Rastreabilidade, &ui::DataGrid::rowDoubleClicked, this,
            slot(&TF_Rastreabilidade::B_ConsultaEtiquetaClick));
}

void TF_Rastreabilidade::applyState()
{
    const int origem = RG_Origem->itemIndex();
    const std::pair<QWidget*, bool> inputs[] = {{Edt_DataAbate, origem == Lote},
                                                {Edt_Sequencia, origem == Lote},
                                                {Edt_Recepcao, origem == Recepcao},
                                                {Edt_OrdemProducao, origem == Ordem}};
    for (const auto& [input, on] : inputs) {
        input->setEnabled(on);
        wb::colourByState(input);
    }
    btnLoteAbate->setEnabled(origem == Lote);
    btnRecepcao->setEnabled(origem == Recepcao);
    btnOrdemProducao->setEnabled(origem == Ordem);
    const bool rows = Grid_Rastreabilidade->hasRows();
    chkBloquearOrigem->setEnabled(origin_.has_value());
    const bool holdOrigin = origin_ && chkBloquearOrigem->isChecked();
    B_BloquearTodos->setEnabled((rows && totals_.inStock.etiquetas > 0) || holdOrigin);
    B_EtiquetaBloqueio->setEnabled(rows);
    B_ConsultaEtiqueta->setEnabled(rows);
    B_Exportar->setEnabled(rows);
}

void TF_Rastreabilidade::RG_OrigemClick()
{
    applyState();
    QWidget* first = RG_Origem->itemIndex() == Lote       ? static_cast<QWidget*>(Edt_DataAbate)
                     : RG_Origem->itemIndex() == Recepcao ? static_cast<QWidget*>(Edt_Recepcao)
                                                          : static_cast<QWidget*>(Edt_OrdemProducao);
    first->setFocus();
}

void TF_Rastreabilidade::setLot(const QDate& dia, int sequencia)
{
    RG_Origem->setItemIndex(Lote);
    Edt_DataAbate->setDate(dia);
    Edt_Sequencia->setValue(sequencia);
    applyState();
}

void TF_Rastreabilidade::setReception(qint64 recepcao)
{
    RG_Origem->setItemIndex(Recepcao);
    Edt_Recepcao->setValue(recepcao);
    applyState();
}

void TF_Rastreabilidade::setProductionOrder(qint64 tabelaPcp)
{
    RG_Origem->setItemIndex(Ordem);
    Edt_OrdemProducao->setValue(tabelaPcp);
    applyState();
}

QToolButton* TF_Rastreabilidade::lookupButtonOf(QObject* edit) const
{
    if (edit == Edt_DataAbate || edit == Edt_Sequencia)
        return btnLoteAbate;
    if (edit == Edt_Recepcao)
        return btnRecepcao;
    if (edit == Edt_OrdemProducao)
        return btnOrdemProducao;
    return nullptr;
}

bool TF_Rastreabilidade::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (QToolButton* lookup = lookupButtonOf(watched)) {
            lookup->click();
            return true;
        }
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

void TF_Rastreabilidade::requireCompanyForLookup()
{
    if (codigoEmpresa_ > 0)
        return;
    ui::warning(QStringLiteral("A empresa deve ser informada para realizar esta pesquisa."), this);
    throw ui::Abort();
}

// The lot list returns the lot's id: its day and sequence are read back for the company, so a
// lot removed meanwhile is told, not half-filled.
void TF_Rastreabilidade::btnLoteAbateClick()
{
    requireCompanyForLookup();
    if (!Edt_DataAbate->hasFocus() && !Edt_Sequencia->hasFocus())
        Edt_DataAbate->setFocus();
    const QVariant id = TF_PesquisaGlobal5::instance()->Open(recalllookups::lotLookupSql(), recalllookups::kLotIdColumn,
                                                             1, 1, pgStyle::pgWordSearch, QString(),
                                                             recalllookups::companyParams(codigoEmpresa_));
    if (id.isNull())
        return;
    engine::Query lot;
    lot.setSql(recalllookups::lotByIdSql());
    lot.setParam(QStringLiteral("ID_LOTE_ABATE"), id.toLongLong());
    lot.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa_);
    lot.open();
    if (lot.eof()) {
        ui::warning(QStringLiteral("Atenção! Lote de abate não localizado. Por favor verifique."), this);
        return;
    }
    setLot(lot.value(0).toDateTime().date(), lot.value(1).toInt());
}

void TF_Rastreabilidade::btnRecepcaoClick()
{
    requireCompanyForLookup();
    Edt_Recepcao->setFocus();
    const QVariant v =
        TF_PesquisaGlobal5::instance()->Open(recalllookups::receptionLookupSql(), 1, 3, 3, pgStyle::pgWordSearch,
                                             QString(), recalllookups::companyParams(codigoEmpresa_));
    if (!v.isNull())
        setReception(v.toLongLong());
}

void TF_Rastreabilidade::btnOrdemProducaoClick()
{
    requireCompanyForLookup();
    Edt_OrdemProducao->setFocus();
    const QVariant v =
        TF_PesquisaGlobal5::instance()->Open(recalllookups::productionOrderLookupSql(), 1, 3, 3, pgStyle::pgWordSearch,
                                             QString(), recalllookups::companyParams(codigoEmpresa_));
    if (!v.isNull())
        setProductionOrder(v.toLongLong());
}

recallsql::Request TF_Rastreabilidade::request()
{
    auto refuse = [this](const QString& text, QWidget* focus) {
        ui::warning(text, this);
        if (focus->isEnabled() && focus->isVisible())
            focus->setFocus();
        throw ui::Abort();
    };
    recallsql::Request r;
    r.codigoEmpresa = codigoEmpresa_;
    if (codigoEmpresa_ == 0)
        refuse(QStringLiteral("Atenção! Informe o campo Empresa!"), RG_Origem);
    switch (RG_Origem->itemIndex()) {
    case Lote:
        r.source = recallsql::Source::SlaughterLot;
        r.dataAbate = Edt_DataAbate->date();
        if (!r.dataAbate.isValid())
            refuse(Edt_DataAbate->isBlank() ? QStringLiteral("Atenção! Informe a Data de Abate do Lote!")
                                            : QStringLiteral("Atenção! Data de Abate inválida!"),
                   Edt_DataAbate);
        r.sequencia = int(Edt_Sequencia->value());
        if (r.sequencia <= 0)
            refuse(QStringLiteral("Atenção! Informe a Sequência do Lote de Abate!"), Edt_Sequencia);
        break;
    case Recepcao:
        r.source = recallsql::Source::Reception;
        r.recepcao = qint64(Edt_Recepcao->value());
        if (r.recepcao <= 0)
            refuse(QStringLiteral("Atenção! Informe a Recepção!"), Edt_Recepcao);
        break;
    default:
        r.source = recallsql::Source::ProductionOrder;
        r.tabelaPcp = qint64(Edt_OrdemProducao->value());
        if (r.tabelaPcp <= 0)
            refuse(QStringLiteral("Atenção! Informe a Ordem de Produção!"), Edt_OrdemProducao);
        break;
    }
    return r;
}

void TF_Rastreabilidade::B_LocalizarClick()
{
    search(request(), true);
}

void TF_Rastreabilidade::search(const recallsql::Request& r, bool tellEmpty)
{
    Q_Rastreabilidade.close();
    Grid_Rastreabilidade->clear();
    totals_ = {};
    origin_.reset();
    chkBloquearOrigem->setChecked(false); // a tick holds the origin it was given for, never the next one
    showTotals();
    applyState();
    Q_Rastreabilidade.setSql(recallsql::recallQuery(r.source));
    recallsql::bindRecall(Q_Rastreabilidade, r);
    Grid_Rastreabilidade->load(Q_Rastreabilidade);
    searched_ = r;
    origin_ = recallorigin::resolve(sessionDatabase(), r);
    totals_ = recalltotals::of(*Grid_Rastreabilidade->model());
    showTotals();
    applyState();
    if (tellEmpty && !Grid_Rastreabilidade->hasRows())
        ui::information(QStringLiteral("Nenhuma etiqueta encontrada para a origem informada!"), this);
}

// Timed from the click: the drill's record says how long the user waited for the report. The
// drill runs as long work (busy cursor, "Cancelar"); a cancelled drill shows nothing.
void TF_Rastreabilidade::B_SimularRecolhimentoClick()
{
    const QDateTime started = QDateTime::currentDateTime();
    const recallsql::Request r = request();
    engine::Database& db = sessionDatabase();
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        db.connection(); // connected on the window's thread, as a list's load does
    }
    recalldrill::Report report;
    ui::LongWork work(Grid_Rastreabilidade->progress(), Grid_Rastreabilidade->view(),
                      QStringLiteral("Simulando o recolhimento"), QStringLiteral("%1 etiquetas"),
                      QStringLiteral("aguardando o servidor"));
    work.onCancel([&db] { db.cancelRunning(); });
    try {
        if (!work.run([&](ui::LongWork::Control&) { report = recalldrill::run(db, r, started); }))
            return;
    } catch (const ui::ModuleError& e) {
        ui::warning(e.message(), this);
        return;
    }
    search(r, false);
    TF_SimulacaoRecolhimento dialog(report, this);
    dialog.exec();
}

void TF_Rastreabilidade::B_SimulacoesAnterioresClick()
{
    TF_SimulacoesRecolhimento list(codigoEmpresa_, this);
    list.load();
    list.exec();
}

void TF_Rastreabilidade::showTotals()
{
    fill(Grid_TotalSituacao, totals_.bySituation);
    fill(Grid_TotalCliente, totals_.byClient);
    const bool rows = totals_.all.etiquetas > 0;
    Lbl_Total->setText(rows ? lineText(totals_.all) : QString());
    Lbl_EmEstoque->setText(rows ? lineText(totals_.inStock) : QString());
}

QString TF_Rastreabilidade::documentSuggestion() const
{
    switch (searched_.source) {
    case recallsql::Source::SlaughterLot:
        return QStringLiteral("RECOLHIMENTO LOTE %1-%2")
            .arg(searched_.dataAbate.toString(QStringLiteral("dd/MM/yyyy")))
            .arg(searched_.sequencia);
    case recallsql::Source::Reception:
        return QStringLiteral("RECOLHIMENTO RECEPCAO %1").arg(searched_.recepcao);
    case recallsql::Source::ProductionOrder:
        break;
    }
    return QStringLiteral("RECOLHIMENTO ORDEM %1").arg(searched_.tabelaPcp);
}

// Holding the origin, the record is written even with no box to block: the origin may still give some.
void TF_Rastreabilidade::B_BloquearTodosClick()
{
    const bool holdOrigin = origin_ && chkBloquearOrigem->isChecked();
    if (!Grid_Rastreabilidade->hasRows() && !holdOrigin)
        return;
    const QVector<qint64> ids =
        Grid_Rastreabilidade->hasRows() ? recalltotals::inStockIds(*Grid_Rastreabilidade->model()) : QVector<qint64>();
    if (ids.isEmpty() && !holdOrigin) {
        ui::warning(QStringLiteral("Nenhuma etiqueta da rastreabilidade está em estoque para bloquear."), this);
        return;
    }
    if (!ids.isEmpty() &&
        !ui::confirm(QStringLiteral("Confirma o Bloqueio das %1 etiquetas em estoque da rastreabilidade?\r\n"
                                    "Etiquetas expedidas, consumidas ou já bloqueadas não serão alteradas.")
                         .arg(countText(ids.size())),
                     this))
        return;
    BlockRequest request;
    request.operation = BlockOperation::Block;
    request.codigoEmpresa = codigoEmpresa_;
    request.target = BlockTarget::Labels;
    request.ids = ids;
    request.numeroDocumento = documentSuggestion();
    if (holdOrigin)
        request.origin = origin_;
    if (!TF_BloqueioProducaoDetalhe::run(this, request))
        return;
    blocked_ = true;
    B_LocalizarClick();
}

void TF_Rastreabilidade::B_EtiquetaBloqueioClick()
{
    if (!Grid_Rastreabilidade->hasRows())
        return;
    const ui::GridModel& model = *Grid_Rastreabilidade->model();
    const int column = model.columnOf(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
    QList<qint64> records;
    QSet<qint64> seen;
    for (int row = 0; row < model.listRowCount(); ++row) {
        const qint64 id = model.value(row, column).toLongLong();
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            records << id;
        }
    }
    if (records.isEmpty()) {
        ui::warning(QStringLiteral("Nenhuma etiqueta da rastreabilidade está bloqueada."), this);
        return;
    }
    HoldTag::printRecords(this, records);
}

void TF_Rastreabilidade::B_ConsultaEtiquetaClick()
{
    if (!Grid_Rastreabilidade->hasRows())
        return;
    TF_ConsultaEtiqueta inquiry(this);
    inquiry.AbrirFormModoConsulta(Grid_Rastreabilidade->currentValue(QStringLiteral("NUMERO_CAIXA")).toString());
}

void TF_Rastreabilidade::B_ExportarClick()
{
    if (!Grid_Rastreabilidade->hasRows())
        return;
    ui::ExportarGridExcel(*Grid_Rastreabilidade);
}

QString TF_Rastreabilidade::epcisFileName()
{
    const QString filter = QStringLiteral("EPCIS JSON-LD (*.jsonld)");
    QFileDialog dialog(this, QStringLiteral("Exportar EPCIS"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Our own overwrite question follows; the platform dialog would ask in its own words.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({filter});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString name = dialog.selectedFiles().constFirst();
    if (QFileInfo(name).suffix().compare(QLatin1String("jsonld"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".jsonld");
    if (QFileInfo::exists(name) && !ui::confirm(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), this))
        return {};
    return name;
}

// Written beside the target under a passing name and put in its place only when whole: a failure
// leaves no half file, and a file being replaced stays as it was.
void TF_Rastreabilidade::B_ExportarEpcisClick()
{
    const recallsql::Request r = request();
    const QString fileName = epcisFileName();
    if (fileName.isEmpty())
        return;
    const QFileInfo target(fileName);
    const QString partial = target.dir().filePath(
        QStringLiteral(".%1.%2.parcial").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    auto fail = [&](const QString& why) {
        QFile::remove(partial);
        const QString where = QDir::toNativeSeparators(fileName);
        ui::error(QStringLiteral("Não foi possível gravar o arquivo %1.\r\n%2").arg(where, why), this);
        throw ui::Abort();
    };
    recallepcis::Summary summary;
    {
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(file.errorString());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            summary = recallepcis::writeEpcis(sessionDatabase(), r, file, QDateTime::currentDateTime());
            if (!file.flush())
                throw recallepcis::WriteError(file.errorString().toStdString());
        } catch (const recallepcis::WriteError& e) {
            QApplication::restoreOverrideCursor();
            file.close();
            fail(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            QApplication::restoreOverrideCursor();
            file.close();
            QFile::remove(partial);
            throw;
        }
        QApplication::restoreOverrideCursor();
        file.close();
        if (file.error() != QFileDevice::NoError)
            fail(file.errorString());
    }
    if (summary.boxes == 0) {
        QFile::remove(partial);
        ui::information(QStringLiteral("Nenhuma etiqueta encontrada para a origem informada!"), this);
        return;
    }
    // rename(2) replaces an existing file in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(fileName).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    ui::information(QStringLiteral("Exportação EPCIS concluída: %1 eventos de %2 etiquetas gravados em %3.")
                        .arg(countText(summary.events), countText(summary.boxes), QDir::toNativeSeparators(fileName)),
                    this);
}

// Read before the file is asked for: with nothing shipped there is nothing to save.
void TF_Rastreabilidade::B_ExportarRemessasClick()
{
    const recallsql::Request r = request();
    const QVector<recallconsignments::Consignment> consignments = recallconsignments::read(sessionDatabase(), r);
    if (consignments.isEmpty()) {
        ui::information(QStringLiteral("Nenhuma etiqueta desta origem foi expedida."), this);
        return;
    }
    const QString fileName = ui::EscolherArquivoExportacao(this);
    if (fileName.isEmpty())
        return;
    try {
        recallconsignments::write(consignments, fileName);
    } catch (const ui::ModuleError& e) {
        ui::warning(QStringLiteral("Não foi possível exportar as remessas.\r\n%1").arg(e.message()), this);
        return;
    }
    ui::information(QStringLiteral("Exportação das remessas concluída: %1 notas fiscais.").arg(consignments.size()), this);
}
