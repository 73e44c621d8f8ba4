#include "DocumentsPage.h"

#include "CodeField.h"
#include "DateRangeFilter.h"
#include "GridColumns.h"
#include "MaskedDateEdit.h"
#include "HoldTag.h"
#include "SelectionBar.h"
#include "TF_BloqueioProducaoDetalheDocumento.h"
#include "WorkbenchWidgets.h"

#include <BlockCodeCheck.h>
#include <BlockCodes.h>
#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <DocumentSearch.h>
#include <EventGuard.h>
#include <GridSelection.h>
#include <Messages.h>
#include <StandardIcon.h>
#include <TF_PesquisaGlobal5.h>
#include <TF_Single_Form5.h>
#include <TNumEdit.h>
#include <TypedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QVector<ui::GridColumn> columns()
{
    using gridcolumns::column;
    ui::GridColumn observacao = column("OBSERVACAO", "Observação", 230);
    observacao.memoPopup = QSize(300, 190);
    return {gridcolumns::tick(),
            gridcolumns::hidden("ID_BLOQUEIO_LOTE_ENTRADA", false),
            column("CODIGO_SETOR", "Setor", 60),
            column("DESCRICAO_SETOR", "Descrição Setor", 190),
            column("CODIGO_MOTIVO_BLOQUEIO", "Motivo", 60),
            column("DESCRICAO_MOTIVO", "Descrição Motivo", 190),
            column("NUMERO_DOCUMENTO", "Documento", 150),
            column("QTDE_ETIQUETAS", "Quantidade Etiquetas", 150, ",0"),
            column("PESO_ETIQUETAS", "Peso Etiquetas", 120, ",0.000"),
            column("DATA_BLOQUEIO", "Data", 130),
            column("USUARIO_BLOQUEIO", "Usuário", 110),
            observacao,
            gridcolumns::hidden("DATA_DESBLOQUEIO", false)};
}

} // namespace

