/*
 * Builds and runs the blocked-documents tab. It has a filter panel with a block date range, sector
 * and reason code fields and a document-number filter, then a grid of block records read by
 * Qr_Bloqueio_Lote_Entrada, two record buttons and a selection bar. The base class's beforeOpen,
 * afterOpen and afterClose hooks lead to the Qr_ handlers. The first turns the filters into a
 * documentsearch::Request, the second enables the toolbar and buttons from the first row, and the
 * third disables them. Every widget signal runs its handler inside ui::guarded.
 */
#include "DocumentsPage.h"

#include "CodeField.h"
#include "GridColumns.h"
#include "HoldTag.h"
#include "MaskedDateEdit.h"
#include "SelectionBar.h"
#include "TF_BloqueioProducaoDetalheDocumento.h"

#include <BlockCodeCheck.h>
#include <BlockCodes.h>
#include <DataGrid.h>
#include <DocumentSearch.h>
#include <EventGuard.h>
#include <GridSelection.h>
#include <StandardIcon.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

// The tick column comes first. ID_BLOQUEIO_LOTE_ENTRADA and DATA_DESBLOQUEIO are loaded but
// hidden, and the print button and the after-open handler read them. The id, quantity and weight
// columns are the names documentColumns gives for the totals.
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
            column("ORIGEM_BLOQUEADA", "Origem Bloqueada", 200),
            gridcolumns::hidden("DATA_DESBLOQUEIO", false)};
}

} // namespace

DocumentsPage::DocumentsPage(WorkbenchShell& shell, QWidget* parent) : RecordListPage(shell, parent)
{
    setObjectName(QStringLiteral("TbS_DocumentosBloqueados"));
    QWidget* filters = addFilterPanel(QStringLiteral("Pnl_DadosDocumento"));

    // The date filter's parts are kept in named members as well, so the handlers and showOnly
    // reach the box and both edits directly.
    dataBloqueio = addDateFilter(QStringLiteral("Data Bloqueio"),
                                 {QStringLiteral("CkB_DataBloqueio"), QStringLiteral("Label4"),
                                  QStringLiteral("Edt_DataBloqueioInicio"), QStringLiteral("Edt_DataBloqueioFinal")});
    CkB_DataBloqueio = dataBloqueio->box();
    Edt_DataBloqueioInicio = dataBloqueio->from();
    Edt_DataBloqueioFinal = dataBloqueio->to();

    setor = new CodeField(QStringLiteral("Setor Responsável"),
                          {QStringLiteral("edtSetorResponsavel"), QStringLiteral("btnSetorResponsavel"),
                           QStringLiteral("Lbl_SetorResponsavel"), QStringLiteral("lblSetorResponsavel")},
                          QStringLiteral("<Todos>"), filters);
    motivo = new CodeField(QStringLiteral("Motivo Bloqueio"),
                           {QStringLiteral("edtMotivoBloqueio"), QStringLiteral("btnMotivoBloqueio"),
                            QStringLiteral("Lbl_MotivoBloqueio"), QStringLiteral("lblMotivoBloqueio")},
                           QStringLiteral("<Todos>"), filters);
    addCodeFields({setor, motivo});
    edtSetorResponsavel = setor->number();
    Lbl_SetorResponsavel = setor->description();
    edtMotivoBloqueio = motivo->number();
    Lbl_MotivoBloqueio = motivo->description();

    addDocumentFilter({QStringLiteral("CkB_Documentos"), QStringLiteral("Label13"), QStringLiteral("ComboOperador"),
                       QStringLiteral("Edt_Documento")});
    // These members are copied from what addDocumentFilter filled in, so they are set only after
    // that call.
    CkB_Documentos = documentBox_;
    Label13 = documentCaption_;
    ComboOperador = documentMode_;
    Edt_Documento = documentText_;

    Grid_DocumentosBloqueados = addList(Qr_Bloqueio_Lote_Entrada, QStringLiteral("Grid_DocumentosBloqueados"),
                                        columns(), QStringLiteral("Panel10"));
    Grid_DocumentosBloqueados->setFitWidths(true);
    Spb_DetalhesDocumentosBloqueio = addRecordButton(QStringLiteral("Spb_DetalhesDocumentosBloqueio"));
    Spb_ImprimirEtiquetaBloqueio = addRecordButton(QStringLiteral("Spb_ImprimirEtiquetaBloqueio"));
    // The theme's print icon is used when the theme has one, else the style's standard file icon.
    Spb_ImprimirEtiquetaBloqueio->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print"), ui::standardIcon(style(), QStyle::SP_FileIcon)));
    Spb_ImprimirEtiquetaBloqueio->setToolTip(QStringLiteral("Imprimir Etiqueta de Bloqueio"));

    selectionBar =
        addSelectionBar({QStringLiteral("SpeedButton3"), QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton1"),
                         QStringLiteral("SpeedButton4"), QStringLiteral("Lbl_QtdeDocumentoSelecionado"),
                         QStringLiteral("Lbl_PesoDocumentoSelecionado")});
    selectionBar->setObjectName(QStringLiteral("Panel8"));

    // slot turns a body that takes the page into a lambda with no arguments, run under
    // ui::guarded, which every connect below uses.
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { body(this); }); }; };
    connect(dataBloqueio, &DateRangeFilter::clicked, this, slot([](DocumentsPage* p) { p->CkB_DataBloqueioClick(); }));
    connect(CkB_Documentos, &QCheckBox::clicked, this, slot([](DocumentsPage* p) { p->CkB_DocumentosClick(); }));
    connect(setor, &CodeField::exited, this, slot([](DocumentsPage* p) { p->edtSetorResponsavelExit(); }));
    connect(setor->button(), &QToolButton::clicked, this,
            slot([](DocumentsPage* p) { p->btnSetorResponsavelClick(); }));
    connect(motivo, &CodeField::exited, this, slot([](DocumentsPage* p) { p->edtMotivoBloqueioExit(); }));
    connect(motivo->button(), &QToolButton::clicked, this, slot([](DocumentsPage* p) { p->btnMotivoBloqueioClick(); }));
    // Bar modes go to MarcarDocumentos and the export button goes to SpeedButton4Click.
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
    // The company is required before any filter is read.
    requireEmpresa();
    documentsearch::Request r;
    r.dataBloqueio = checkedDates();
    r.empresa = shell_.codigoEmpresa();
    r.setor = setor->value();
    r.motivo = motivo->value();
    r.operacao = checkedDocumentMode();
    r.numeroDocumento = Edt_Documento->text();
    r.ativaBloqueioDevolucao = shell_.ativaBloqueioDevolucao();
    // The filters are read when the query opens, so an edit made after a search counts only on the
    // next one.
    documentsearch::prepare(Qr_Bloqueio_Lote_Entrada, r);
}

