/*
 * Lists the block records of returned goods for the shell's company and keeps the order and
 * occurrence-report filters consistent with each other. The constructor builds the situation,
 * period, order, report and document filters, the grid over Qr_Bloqueio_Devolucao and a selection
 * bar, and routes each control's signal through a guarded slot to its handler. Before the list
 * opens, the filter values become a returnsearch::Request that returnsearch::prepare applies to
 * the query. After the list opens or closes, the details button and the toolbar state are set from
 * the rows. Handlers read the company and the refocusing flag from shell_, and ask it to search
 * again.
 */
#include "ReturnsPage.h"

#include "CodeField.h"
#include "GridColumns.h"
#include "RadioGroup.h"
#include "SelectionBar.h"
#include "TF_BloqueioProducaoDetalheDevolucao.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <GridSelection.h>
#include <ReturnSearch.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Grid columns in display order: the tick column first, the visible columns, then two hidden
// columns the page still reads. The quantity and weight columns carry a format string as a fourth
// argument.
QVector<ui::GridColumn> columns()
{
    using gridcolumns::column;
    // The observation column is built apart so its memo popup size can be set before it goes into
    // the list.
    ui::GridColumn observacao = column("OBSERVACAO", "Observação", 200);
    observacao.memoPopup = QSize(325, 225);
    return {
        gridcolumns::tick(),
        column("CODIGO_SETOR", "Setor", 45),
        column("DESCRICAO_SETOR", "Descrição Setor", 150),
        column("CODIGO_MOTIVO_BLOQUEIO", "Motivo", 50),
        column("DESCRICAO_MOTIVO", "Descrição Motivo", 160),
        column("ID_BOLETIM_OCORRENCIA_DEV", "Boletim Ocorrência", 110),
        column("NUMERO_DOCUMENTO", "Documento", 110),
        column("SITUACAO_DESCRICAO", "Situação", 125),
        column("RESULTADO", "Resultado", 110),
        column("CODIGO_CLIENTE", "Cliente", 55),
        column("RAZAO_CLIENTE", "Razão Social", 220),
        column("QTDE_ETIQUETAS", "Quantidade Etiquetas", 125, ",0"),
        column("PESO_ETIQUETAS", "Peso Etiquetas", 100, ",0.000"),
        column("DATA_BLOQUEIO", "Data", 125),
        column("USUARIO_BLOQUEIO", "Usuário", 100),
        observacao,
        column("NOTA_ENTRADA", "Nota Devolução", 100),
        column("ESPECIE", "Espécie", 60),
        column("SERIE", "Série", 45),
        column("SEQUENCIAL_PEDIDO", "Pedido", 70),
        gridcolumns::hidden("ID_BLOQUEIO_LOTE_ENTRADA", false),
        // Read by the toolbar rule after the list opens.
        gridcolumns::hidden("QTDE_ETIQUETAS_DESBLOQUEADA", false),
    };
}

} // namespace

