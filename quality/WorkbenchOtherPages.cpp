/*
 * Builds the documents and returns tabs in code: filter panel, grid with a details button, and a
 * selection bar with totals, each laid out inside the page widget it is given. The check boxes and
 * code fields are connected to handlers that enable, clear or fill their inputs and then emit
 * documentsListInvalidated or returnsListInvalidated, so the owner can drop a list that no longer
 * matches its filters. The object is parented to the window, and the workbench uses clearFilters
 * and closeLists to reset both pages together with its own label filters. The date switches take
 * today from today_ when it is set, otherwise from the local clock.
 */
#include "WorkbenchOtherPages.h"

#include "MaskedDateEdit.h"
#include "RadioGroup.h"
#include "WorkbenchWidgets.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <TNumEdit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Order of the document-number modes. Index 0, "Contendo", is chosen when a document switch is
// ticked; index -1 means no mode.
const QStringList documentModes{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                QStringLiteral("=")};

QComboBox* modeCombo(const QString& name, QWidget* parent)
{
    // Starts with no item selected and disabled until its switch is ticked.
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(documentModes);
    c->setCurrentIndex(-1);
    c->setEnabled(false);
    return c;
}

QWidget* rightPanel(const QString& panelName, QToolButton* details, QWidget* parent)
{
    // Column to the right of a grid holding its details button at the top, with a stretch below.
    auto* panel = new QWidget(parent);
    panel->setObjectName(panelName);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(2, 0, 2, 0);
    v->addWidget(details);
    v->addStretch(1);
    return panel;
}

QToolButton* detailsButton(const QString& name, QWidget* parent)
{
    // Icon-only 28x28 button, disabled until enabled elsewhere.
    auto* b = wb::barButton(name, QStringLiteral("Detalhes do Bloqueio"), QStringLiteral("dialog-information"), parent);
    b->setText(QString());
    b->setFixedSize(28, 28);
    b->setEnabled(false);
    return b;
}

} // namespace

WorkbenchOtherPages::WorkbenchOtherPages(QWidget* documentsPage, QWidget* returnsPage, QWidget* window)
    : QObject(window)
{
    buildDocuments(documentsPage);
    buildReturns(returnsPage);
}