DocumentsPage::DocumentsPage(WorkbenchShell& shell, QWidget* parent) : RecordListPage(shell, parent)
{
    setObjectName(QStringLiteral("TbS_DocumentosBloqueados"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("Pnl_DadosDocumento"));
    auto* g = new QVBoxLayout(filters);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);

    dataBloqueio = addDateFilter(QStringLiteral("Data Bloqueio"),
                                 {QStringLiteral("CkB_DataBloqueio"), QStringLiteral("Label4"),
                                  QStringLiteral("Edt_DataBloqueioInicio"), QStringLiteral("Edt_DataBloqueioFinal")},
                                 filters);
    CkB_DataBloqueio = dataBloqueio->box();
    Edt_DataBloqueioInicio = dataBloqueio->from();
    Edt_DataBloqueioFinal = dataBloqueio->to();
    auto* dates = new QHBoxLayout;
    dates->addWidget(dataBloqueio);
    dates->addStretch(1);
    g->addLayout(dates);

    setor = new CodeField(QStringLiteral("Setor Responsável"),
                          {QStringLiteral("edtSetorResponsavel"), QStringLiteral("btnSetorResponsavel"),
                           QStringLiteral("Lbl_SetorResponsavel"), QStringLiteral("lblSetorResponsavel")},
                          QStringLiteral("<Todos>"), filters);
    motivo = new CodeField(QStringLiteral("Motivo Bloqueio"),
                           {QStringLiteral("edtMotivoBloqueio"), QStringLiteral("btnMotivoBloqueio"),
                            QStringLiteral("Lbl_MotivoBloqueio"), QStringLiteral("lblMotivoBloqueio")},
                           QStringLiteral("<Todos>"), filters);
    for (CodeField* f : {setor, motivo}) {
        f->setCaptionWidth(kCaptionWidth);
        f->description()->setMinimumWidth(320);
        auto* row = new QHBoxLayout;
        row->addWidget(f);
        row->addStretch(1);
        g->addLayout(row);
    }
    edtSetorResponsavel = setor->number();
    Lbl_SetorResponsavel = setor->description();
    edtMotivoBloqueio = motivo->number();
    Lbl_MotivoBloqueio = motivo->description();

    g->addLayout(addDocumentFilter({QStringLiteral("CkB_Documentos"), QStringLiteral("Label13"),
                                    QStringLiteral("ComboOperador"), QStringLiteral("Edt_Documento")},
                                   filters));
    CkB_Documentos = documentBox_;
    Label13 = documentCaption_;
    ComboOperador = documentMode_;
    Edt_Documento = documentText_;
    v->addWidget(filters);

    auto* gridRow = new QHBoxLayout;
    Grid_DocumentosBloqueados = new ui::DataGrid(this);
    Grid_DocumentosBloqueados->setObjectName(QStringLiteral("Grid_DocumentosBloqueados"));
    Grid_DocumentosBloqueados->setFitWidths(true);
    gridRow->addWidget(Grid_DocumentosBloqueados, 1);
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel10"));
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(2, 0, 2, 0);
    Spb_DetalhesDocumentosBloqueio = wb::detailsButton(QStringLiteral("Spb_DetalhesDocumentosBloqueio"), right);
    rv->addWidget(Spb_DetalhesDocumentosBloqueio);
    Spb_ImprimirEtiquetaBloqueio = wb::detailsButton(QStringLiteral("Spb_ImprimirEtiquetaBloqueio"), right);
    Spb_ImprimirEtiquetaBloqueio->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print"), ui::standardIcon(style(), QStyle::SP_FileIcon)));
    Spb_ImprimirEtiquetaBloqueio->setToolTip(QStringLiteral("Imprimir Etiqueta de Bloqueio"));
    rv->addWidget(Spb_ImprimirEtiquetaBloqueio);
    rv->addStretch(1);
    gridRow->addWidget(right);
    v->addLayout(gridRow, 1);

    selectionBar = new SelectionBar(
        {QStringLiteral("SpeedButton3"), QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton1"),
         QStringLiteral("SpeedButton4"), QStringLiteral("Lbl_QtdeDocumentoSelecionado"),
         QStringLiteral("Lbl_PesoDocumentoSelecionado")},
        QStringLiteral("Quantidade Etiquetas Selecionadas"), this);
    selectionBar->setObjectName(QStringLiteral("Panel8"));
    v->addWidget(selectionBar);
    setUpList(Qr_Bloqueio_Lote_Entrada, Grid_DocumentosBloqueados, columns(), selectionBar);

    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { body(this); }); }; };
    connect(dataBloqueio, &DateRangeFilter::clicked, this, slot([](DocumentsPage* p) { p->CkB_DataBloqueioClick(); }));
    connect(CkB_Documentos, &QCheckBox::clicked, this, slot([](DocumentsPage* p) { p->CkB_DocumentosClick(); }));
    connect(setor, &CodeField::exited, this, slot([](DocumentsPage* p) { p->edtSetorResponsavelExit(); }));
    connect(setor->button(), &QToolButton::clicked, this,
            slot([](DocumentsPage* p) { p->btnSetorResponsavelClick(); }));
    connect(motivo, &CodeField::exited, this, slot([](DocumentsPage* p) { p->edtMotivoBloqueioExit(); }));
    connect(motivo->button(), &QToolButton::clicked, this,
            slot([](DocumentsPage* p) { p->btnMotivoBloqueioClick(); }));
    connectSelectionBar([this](int modo) { MarcarDocumentos(modo); }, [this] { SpeedButton4Click(); });
    connect(Spb_DetalhesDocumentosBloqueio, &QToolButton::clicked, this,
            slot([](DocumentsPage* p) { p->Spb_DetalhesDocumentosBloqueioClick(); }));
    connect(Spb_ImprimirEtiquetaBloqueio, &QToolButton::clicked, this,
            slot([](DocumentsPage* p) { p->Spb_ImprimirEtiquetaBloqueioClick(); }));
}

// ---------------------------------------------------------------------------------------------
// Search

void DocumentsPage::Qr_Bloqueio_Lote_EntradaBeforeOpen()
{
    requireEmpresa();
    documentsearch::Request r;
    r.dataBloqueio = checkedDates();
    r.empresa = shell_.codigoEmpresa();
    r.setor = setor->value();
    r.motivo = motivo->value();
    r.operacao = checkedDocumentMode();
    r.numeroDocumento = Edt_Documento->text();
    r.ativaBloqueioDevolucao = shell_.ativaBloqueioDevolucao();
    documentsearch::prepare(Qr_Bloqueio_Lote_Entrada, r);
}