// Filters are built before the list and the selection bar, and every signal is connected only
// after all widgets exist, so each handler can reach the named members.
ReturnsPage::ReturnsPage(WorkbenchShell& shell, QWidget* parent) : RecordListPage(shell, parent)
{
    setObjectName(QStringLiteral("TbS_Devolucoes"));
    QWidget* filters = addFilterPanel(QStringLiteral("Pnl_DadosDevolucao"));

    RdG_SituacaoDevolucao = new RadioGroup(
        QStringLiteral("RdG_SituacaoDevolucao"), QStringLiteral("Situação"),
        {QStringLiteral("Pendente de Análise"), QStringLiteral("Analisado"), QStringLiteral("Todos")}, 3, filters);
    addFilterRow(RdG_SituacaoDevolucao);

    periodo = addDateFilter(QStringLiteral("Período"),
                            {QStringLiteral("CkB_Periodo"), QStringLiteral("Label10"),
                             QStringLiteral("Edt_PeriodoInicio"), QStringLiteral("Edt_PeriodoFinal")});
    // These members point at widgets owned by the date filter, so the handlers can use the plain
    // names.
    CkB_Periodo = periodo->box();
    Edt_PeriodoInicio = periodo->from();
    Edt_PeriodoFinal = periodo->to();

    pedido = new CodeField(QStringLiteral("Pedido"),
                           {QStringLiteral("Edt_Pedido"), QStringLiteral("SpB_PedidoDevolucao"),
                            QStringLiteral("Lbl_DescricaoPedido"), QStringLiteral("Label11")},
                           QStringLiteral("<Todos>"), filters);
    boletim = new CodeField(QStringLiteral("B.O."),
                            {QStringLiteral("Edt_BO"), QStringLiteral("SpB_BODevolucao"),
                             QStringLiteral("Lbl_DescricaoBO"), QStringLiteral("Label12")},
                            QStringLiteral("<Todos>"), filters);
    // Both code fields are placed together; their inner number edits and description labels are
    // then copied out for the exit checks.
    addCodeFields({pedido, boletim});
    Edt_Pedido = pedido->number();
    Lbl_DescricaoPedido = pedido->description();
    Edt_BO = boletim->number();
    Lbl_DescricaoBO = boletim->description();

    addDocumentFilter({QStringLiteral("CkB_DocumentoDevolucao"), QStringLiteral("Label16"),
                       QStringLiteral("ComboOperadorDevolucao"), QStringLiteral("Edt_DocumentoDevolucao")});
    // addDocumentFilter fills the base's documentBox_, documentCaption_, documentMode_ and
    // documentText_; the page keeps its own names for them.
    CkB_DocumentoDevolucao = documentBox_;
    Label16 = documentCaption_;
    ComboOperadorDevolucao = documentMode_;
    Edt_DocumentoDevolucao = documentText_;
    // Forces upper case while typing. setText moves the cursor to the end, so the position is
    // saved and restored: typing "x" at position 3 of "AB1c" leaves "AB1C" with the cursor still
    // after the fourth character. setText does not emit textEdited, so the handler does not run
    // again.
    connect(Edt_DocumentoDevolucao, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = Edt_DocumentoDevolucao->cursorPosition();
            Edt_DocumentoDevolucao->setText(t.toUpper());
            Edt_DocumentoDevolucao->setCursorPosition(at);
        }
    });

    Grid_Devolucao =
        addList(Qr_Bloqueio_Devolucao, QStringLiteral("Grid_Devolucao"), columns(), QStringLiteral("Panel12"));
    Spb_DetalhesDevolucaoBloqueio = addRecordButton(QStringLiteral("Spb_DetalhesDevolucaoBloqueio"));

    selectionBar =
        addSelectionBar({QStringLiteral("SpeedButton7"), QStringLiteral("SpeedButton8"), QStringLiteral("SpeedButton9"),
                         QStringLiteral("SpeedButton10"), QStringLiteral("Lbl_QtdeDevolucaoSelecionado"),
                         QStringLiteral("Lbl_PesoDevolucaoSelecionado")});

    // Wraps a callable that takes the page into a no-argument slot that runs it inside
    // ui::guarded, so every handler below runs the same way.
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { body(this); }); }; };
    connect(RdG_SituacaoDevolucao, &RadioGroup::clicked, this,
            slot([](ReturnsPage* p) { p->RdG_SituacaoDevolucaoClick(); }));
    connect(periodo, &DateRangeFilter::clicked, this, slot([](ReturnsPage* p) { p->CkB_PeriodoClick(); }));
    connect(CkB_DocumentoDevolucao, &QCheckBox::clicked, this,
            slot([](ReturnsPage* p) { p->CkB_DocumentoDevolucaoClick(); }));
    connect(pedido, &CodeField::exited, this, slot([](ReturnsPage* p) { p->Edt_PedidoExit(); }));
    connect(pedido->button(), &QToolButton::clicked, this, slot([](ReturnsPage* p) { p->SpB_PedidoDevolucaoClick(); }));
    connect(boletim, &CodeField::exited, this, slot([](ReturnsPage* p) { p->Edt_BOExit(); }));
    connect(boletim->button(), &QToolButton::clicked, this, slot([](ReturnsPage* p) { p->SpB_BODevolucaoClick(); }));
    // The first callback receives the bar's mark mode, the second runs the export.
    connectSelectionBar([this](int modo) { MarcarDevolucoes(modo); }, [this] { SpeedButton10Click(); });
    connect(Spb_DetalhesDevolucaoBloqueio, &QToolButton::clicked, this,
            slot([](ReturnsPage* p) { p->Spb_DetalhesDevolucaoBloqueioClick(); }));
}