void WorkbenchOtherPages::buildDocuments(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    auto* filters = new QWidget(page);
    filters->setObjectName(QStringLiteral("Pnl_DadosDocumento"));
    auto* g = new QGridLayout(filters);
    g->setContentsMargins(0, 0, 0, 0);

    CkB_DataBloqueio = new QCheckBox(filters);
    CkB_DataBloqueio->setObjectName(QStringLiteral("CkB_DataBloqueio"));
    Label4 = wb::caption(QStringLiteral("Data Bloqueio"), filters, QStringLiteral("Label4"));
    Edt_DataBloqueioInicio = new MaskedDateEdit(QStringLiteral("Edt_DataBloqueioInicio"), filters);
    Edt_DataBloqueioFinal = new MaskedDateEdit(QStringLiteral("Edt_DataBloqueioFinal"), filters);
    // The date ends stay disabled until CkB_DataBloqueio is ticked.
    Edt_DataBloqueioInicio->setEnabled(false);
    Edt_DataBloqueioFinal->setEnabled(false);
    auto* dates = new QHBoxLayout;
    dates->addWidget(CkB_DataBloqueio);
    dates->addWidget(Label4);
    dates->addWidget(Edt_DataBloqueioInicio);
    dates->addWidget(wb::caption(QStringLiteral("a"), filters));
    dates->addWidget(Edt_DataBloqueioFinal);
    dates->addStretch(1);
    // Row 0 spans four columns. Column 4 is set to stretch below, so the filter columns keep their
    // natural widths on the left.
    g->addLayout(dates, 0, 0, 1, 4);

    g->addWidget(wb::caption(QStringLiteral("Setor Responsável"), filters, QStringLiteral("lblSetorResponsavel")), 1,
                 0);
    edtSetorResponsavel = wb::codeEdit(QStringLiteral("edtSetorResponsavel"), filters);
    btnSetorResponsavel = wb::lookupButton(QStringLiteral("btnSetorResponsavel"), filters);
    Lbl_SetorResponsavel =
        wb::descriptionLabel(QStringLiteral("Lbl_SetorResponsavel"), QStringLiteral("<Todos>"), filters);
    g->addWidget(edtSetorResponsavel, 1, 1);
    g->addWidget(btnSetorResponsavel, 1, 2);
    g->addWidget(Lbl_SetorResponsavel, 1, 3);

    g->addWidget(wb::caption(QStringLiteral("Motivo Bloqueio"), filters, QStringLiteral("lblMotivoBloqueio")), 2, 0);
    edtMotivoBloqueio = wb::codeEdit(QStringLiteral("edtMotivoBloqueio"), filters);
    btnMotivoBloqueio = wb::lookupButton(QStringLiteral("btnMotivoBloqueio"), filters);
    Lbl_MotivoBloqueio = wb::descriptionLabel(QStringLiteral("Lbl_MotivoBloqueio"), QStringLiteral("<Todos>"), filters);
    g->addWidget(edtMotivoBloqueio, 2, 1);
    g->addWidget(btnMotivoBloqueio, 2, 2);
    g->addWidget(Lbl_MotivoBloqueio, 2, 3);

    CkB_Documentos = new QCheckBox(filters);
    CkB_Documentos->setObjectName(QStringLiteral("CkB_Documentos"));
    Label13 = wb::caption(QStringLiteral("Número Documento"), filters, QStringLiteral("Label13"));
    ComboOperador = modeCombo(QStringLiteral("ComboOperador"), filters);
    Edt_Documento = new QLineEdit(filters);
    Edt_Documento->setObjectName(QStringLiteral("Edt_Documento"));
    Edt_Documento->setEnabled(false);
    auto* doc = new QHBoxLayout;
    doc->addWidget(CkB_Documentos);
    doc->addWidget(Label13);
    doc->addWidget(ComboOperador);
    doc->addWidget(Edt_Documento, 1);
    g->addLayout(doc, 3, 0, 1, 4);
    g->setColumnStretch(4, 1);
    v->addWidget(filters);

    auto* gridRow = new QHBoxLayout;
    Grid_DocumentosBloqueados = new ui::DataGrid(page);
    Grid_DocumentosBloqueados->setObjectName(QStringLiteral("Grid_DocumentosBloqueados"));
    gridRow->addWidget(Grid_DocumentosBloqueados, 1);
    Spb_DetalhesDocumentosBloqueio = detailsButton(QStringLiteral("Spb_DetalhesDocumentosBloqueio"), page);
    gridRow->addWidget(rightPanel(QStringLiteral("Panel10"), Spb_DetalhesDocumentosBloqueio, page));
    v->addLayout(gridRow, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton3"), QStringLiteral("Selecionar Todos"),
                                 QStringLiteral("edit-select-all"), page));
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton2"), QStringLiteral("Desmarcar Todos"),
                                 QStringLiteral("edit-clear"), page));
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton1"), QStringLiteral("Inverter Seleção"),
                                 QStringLiteral("view-refresh"), page));
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton4"), QStringLiteral("Exportar para Excel"),
                                 QStringLiteral("document-save"), page));
    wb::totalsPanel(bar, QStringLiteral("Quantidade Etiquetas Selecionadas"),
                    QStringLiteral("Lbl_QtdeDocumentoSelecionado"), QStringLiteral("Lbl_PesoDocumentoSelecionado"),
                    page, &Lbl_QtdeDocumentoSelecionado, &Lbl_PesoDocumentoSelecionado);
    v->addLayout(bar);

    wb::clickThrough(Label4, CkB_DataBloqueio);
    wb::clickThrough(Label13, CkB_Documentos);
    // clicked fires only on user clicks or click(), not on setChecked, which is why clearFilters
    // calls each handler itself.
    connect(CkB_DataBloqueio, &QCheckBox::clicked, this, [this] { ui::guarded([this] { CkB_DataBloqueioClick(); }); });
    connect(CkB_Documentos, &QCheckBox::clicked, this, [this] { ui::guarded([this] { CkB_DocumentosClick(); }); });
    connect(edtSetorResponsavel, &TNumEdit::exited, this,
            [this] { ui::guarded([this] { edtSetorResponsavelExit(); }); });
    connect(edtMotivoBloqueio, &TNumEdit::exited, this, [this] { ui::guarded([this] { edtMotivoBloqueioExit(); }); });
}

