/*
 * Builds the detail dialog for a return's block record on top of BlockDetailBase. The constructor
 * adds a "Situação" box and a "Devolução" box to the header, puts a tick column and a SelectionBar
 * over the label grid, and sets the record and label statements. bindRecord lets the base bind its
 * fields first, then fills the added boxes from the same record. Grid and tick signals keep the
 * selection totals current through tickedTotals_. A release checks the fields and the right,
 * writes the ticked label ids to the IN-list under ReturnRelease::labelKey, asks for confirmation,
 * runs ReturnRelease through the base's release, and then empties the list.
 */
#include "TF_BloqueioProducaoDetalheDevolucao.h"

#include "LabelGrid.h"
#include "SelectionBar.h"
#include "WorkbenchWidgets.h"

#include <BlockSql.h>
#include <ClausulaIn.h>
#include <GridSelection.h>
#include <LabelListSql.h>
#include <ReturnRelease.h>

#include <Database.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <GridExport.h>
#include <Messages.h>
#include <SessionDatabase.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// A selectable value label. A minimum width of 0 lets the header's grid make a column narrower
// than the label's text.
QLabel* dbText(const char* name, QWidget* parent)
{
    QLabel* l = wb::descriptionLabel(QString::fromLatin1(name), QString(), parent);
    l->setMinimumWidth(0);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Yields one row per record: the sector, the reason, the block stamp, the return's report and
// order, and the entry note. The inner JOIN on BOLETIM_OCORRENCIA_DEV means a record without a
// report yields no row. The LEFT JOIN keeps the row, with null note columns, when the report has
// no entry note. The CROSS JOIN counts the record's distinct labels in the history and how many of
// them have BLOQUEADO = 0. For example, 5 labels with 2 released give ETIQUETAS 5 and LIBERADAS 2,
// and blocksql::releaseResult turns those two into RESULTADO through %1.
QString recordStatement()
{
    return QStringLiteral(
               "SELECT B.ID_SETOR_INDUSTRIA, S.CODIGO_SETOR, S.DESCRICAO DESCRICAO_SETOR,"
               " S.CODIGO_SETOR || ' ' || S.DESCRICAO DESCRICAO_SETOR_BLOQUEADOR,"
               " B.ID_MOTIVO_BLOQUEIO, M.CODIGO_MOTIVO_BLOQUEIO, M.DESCRICAO DESCRICAO_MOTIVO,"
               " M.CODIGO_MOTIVO_BLOQUEIO || ' ' || M.DESCRICAO DESCRICAO_MOTIVO_BLOQUEADOR,"
               " B.DATA_BLOQUEIO, B.USUARIO_BLOQUEIO, B.NUMERO_DOCUMENTO, B.OBSERVACAO, B.PARECER_DESBLOQUEIO,"
               " B.ID_BLOQUEIO_LOTE_ENTRADA, B.ID_BOLETIM_OCORRENCIA_DEV,"
               " CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 'PENDENTE DE ANÁLISE' ELSE 'ANALISADO' END"
               " SITUACAO_DESCRICAO,"
               " %1 RESULTADO,"
               " BO.CODIGO_CLIENTE, BO.SEQUENCIAL_PEDIDO, BO.SEQUENCIAL_NOTA_ENTRADA, BO.SEQUENCIAL_NOTA_SAIDA,"
               " BO.ID_ARMAZEM_EXPORTACAO, BO.ID_REMESSA_ARMAZENAGEM, NE.NOTA_ENTRADA, NE.SERIE, NE.ESPECIE"
               " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
               " JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO"
               " JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA"
               " JOIN QUARN_VEN.BOLETIM_OCORRENCIA_DEV BO"
               " ON BO.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV"
               " LEFT JOIN QUARN_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = BO.SEQUENCIAL_NOTA_ENTRADA"
               " CROSS JOIN (SELECT COUNT(DISTINCT H.ID_LOTE_ENTRADA) ETIQUETAS,"
               " COUNT(DISTINCT CASE WHEN H.BLOQUEADO = 0 THEN H.ID_LOTE_ENTRADA END) LIBERADAS"
               " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
               " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = :id_bloqueio_lote_entrada) T"
               " WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = :id_bloqueio_lote_entrada")
        .arg(blocksql::releaseResult(QStringLiteral("T.LIBERADAS"), QStringLiteral("T.ETIQUETAS")));
}

// Puts labelgrid's SELECIONADO column in front of the given columns. When labelgrid has no such
// column, the columns come back unchanged.
QVector<ui::GridColumn> columnsWithTick(QVector<ui::GridColumn> columns)
{
    for (const ui::GridColumn& c : labelgrid::columns())
        if (c.field == QLatin1String("SELECIONADO"))
            columns.prepend(c);
    return columns;
}

// A caption over its value, in one column of a box's grid.
void addItem(QGridLayout* grid, int row, int column, const QString& caption, QLabel* value)
{
    // Caption at `row` and value at `row + 1`, so items placed at rows 0 and 2 fill rows 0 to 3.
    grid->addWidget(wb::caption(caption, grid->parentWidget()), row, column);
    grid->addWidget(value, row + 1, column);
}

} // namespace