// ---------------------------------------------------------------------------------------------
// Search

void ReturnsPage::Qr_Bloqueio_DevolucaoBeforeOpen()
{
    // The company is required before any request is built; the request then takes every filter as
    // it stands, with situacao as the radio index: 0 pending, 1 analysed, 2 all.
    requireEmpresa();
    returnsearch::Request r;
    r.periodo = checkedDates();
    r.empresa = shell_.codigoEmpresa();
    r.boletim = boletim->value();
    r.pedido = pedido->value();
    r.operacao = checkedDocumentMode();
    r.numeroDocumento = Edt_DocumentoDevolucao->text();
    r.situacao = RdG_SituacaoDevolucao->itemIndex();
    returnsearch::prepare(Qr_Bloqueio_Devolucao, r);
}

// Read from the first row only: the buttons do not follow the current row.
void ReturnsPage::Qr_Bloqueio_DevolucaoAfterOpen()
{
    const bool rows = Grid_Devolucao->hasRows();
    ToolbarState s;
    // Unblocking is offered when released labels differ from all labels: 10 labels with 4 released
    // enable it, 10 with 10 released do not. With no rows it stays off.
    s.desbloquear = rows && Grid_Devolucao->currentValue(QStringLiteral("QTDE_ETIQUETAS_DESBLOQUEADA")).toLongLong() !=
                                Grid_Devolucao->currentValue(QStringLiteral("QTDE_ETIQUETAS")).toLongLong();
    // The details button follows the same flag as the toolbar's unblock.
    Spb_DetalhesDevolucaoBloqueio->setEnabled(s.desbloquear);
    setToolbarState(s);
}

void ReturnsPage::Qr_Bloqueio_DevolucaoAfterClose()
{
    // A closed list enables nothing: the details button goes off and the toolbar gets a default
    // state.
    Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
    setToolbarState({});
}

// ---------------------------------------------------------------------------------------------
// Filters

void ReturnsPage::RdG_SituacaoDevolucaoClick()
{
    // The list closes on every situation change, but the search runs again only with a company
    // set; with company 0 the list stays closed.
    closeList();
    if (shell_.codigoEmpresa() != 0)
        shell_.searchAgain();
}

void ReturnsPage::CkB_PeriodoClick()
{
    switchDates();
}

void ReturnsPage::CkB_DocumentoDevolucaoClick()
{
    switchDocumentFilter();
}

void ReturnsPage::Edt_DocumentoDevolucaoExit()
{
    searchIfDocumentTyped();
}

