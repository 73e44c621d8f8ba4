/*
 * Loads every recorded accounting inconsistency into a grid and prints it as a report. The
 * constructor builds the print button and the grid, sets the query text and the header labels read
 * from the server, then opens the query. MostrarInconsistenciasContabeis reopens the query and
 * shows the window only when rows come back. Printing runs from B_ImprimeClick through
 * PrinterChoice to Relatorio, which copies the shown rows, with their full error text, into an
 * InconsistencyReport.
 */
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "PrinterChoice.h"

#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <StandardIcon.h>

#include <QHeaderView>
#include <QPrinter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The grid shows DESCRICAO, which is the first 250 characters, while I.* still carries the whole
// DESCRICAO_ERRO for the printed report.
const char* const kSql = "SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) AS DESCRICAO"
                         " FROM QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO I"
                         // Without a kind last, as the plant's Oracle sorts; the key settles ties.
                         " ORDER BY I.DATA, CASE WHEN I.ESPECIE IS NULL THEN 1 ELSE 0 END, I.ESPECIE,"
                         " I.ID_INCONSISTENCIA";

// Field names are plain ASCII and are read as Latin-1; captions carry accented letters, as in
// "Espécie", so they are read as UTF-8.
ui::GridColumn column(const char* field, const char* caption, int width)
{
    ui::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

// A column loaded only for the report: zero width, not visible, and left out of customizing and
// filtering.
ui::GridColumn hidden(const char* field)
{
    ui::GridColumn c = column(field, "", 0);
    c.visible = false;
    c.customizable = false;
    c.filterable = false;
    return c;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setModal(true);

    B_Imprime =
        addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                      ui::standardIcon(style(), QStyle::SP_FileIcon), 90);
    connect(B_Imprime, &QToolButton::clicked, this, [this] { ui::guarded([this] { B_ImprimeClick(); }); });

    cxGrid1 = new ui::DataGrid(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->view()->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1->setColumns({column("CODIGO_EMPRESA", "Empresa", 60), column("DATA", "Data", 80),
                         column("CHAVE", "Chave", 80), column("ESPECIE", "Espécie", 60),
                         column("DOCUMENTO", "Documento", 100), column("DESCRICAO", "Descrição", 400),
                         hidden("DESCRICAO_ERRO")}); // printed whole by the report
    cxGrid1->setSummaries({{QStringLiteral("CODIGO_EMPRESA"), ui::SummaryKind::Count, QStringLiteral("Total:,0")}});
    cxGrid1->setGridStyle(ui::GridStyle::windowsStandard(QStringLiteral("Tahoma")));
    cxGrid1->setFooterVisible(true);
    cxGrid1->setFitWidths(true);
    cxGrid1->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    markClassicGrid(cxGrid1->view());
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGrid1);
    resize(900, 480);

    Q_Inconsistencia.setSql(QString::fromLatin1(kSql));
    // ObterEmpresaAtual gives 0 when the session has no company, which ObterNomeEmpresa turns into
    // "<Todas>".
    sEmpresaContabil = ObterNomeEmpresa(ObterEmpresaAtual().toDouble());
    // Two reads of the server's clock, as the period has always been written.
    const QString de = ObterDataServidor().toString(QStringLiteral("dd/MM/yyyy"));
    // Both ends are normally the same day, read as "dd/MM/yyyy a dd/MM/yyyy"; they differ only if
    // midnight passes between the two queries.
    const QString ate = ObterDataServidor().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = de + QStringLiteral(" a ") + ate;
    abrir();
}

bool TF_ProcessarContabilizacaoInconsistencia::abrir()
{
    // Closing first lets load open the query afresh instead of reusing a result that is already
    // open.
    Q_Inconsistencia.close();
    cxGrid1->load(Q_Inconsistencia);
    return cxGrid1->hasRows();
}

InconsistencyReport TF_ProcessarContabilizacaoInconsistencia::Relatorio() const
{
    InconsistencyReport report;
    report.empresa = sEmpresaContabil;
    report.periodo = sPeriodoContabil;
    // Columns are found by field name, so their order in the grid does not matter.
    const ui::GridModel& m = *cxGrid1->model();
    const int empresa = m.columnOf(QStringLiteral("CODIGO_EMPRESA"));
    const int data = m.columnOf(QStringLiteral("DATA"));
    const int chave = m.columnOf(QStringLiteral("CHAVE"));
    const int especie = m.columnOf(QStringLiteral("ESPECIE"));
    const int documento = m.columnOf(QStringLiteral("DOCUMENTO"));
    const int descricao = m.columnOf(QStringLiteral("DESCRICAO_ERRO"));
    // This reserves room for every listed row; forEachShown may visit fewer.
    report.rows.reserve(m.listRowCount());
    m.forEachShown([&](int row) {
        report.rows.append({m.displayText(row, empresa),
                            m.value(row, data).toDateTime().toString(QStringLiteral("dd/MM/yyyy")),
                            m.displayText(row, chave), m.displayText(row, especie), m.displayText(row, documento),
                            m.value(row, descricao).toString()});
    });
    return report;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    const std::unique_ptr<QPrinter> printer = PrinterChoice::choose(this);
    // A null printer means the dialog was cancelled, so nothing is printed.
    if (!printer)
        return;
    printer->setDocName(windowTitle());
    Relatorio().print(*printer);
}

void MostrarInconsistenciasContabeis(QWidget* owner)
{
    auto* form = new TF_ProcessarContabilizacaoInconsistencia(owner);
    // Deletes the window when the function returns, whether or not it was shown.
    const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> release(form);
    if (form->abrir())
        form->exec();
}