// Read from the first row only: the buttons do not follow the current row.
void DocumentsPage::Qr_Bloqueio_Lote_EntradaAfterOpen()
{
    const bool rows = Grid_DocumentosBloqueados->hasRows();
    ToolbarState s;
    s.consultaEtiqueta = false;
    s.bloquear = rows && !Grid_DocumentosBloqueados->currentValue(QStringLiteral("DATA_DESBLOQUEIO")).isNull();
    s.desbloquear = rows && !Grid_DocumentosBloqueados->currentValue(QStringLiteral("DATA_BLOQUEIO")).isNull();
    Spb_DetalhesDocumentosBloqueio->setEnabled(rows);
    Spb_ImprimirEtiquetaBloqueio->setEnabled(rows);
    setToolbarState(s);
}

void DocumentsPage::Qr_Bloqueio_Lote_EntradaAfterClose()
{
    Spb_DetalhesDocumentosBloqueio->setEnabled(false);
    Spb_ImprimirEtiquetaBloqueio->setEnabled(false);
    setToolbarState({});
}

// ---------------------------------------------------------------------------------------------
// Filters

void DocumentsPage::CkB_DataBloqueioClick()
{
    switchDates();
}

void DocumentsPage::CkB_DocumentosClick()
{
    switchDocumentFilter();
}

void DocumentsPage::Edt_DocumentoExit()
{
    searchIfDocumentTyped();
}

void DocumentsPage::checkCode(CodeField* field, blockcodes::CodeKind kind)
{
    if (shell_.refocusing())
        return;
    // The list holds blocks: a release reason would match none of them.
    const blockcodes::CheckedCode checked =
        blockcodes::check({.kind = kind, .wording = blockcodes::Wording::NamedForBlock}, field->value());
    if (!checked.given) {
        field->showEmpty();
        return;
    }
    if (!checked.refusal.isEmpty())
        refuseField(field, checked.refusal);
    field->description()->setText(checked.row.descricao);
}

void DocumentsPage::edtSetorResponsavelExit()
{
    checkCode(setor, blockcodes::CodeKind::Sector);
}

void DocumentsPage::edtMotivoBloqueioExit()
{
    checkCode(motivo, blockcodes::CodeKind::Reason);
}

void DocumentsPage::btnSetorResponsavelClick()
{
    edtSetorResponsavel->setFocus();
    const QVariant v =
        TF_PesquisaGlobal5::instance()->Open(blockcodes::sectorLookupSql(), 1, 2, 3, pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        setor->setValue(v.toLongLong(), true);
}

void DocumentsPage::btnMotivoBloqueioClick()
{
    edtMotivoBloqueio->setFocus();
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(blockcodes::reasonLookupSql(QStringLiteral("B")), 1, 2, 3,
                                                            pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        motivo->setValue(v.toLongLong(), true);
}

void DocumentsPage::clearFilters()
{
    CkB_DataBloqueio->setChecked(false);
    CkB_DataBloqueioClick();
    CkB_Documentos->setChecked(false);
    CkB_DocumentosClick();
    setor->setValue(0, true);
    motivo->setValue(0, true);
    closeList();
}

void DocumentsPage::showOnly(const documentsearch::Request& filter)
{
    clearFilters();
    if (filter.dataBloqueio.on) {
        CkB_DataBloqueio->setChecked(true);
        dataBloqueio->switchTo(true, filter.dataBloqueio.first);
        Edt_DataBloqueioFinal->setDate(filter.dataBloqueio.last);
    }
    setor->setValue(filter.setor, true);
    motivo->setValue(filter.motivo, true);
}

// ---------------------------------------------------------------------------------------------
// Selection, export, details

void DocumentsPage::MarcarDocumentos(int modo)
{
    markShown(selection::recordBarMark(modo));
}

void DocumentsPage::SpeedButton4Click()
{
    exportGrid();
}

void DocumentsPage::Spb_ImprimirEtiquetaBloqueioClick()
{
    if (!Grid_DocumentosBloqueados->hasRows())
        return;
    QList<qint64> records;
    for (qint64 id : tickedIds())
        records << id;
    if (records.isEmpty())
        records << Grid_DocumentosBloqueados->currentValue(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).toLongLong();
    HoldTag::printRecords(this, records);
}

void DocumentsPage::Spb_DetalhesDocumentosBloqueioClick()
{
    openCurrentRecord(&TF_BloqueioProducaoDetalheDocumento::openForRecord);
}