void WorkbenchOtherPages::buildReturns(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    auto* filters = new QWidget(page);
    filters->setObjectName(QStringLiteral("Pnl_DadosDevolucao"));
    auto* g = new QGridLayout(filters);
    g->setContentsMargins(0, 0, 0, 0);

    // Three situations; clearFilters sets it back to the first, "Pendente de Análise".
    RdG_SituacaoDevolucao = new RadioGroup(
        QStringLiteral("RdG_SituacaoDevolucao"), QStringLiteral("Situação"),
        {QStringLiteral("Pendente de Análise"), QStringLiteral("Analisado"), QStringLiteral("Todos")}, 3, filters);
    g->addWidget(RdG_SituacaoDevolucao, 0, 0, 1, 4);

    CkB_Periodo = new QCheckBox(filters);
    CkB_Periodo->setObjectName(QStringLiteral("CkB_Periodo"));
    Label10 = wb::caption(QStringLiteral("Período"), filters, QStringLiteral("Label10"));
    Edt_PeriodoInicio = new MaskedDateEdit(QStringLiteral("Edt_PeriodoInicio"), filters);
    Edt_PeriodoFinal = new MaskedDateEdit(QStringLiteral("Edt_PeriodoFinal"), filters);
    Edt_PeriodoInicio->setEnabled(false);
    Edt_PeriodoFinal->setEnabled(false);
    auto* dates = new QHBoxLayout;
    dates->addWidget(CkB_Periodo);
    dates->addWidget(Label10);
    dates->addWidget(Edt_PeriodoInicio);
    dates->addWidget(wb::caption(QStringLiteral("a"), filters));
    dates->addWidget(Edt_PeriodoFinal);
    dates->addStretch(1);
    g->addLayout(dates, 1, 0, 1, 4);

    g->addWidget(wb::caption(QStringLiteral("Pedido"), filters, QStringLiteral("Label11")), 2, 0);
    Edt_Pedido = wb::codeEdit(QStringLiteral("Edt_Pedido"), filters);
    SpB_PedidoDevolucao = wb::lookupButton(QStringLiteral("SpB_PedidoDevolucao"), filters);
    Lbl_DescricaoPedido =
        wb::descriptionLabel(QStringLiteral("Lbl_DescricaoPedido"), QStringLiteral("<Todos>"), filters);
    g->addWidget(Edt_Pedido, 2, 1);
    g->addWidget(SpB_PedidoDevolucao, 2, 2);
    g->addWidget(Lbl_DescricaoPedido, 2, 3);

    g->addWidget(wb::caption(QStringLiteral("B.O."), filters, QStringLiteral("Label12")), 3, 0);
    Edt_BO = wb::codeEdit(QStringLiteral("Edt_BO"), filters);
    SpB_BODevolucao = wb::lookupButton(QStringLiteral("SpB_BODevolucao"), filters);
    Lbl_DescricaoBO = wb::descriptionLabel(QStringLiteral("Lbl_DescricaoBO"), QStringLiteral("<Todos>"), filters);
    g->addWidget(Edt_BO, 3, 1);
    g->addWidget(SpB_BODevolucao, 3, 2);
    g->addWidget(Lbl_DescricaoBO, 3, 3);

    CkB_DocumentoDevolucao = new QCheckBox(filters);
    CkB_DocumentoDevolucao->setObjectName(QStringLiteral("CkB_DocumentoDevolucao"));
    Label16 = wb::caption(QStringLiteral("Número Documento"), filters, QStringLiteral("Label16"));
    ComboOperadorDevolucao = modeCombo(QStringLiteral("ComboOperadorDevolucao"), filters);
    Edt_DocumentoDevolucao = new QLineEdit(filters);
    Edt_DocumentoDevolucao->setObjectName(QStringLiteral("Edt_DocumentoDevolucao"));
    Edt_DocumentoDevolucao->setEnabled(false);
    // Uppercases the document number while keeping the cursor where it was. textEdited is not
    // emitted by setText, so the correction does not trigger itself again.
    connect(Edt_DocumentoDevolucao, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = Edt_DocumentoDevolucao->cursorPosition();
            Edt_DocumentoDevolucao->setText(t.toUpper());
            Edt_DocumentoDevolucao->setCursorPosition(at);
        }
    });
    auto* doc = new QHBoxLayout;
    doc->addWidget(CkB_DocumentoDevolucao);
    doc->addWidget(Label16);
    doc->addWidget(ComboOperadorDevolucao);
    doc->addWidget(Edt_DocumentoDevolucao, 1);
    g->addLayout(doc, 4, 0, 1, 4);
    g->setColumnStretch(4, 1);
    v->addWidget(filters);

    auto* gridRow = new QHBoxLayout;
    Grid_Devolucao = new ui::DataGrid(page);
    Grid_Devolucao->setObjectName(QStringLiteral("Grid_Devolucao"));
    gridRow->addWidget(Grid_Devolucao, 1);
    Spb_DetalhesDevolucaoBloqueio = detailsButton(QStringLiteral("Spb_DetalhesDevolucaoBloqueio"), page);
    gridRow->addWidget(rightPanel(QStringLiteral("Panel12"), Spb_DetalhesDevolucaoBloqueio, page));
    v->addLayout(gridRow, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton7"), QStringLiteral("Selecionar Todos"),
                                 QStringLiteral("edit-select-all"), page));
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton8"), QStringLiteral("Desmarcar Todos"),
                                 QStringLiteral("edit-clear"), page));
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton9"), QStringLiteral("Inverter Seleção"),
                                 QStringLiteral("view-refresh"), page));
    bar->addWidget(wb::barButton(QStringLiteral("SpeedButton10"), QStringLiteral("Exportar para Excel"),
                                 QStringLiteral("document-save"), page));
    wb::totalsPanel(bar, QStringLiteral("Quantidade Etiquetas Selecionadas"),
                    QStringLiteral("Lbl_QtdeDevolucaoSelecionado"), QStringLiteral("Lbl_PesoDevolucaoSelecionado"),
                    page, &Lbl_QtdeDevolucaoSelecionado, &Lbl_PesoDevolucaoSelecionado);
    v->addLayout(bar);

    wb::clickThrough(Label10, CkB_Periodo);
    wb::clickThrough(Label16, CkB_DocumentoDevolucao);
    connect(CkB_Periodo, &QCheckBox::clicked, this, [this] { ui::guarded([this] { CkB_PeriodoClick(); }); });
    connect(CkB_DocumentoDevolucao, &QCheckBox::clicked, this,
            [this] { ui::guarded([this] { CkB_DocumentoDevolucaoClick(); }); });
    connect(Edt_Pedido, &TNumEdit::exited, this, [this] { ui::guarded([this] { Edt_PedidoExit(); }); });
    connect(Edt_BO, &TNumEdit::exited, this, [this] { ui::guarded([this] { Edt_BOExit(); }); });
}