// Read from the first row only: the buttons do not follow the current row.
void DocumentsPage::Qr_Bloqueio_Lote_EntradaAfterOpen()
{
    const bool rows = Grid_DocumentosBloqueados->hasRows();
    ToolbarState s;
    s.consultaEtiqueta = false;
    // Block is offered when the first row has a release date, release when it has a block date.
    // Both stay off with no rows.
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
    // Passes a default-constructed ToolbarState.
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
    // No check while the shell reports it is refocusing.
    if (shell_.refocusing())
        return;
    // The list holds blocks: a release reason would match none of them.
    const blockcodes::CheckedCode checked =
        blockcodes::check({.kind = kind, .wording = blockcodes::Wording::NamedForBlock}, field->value());
    // Nothing typed: the field shows its empty caption and nothing is looked up.
    if (!checked.given) {
        field->showEmpty();
        return;
    }
    // A refusal is shown, and the description is still set from checked.row afterwards.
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
    // Focus moves to the edit before the lookup. A null result, with nothing chosen, leaves the
    // field as it was.
    const QVariant v =
        TF_PesquisaGlobal5::instance()->Open(blockcodes::sectorLookupSql(), 1, 2, 3, pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        setor->setValue(v.toLongLong(), true);
}

void DocumentsPage::btnMotivoBloqueioClick()
{
    edtMotivoBloqueio->setFocus();
    // The lookup lists only reasons of type "B", the same restriction checkCode keeps on exit.
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(blockcodes::reasonLookupSql(QStringLiteral("B")), 1, 2, 3,
                                                            pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        motivo->setValue(v.toLongLong(), true);
}

void DocumentsPage::clearFilters()
{
    // Each box is unchecked and its handler then run by hand, because setChecked does not emit
    // clicked.
    CkB_DataBloqueio->setChecked(false);
    CkB_DataBloqueioClick();
    CkB_Documentos->setChecked(false);
    CkB_DocumentosClick();
    setor->setValue(0, true);
    motivo->setValue(0, true);
    // The list closes, so rows found under the old filters do not stay shown.
    closeList();
}

void DocumentsPage::showOnly(const documentsearch::Request& filter)
{
    // Everything is cleared first, so only the filter's block days, sector and reason end up set.
    // Its document filter is not applied.
    clearFilters();
    if (filter.dataBloqueio.on) {
        CkB_DataBloqueio->setChecked(true);
        // switchTo gets the first day, and the last day is set afterwards on the final edit.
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
    // 0 ticks, 1 unticks and any other mode inverts, on the shown rows.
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
    // The ticked records' ids are copied into a QList for printRecords.
    for (qint64 id : tickedIds())
        records << id;
    // With nothing ticked, the record under the cursor is printed instead.
    if (records.isEmpty())
        records << Grid_DocumentosBloqueados->currentValue(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).toLongLong();
    HoldTag::printRecords(this, records);
}

void DocumentsPage::Spb_DetalhesDocumentosBloqueioClick()
{
    openCurrentRecord(&TF_BloqueioProducaoDetalheDocumento::openForRecord);
}