void ReturnsPage::Edt_PedidoExit()
{
    // Skips the check while the shell is putting focus back after a refused field.
    if (shell_.refocusing())
        return;
    const qint64 numero = pedido->value();
    // An empty order is accepted and shown as the field's empty text, without a query.
    if (numero == 0) {
        pedido->showEmpty();
        return;
    }
    engine::Query q;
    q.setSql(returnsearch::orderCheckSql());
    q.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), numero);
    q.open();
    if (q.eof())
        refuseField(pedido, QStringLiteral("Pedido inválido ou não cadastrado."));
    const QString seq = QString::number(q.field(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong());
    const QVariant report = q.field(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"));
    if (report.isNull())
        refuseField(pedido,
                    QStringLiteral("Pedido ") + seq + QStringLiteral(" não pertence a um Boletim de Ocorrência."));
    // When a report filter is set, the order's report must match it: report filter 15 with the
    // order under report 12 is refused, naming the report field's text.
    if (boletim->value() != 0 && report.toLongLong() != boletim->value())
        refuseField(pedido, QStringLiteral("Pedido ") + seq +
                                QStringLiteral(" não pertence ao Boletim de Ocorrência ") + Edt_BO->text() + u'.');
    // The description label is set only after the checks above.
    Lbl_DescricaoPedido->setText(q.field(QStringLiteral("DESCRICAO")).toString());
}

void ReturnsPage::Edt_BOExit()
{
    if (shell_.refocusing())
        return;
    const qint64 numero = boletim->value();
    if (numero == 0) {
        boletim->showEmpty();
        return;
    }
    engine::Query q;
    q.setSql(returnsearch::reportCheckSql());
    q.setParam(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), numero);
    q.open();
    if (q.eof())
        refuseField(boletim, QStringLiteral("Boletim de Ocorrência inválido ou não cadastrado."));
    const QVariant order = q.field(QStringLiteral("SEQUENCIAL_PEDIDO"));
    const QString descricao = returnsearch::reportDescription(order, q.field(QStringLiteral("OPERACAO")).toString());
    // With an order filter set, a report without an order or with a different order is refused.
    if (pedido->value() != 0 && (order.isNull() || order.toLongLong() != pedido->value()))
        refuseField(boletim, QStringLiteral("Boletim de Ocorrência ") + descricao +
                                 QStringLiteral(" não pertence ao Pedido ") + Edt_Pedido->text() + u'.');
    // A report whose GERA_RECEPCAO_FISICA is 0 is refused even when everything else matches.
    if (q.field(QStringLiteral("GERA_RECEPCAO_FISICA")).toInt() == 0)
        refuseField(boletim, QStringLiteral("Boletim de Ocorrência ") + descricao +
                                 QStringLiteral(" não é do tipo de Devolução Física."));
    Lbl_DescricaoBO->setText(descricao);
}

void ReturnsPage::SpB_PedidoDevolucaoClick()
{
    // Focus goes to the number edit before the lookup, so the lookup's result lands in the field
    // the user sees.
    Edt_Pedido->setFocus();
    // The lookup is narrowed by the report filter's current value; a null result leaves the order
    // as it was.
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(returnsearch::orderLookupSql(boletim->value()), 1, 2, 3,
                                                            pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        pedido->setValue(v.toLongLong(), true);
}

void ReturnsPage::SpB_BODevolucaoClick()
{
    Edt_BO->setFocus();
    // The lookup is narrowed by the order filter's current value; a null result leaves the report
    // as it was.
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(returnsearch::reportLookupSql(pedido->value()), 1, 2, 3,
                                                            pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        boletim->setValue(v.toLongLong(), true);
}

void ReturnsPage::clearFilters()
{
    // Back to index 0, "Pendente de Análise".
    RdG_SituacaoDevolucao->setItemIndex(0);
    CkB_Periodo->setChecked(false);
    // setChecked does not emit clicked, so the click handler is called directly to bring the dates
    // in line with the box.
    CkB_PeriodoClick();
    CkB_DocumentoDevolucao->setChecked(false);
    // Same for the document filter: the handler is called by hand after unchecking.
    CkB_DocumentoDevolucaoClick();
    pedido->setValue(0, true);
    boletim->setValue(0, true);
    // The list is closed last, after every filter is back to its default.
    closeList();
}

// ---------------------------------------------------------------------------------------------
// Selection, export

void ReturnsPage::MarcarDevolucoes(int modo)
{
    // The bar's mode is first turned into a selection mark by selection::recordBarMark, then
    // applied to the shown rows.
    markShown(selection::recordBarMark(modo));
}

void ReturnsPage::SpeedButton10Click()
{
    exportGrid();
}

void ReturnsPage::Spb_DetalhesDevolucaoBloqueioClick()
{
    // Opens the grid's current record through the return block detail form's openForRecord.
    openCurrentRecord(&TF_BloqueioProducaoDetalheDevolucao::openForRecord);
}