void WorkbenchOtherPages::switchDates(QCheckBox* box, MaskedDateEdit* from, MaskedDateEdit* to)
{
    if (box->isChecked()) {
        // Ticking fills both ends with the same day, from today_ when set and from the local clock
        // otherwise.
        const QDate today = today_ ? today_() : QDate::currentDate();
        from->setDate(today);
        to->setDate(today);
        from->setEnabled(true);
        to->setEnabled(true);
        if (from->isVisible())
            from->setFocus();
    } else {
        // Unticking clears and disables both ends, so a hidden range cannot filter.
        from->clear();
        to->clear();
        from->setEnabled(false);
        to->setEnabled(false);
    }
    wb::colourByState(from);
    wb::colourByState(to);
}

void WorkbenchOtherPages::switchDocument(QCheckBox* box, QComboBox* combo, QLineEdit* edit)
{
    // The text is cleared on every switch. The mode goes to its first item when ticked and to none
    // (-1) when unticked.
    edit->clear();
    combo->setEnabled(box->isChecked());
    edit->setEnabled(box->isChecked());
    combo->setCurrentIndex(box->isChecked() ? 0 : -1);
    wb::colourByState(combo);
    wb::colourByState(edit);
}

void WorkbenchOtherPages::CkB_DataBloqueioClick()
{
    // The inputs are switched before the signal, so a listener sees the new state.
    switchDates(CkB_DataBloqueio, Edt_DataBloqueioInicio, Edt_DataBloqueioFinal);
    emit documentsListInvalidated();
}