TF_BloqueioProducaoDetalheDevolucao::TF_BloqueioProducaoDetalheDevolucao(QWidget* owner)
    : BlockDetailBase(QStringLiteral("F_BloqueioProducaoDetalheDevolucao"), owner)
{
    // The return's analysis, top right beside the release area.
    GroupBox2 = new QGroupBox(QStringLiteral("  Situação  "), clientArea());
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* situation = new QGridLayout(GroupBox2);
    situation->setContentsMargins(10, 6, 10, 8);
    situation->setVerticalSpacing(3);
    // DBText2 holds RESULTADO under its caption. DBText3 holds the situation in a framed, centred
    // cell in row 2, and the stretch on row 3 keeps both at the top of the box.
    DBText2 = dbText("DBText2", GroupBox2);
    DBText3 = dbText("DBText3", GroupBox2);
    DBText3->setAlignment(Qt::AlignCenter);
    DBText3->setFrameShape(QFrame::StyledPanel);
    DBText3->setMinimumHeight(26);
    addItem(situation, 0, 0, QStringLiteral("Resultado"), DBText2);
    situation->addWidget(DBText3, 2, 0);
    situation->setRowStretch(3, 1);
    // Column 1 of the header, beside whatever the base places in column 0.
    header()->addWidget(GroupBox2, 0, 1);

    // The return itself, top right beside the "Bloqueio" box.
    GroupBox3 = new QGroupBox(QStringLiteral(" Devolução  "), clientArea());
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* devolution = new QGridLayout(GroupBox3);
    devolution->setContentsMargins(10, 6, 10, 8);
    devolution->setVerticalSpacing(3);
    devolution->setHorizontalSpacing(16);
    DBText7 = dbText("DBText7", GroupBox3);
    DBText8 = dbText("DBText8", GroupBox3);
    DBText9 = dbText("DBText9", GroupBox3);
    DBText10 = dbText("DBText10", GroupBox3);
    DBText11 = dbText("DBText11", GroupBox3);
    addItem(devolution, 0, 0, QStringLiteral("Boletim Ocorrência"), DBText7);
    addItem(devolution, 0, 1, QStringLiteral("Pedido"), DBText8);
    addItem(devolution, 2, 0, QStringLiteral("Nota Devolução"), DBText9);
    addItem(devolution, 2, 1, QStringLiteral("Espécie"), DBText10);
    addItem(devolution, 2, 2, QStringLiteral("Série"), DBText11);
    // Items occupy rows 0 to 3, and the stretch on row 4 keeps them at the top.
    devolution->setRowStretch(4, 1);
    header()->addWidget(GroupBox3, 1, 1);
    // Column 1 is at least 300 wide, so the return's five values fit.
    header()->setColumnMinimumWidth(1, 300);

    // The labels are ticked for the release.
    Grid_LoteEntrada->setColumns(columnsWithTick(labelColumns()));
    // The bar creates its buttons and totals labels under these object names. The pointers taken
    // below reach those same widgets, so the handlers and the totals act on what the user sees.
    selectionBar = new SelectionBar({QStringLiteral("SpeedButton7"), QStringLiteral("SpeedButton8"),
                                     QStringLiteral("SpeedButton9"), QStringLiteral("SpeedButton10"),
                                     QStringLiteral("Lbl_QtdeDevolucaoSelecionado"),
                                     QStringLiteral("Lbl_PesoDevolucaoSelecionado")},
                                    QStringLiteral("Quantidade Etiquetas Selecionadas"), Pnl_Desbloqueio);
    labelPanel()->addWidget(selectionBar);
    SpeedButton7 = selectionBar->selectAll();
    SpeedButton8 = selectionBar->clearAll();
    SpeedButton9 = selectionBar->invert();
    SpeedButton10 = selectionBar->exportExcel();
    Panel15 = selectionBar->totalsPanel();
    Panel15->setObjectName(QStringLiteral("Panel15"));
    Lbl_QtdeDevolucaoSelecionado = selectionBar->quantity();
    Lbl_PesoDevolucaoSelecionado = selectionBar->weight();

    // Turns a member handler into a slot that runs it inside ui::guarded on each click.
    auto slot = [this](void (TF_BloqueioProducaoDetalheDevolucao::*handler)()) {
        return [this, handler] { ui::guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(SpeedButton7, &QToolButton::clicked, this, slot(&TF_BloqueioProducaoDetalheDevolucao::SpeedButton7Click));
    connect(SpeedButton8, &QToolButton::clicked, this, slot(&TF_BloqueioProducaoDetalheDevolucao::SpeedButton8Click));
    connect(SpeedButton9, &QToolButton::clicked, this, slot(&TF_BloqueioProducaoDetalheDevolucao::SpeedButton9Click));
    connect(SpeedButton10, &QToolButton::clicked, this, slot(&TF_BloqueioProducaoDetalheDevolucao::SpeedButton10Click));
    // The totals count the ticked labels the grid shows: a filter or sort counts them again.
    connect(Grid_LoteEntrada, &ui::DataGrid::shownRowsChanged, this,
            [this] { ui::guarded([&] { AtualizarTotaisSelecao(); }); });
    // A single tick moves the totals by that row alone; it does not recount the grid.
    connect(Grid_LoteEntrada, &ui::DataGrid::tickChanged, this, [this](int row, bool ticked) {
        ui::guarded([&] { View_LoteEntradaSELECIONADOPropertiesEditValueChanged(row, ticked); });
    });

    // The record statement binds :id_bloqueio_lote_entrada, and the labels come from
    // labelsql::returnLabels.
    Qr_HistBloqueioLoteEntrada.setSql(recordStatement());
    Qr_Lote_Entrada.setSql(labelsql::returnLabels());
}

int TF_BloqueioProducaoDetalheDevolucao::openForRecord(QWidget* owner, const QVariant& idBloqueioLoteEntrada)
{
    // The dialog lives on the stack for the modal run, and runForRecord's result is returned as it
    // stands.
    TF_BloqueioProducaoDetalheDevolucao d(owner);
    return d.runForRecord(idBloqueioLoteEntrada);
}

void TF_BloqueioProducaoDetalheDevolucao::bindRecord()
{
    // The base binds its own fields first; the added labels then read the same record().
    BlockDetailBase::bindRecord();
    auto text = [this](const char* field) { return record().value(QString::fromLatin1(field)).toString(); };
    DBText2->setText(text("RESULTADO"));
    DBText3->setText(text("SITUACAO_DESCRICAO"));
    DBText7->setText(text("ID_BOLETIM_OCORRENCIA_DEV"));
    DBText8->setText(text("SEQUENCIAL_PEDIDO"));
    DBText9->setText(text("NOTA_ENTRADA"));
    DBText10->setText(text("ESPECIE"));
    DBText11->setText(text("SERIE"));
}

void TF_BloqueioProducaoDetalheDevolucao::labelsOpened()
{
    // Labels opened afresh, so the totals are recounted over the whole new model.
    AtualizarTotaisSelecao();
}

void TF_BloqueioProducaoDetalheDevolucao::AtualizarTotaisSelecao()
{
    // A full recount over the model by tickedTotals_, shown on the bar.
    selectionBar->showTotals(tickedTotals_.recount(*Grid_LoteEntrada->model()));
}

void TF_BloqueioProducaoDetalheDevolucao::View_LoteEntradaSELECIONADOPropertiesEditValueChanged(int row, bool ticked)
{
    // Adjusts the running totals by the one row's quantity and weight.
    selectionBar->showTotals(tickedTotals_.tick(*Grid_LoteEntrada->model(), row, ticked));
}

void TF_BloqueioProducaoDetalheDevolucao::MarcarEtiquetasDevolucao(int mode)
{
    // recordBarMark maps 0, 1 and 2 to tick all, untick all and invert. Many rows change at once,
    // so the totals are recounted in full, not moved row by row.
    selection::mark(*Grid_LoteEntrada->model(), selection::recordBarMark(mode));
    AtualizarTotaisSelecao();
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton7Click()
{
    MarcarEtiquetasDevolucao(0);
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton8Click()
{
    MarcarEtiquetasDevolucao(1);
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton9Click()
{
    MarcarEtiquetasDevolucao(2);
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton10Click()
{
    // An empty grid exports nothing.
    if (!Grid_LoteEntrada->hasRows())
        return;
    Grid_LoteEntrada->setColumnVisible(QStringLiteral("SELECIONADO"), false);
    const auto restore =
        qScopeGuard([this] { Grid_LoteEntrada->setColumnVisible(QStringLiteral("SELECIONADO"), true); });
    ui::ExportarGridExcel(*Grid_LoteEntrada);
}

int TF_BloqueioProducaoDetalheDevolucao::PreencherEtiquetasSelecionadas()
{
    QVector<qint64> ids;
    const ui::GridModel& model = *Grid_LoteEntrada->model();
    // A closed model yields no ids. The list is still emptied below, and the count is 0.
    if (model.isOpen()) {
        const int id = model.columnOf(QStringLiteral("ID_LOTE_ENTRADA"));
        // Only shown rows count: a ticked row hidden by a filter is not released.
        model.forEachShown([&](int row) {
            if (model.isTicked(row))
                ids.append(model.value(row, id).toLongLong());
        });
    }
    // One transaction: the list is written whole or not at all, and commits once.
    sessionDatabase().atomically([&] {
        LimparClausulaIn(ReturnRelease::labelKey);
        // Ids travel as doubles: the IN-list takes 32-bit integers or floating point numbers.
        for (qint64 id : ids)
            GravarClausulaIn(ReturnRelease::labelKey, QVariant(double(id)));
    });
    return int(ids.size());
}

void TF_BloqueioProducaoDetalheDevolucao::B_DesbloqueioClick()
{
    checkReleaseFields({
        QStringLiteral("ATENÇÃO! É necessário informar o campo \"Setor Responsável\"."),
        QStringLiteral("ATENÇÃO! É necessário informar o campo \"Motivo Desbloqueio\"."),
        QStringLiteral("ATENÇÃO! É necessário informar o campo Parecer para o Desbloqueio!."),
        QStringLiteral("ATENÇÃO! Para realizar o Desbloqueio, é necessário informar o Parecer com valor maior que 10 "
                       "caracteres!."),
    });
    checkReleaseRight();
    // No ticked label: the list was just emptied, so returning early leaves nothing behind.
    if (PreencherEtiquetasSelecionadas() == 0) {
        ui::warning(QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!"), this);
        return;
    }
    // Nothing is written when the user declines. ReturnRelease::run receives the base's database
    // and request inside release.
    if (ui::confirm(QStringLiteral("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?"), this))
        release([](engine::Database& db, const RecordReleaseRequest& request) { ReturnRelease::run(db, request); });
    // The list lives only for this release, whatever the answer and the outcome.
    LimparClausulaIn(ReturnRelease::labelKey);
}