void WorkbenchOtherPages::CkB_DocumentosClick()
{
    switchDocument(CkB_Documentos, ComboOperador, Edt_Documento);
    emit documentsListInvalidated();
}

void WorkbenchOtherPages::CkB_PeriodoClick()
{
    switchDates(CkB_Periodo, Edt_PeriodoInicio, Edt_PeriodoFinal);
    emit returnsListInvalidated();
}

void WorkbenchOtherPages::CkB_DocumentoDevolucaoClick()
{
    switchDocument(CkB_DocumentoDevolucao, ComboOperadorDevolucao, Edt_DocumentoDevolucao);
    emit returnsListInvalidated();
}

// The pages' own checks of a typed code arrive with their searches; an empty field does not filter.
void WorkbenchOtherPages::edtSetorResponsavelExit()
{
    if (edtSetorResponsavel->value() == 0)
        Lbl_SetorResponsavel->setText(QStringLiteral("<Todos>"));
}

void WorkbenchOtherPages::edtMotivoBloqueioExit()
{
    if (edtMotivoBloqueio->value() == 0)
        Lbl_MotivoBloqueio->setText(QStringLiteral("<Todos>"));
}

void WorkbenchOtherPages::Edt_PedidoExit()
{
    if (Edt_Pedido->value() == 0)
        Lbl_DescricaoPedido->setText(QStringLiteral("<Todos>"));
}

void WorkbenchOtherPages::Edt_BOExit()
{
    if (Edt_BO->value() == 0)
        Lbl_DescricaoBO->setText(QStringLiteral("<Todos>"));
}

void WorkbenchOtherPages::clearFilters()
{
    // Every switch is unticked and its handler called. Each of these four handler calls emits its
    // page's invalidation signal, so both signals fire twice during a reset.
    CkB_DataBloqueio->setChecked(false);
    CkB_DataBloqueioClick();
    CkB_Documentos->setChecked(false);
    CkB_DocumentosClick();
    edtSetorResponsavel->clear();
    edtSetorResponsavelExit();
    edtMotivoBloqueio->clear();
    edtMotivoBloqueioExit();

    RdG_SituacaoDevolucao->setItemIndex(0);
    CkB_Periodo->setChecked(false);
    CkB_PeriodoClick();
    CkB_DocumentoDevolucao->setChecked(false);
    CkB_DocumentoDevolucaoClick();
    Edt_Pedido->clear();
    Edt_PedidoExit();
    Edt_BO->clear();
    Edt_BOExit();
}

void WorkbenchOtherPages::closeLists()
{
    // Empties both grids, shows zero totals in the comma-decimal format, and disables both details
    // buttons.
    Grid_DocumentosBloqueados->clear();
    Grid_Devolucao->clear();
    Lbl_QtdeDocumentoSelecionado->setText(QStringLiteral("0,00"));
    Lbl_PesoDocumentoSelecionado->setText(QStringLiteral("0,000"));
    Lbl_QtdeDevolucaoSelecionado->setText(QStringLiteral("0,00"));
    Lbl_PesoDevolucaoSelecionado->setText(QStringLiteral("0,000"));
    Spb_DetalhesDocumentosBloqueio->setEnabled(false);
    Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
}

void WorkbenchOtherPages::colourInputs()
{
    // Recolours the eight inputs whose enabled state the switches change.
    for (QWidget* w : {static_cast<QWidget*>(Edt_DataBloqueioInicio), static_cast<QWidget*>(Edt_DataBloqueioFinal),
                       static_cast<QWidget*>(ComboOperador), static_cast<QWidget*>(Edt_Documento),
                       static_cast<QWidget*>(Edt_PeriodoInicio), static_cast<QWidget*>(Edt_PeriodoFinal),
                       static_cast<QWidget*>(ComboOperadorDevolucao), static_cast<QWidget*>(Edt_DocumentoDevolucao)})
        wb::colourByState(w);
}
