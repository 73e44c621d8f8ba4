/*
 * Builds the "Painel" window and drives it from one dashboard::Picture. showFor binds the three
 * dashboard statements to one request of company, return-blocking switch and day, and reads them
 * into a local picture. Only then does it replace picture_ and call showPicture. showPicture feeds
 * the three HeldCharts, the TrendChart, the summary and origins labels and the grid from picture_,
 * and enables saving and exporting. A chart bar's click becomes a documentsearch::Request, built
 * from filter() plus that bar's reason, sector or block days, and is emitted as
 * documentsRequested.
 */
#include "TF_Painel.h"

#include "GridColumns.h"
#include "HeldChart.h"
#include "TrendChart.h"
#include "WorkbenchWidgets.h"

#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <GridExport.h>
#include <GridSelection.h>
#include <Messages.h>
#include <ModuleError.h>
#include <RowsCursor.h>
#include <StandardIcon.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QStyle>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bars a chart shows before the rest are summed under "Outros".
constexpr int kChartLines = 8;
// Held origins named above the charts; the page "Números" lists them all.
constexpr int kOriginsNamed = 6;

// Columns of the page "Números"; their field names must match, in order, the seven names and
// values each row gets in fillNumbers, and the last three carry display formats for counts and
// weight.
QVector<ui::GridColumn> numberColumns()
{
    using gridcolumns::column;
    return {column("QUADRO", "Quadro", 130),
            column("CODIGO", "Código", 60),
            column("DESCRICAO", "Descrição", 300),
            column("DATA", "Data", 90),
            column("DOCUMENTOS", "Documentos", 100, ",0"),
            column("ETIQUETAS", "Etiquetas", 100, ",0"),
            column("PESO", "Peso (kg)", 130, ",0.000")};
}

// Counts are written with the grouping of the default locale, e.g. 12345 as "12.345" under a
// Portuguese locale.
QString countText(qint64 n)
{
    return QLocale().toString(n);
}

} // namespace

// The company code and switch are kept for every query and every documents request; a code of zero
// is accepted here and refused only when showFor runs.
TF_Painel::TF_Painel(qint64 codigoEmpresa, const QString& descricaoEmpresa, int ativaBloqueioDevolucao, QWidget* owner)
    : TF_Single_Form5(owner), codigoEmpresa_(codigoEmpresa), ativaBloqueioDevolucao_(ativaBloqueioDevolucao)
{
    setObjectName(QStringLiteral("F_Painel"));
    setWindowTitle(QStringLiteral("Painel"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1095, 669);
    buildLayout(descricaoEmpresa);
}

TF_Painel::~TF_Painel() = default;

void TF_Painel::buildLayout(const QString& descricaoEmpresa)
{
    QStyle* s = style();
    B_Localizar =
        addToolButton(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"), QStringLiteral("Atualizar o painel"),
                      ui::standardIcon(s, QStyle::SP_BrowserReload), 92);
    B_SalvarImagem = addToolButton(QStringLiteral("B_SalvarImagem"), QStringLiteral("Salvar &Imagem"),
                                   QStringLiteral("Salvar os gráficos como imagem PNG"),
                                   ui::standardIcon(s, QStyle::SP_DialogSaveButton), 130);
    B_Exportar = addToolButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                               QStringLiteral("Exportar os números para o Excel"),
                               ui::standardIcon(s, QStyle::SP_FileDialogDetailedView), 96);
    // Nothing can be saved or exported until showPicture has filled the charts and grid; it
    // enables both buttons.
    B_SalvarImagem->setEnabled(false);
    B_Exportar->setEnabled(false);

    auto* root = new QVBoxLayout(clientArea());
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    auto* header = new QHBoxLayout;
    Lbl_Empresa = wb::descriptionLabel(QStringLiteral("Lbl_Empresa"), QStringLiteral("Empresa: ") + descricaoEmpresa,
                                       clientArea());
    Lbl_Resumo = wb::descriptionLabel(QStringLiteral("Lbl_Resumo"), QString(), clientArea());
    Lbl_Resumo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lbl_Resumo->setMinimumWidth(0); // as wide as the summary's text, which is never cut
    header->addWidget(Lbl_Empresa, 1);
    header->addWidget(Lbl_Resumo, 1);
    root->addLayout(header);
    Lbl_OrigensBloqueadas = wb::descriptionLabel(QStringLiteral("Lbl_OrigensBloqueadas"), QString(), clientArea());
    Lbl_OrigensBloqueadas->setWordWrap(true);
    // Shown by showPicture only while some origin is held.
    Lbl_OrigensBloqueadas->hide();
    root->addWidget(Lbl_OrigensBloqueadas);

    PgC_Painel = new QTabWidget(clientArea());
    PgC_Painel->setObjectName(QStringLiteral("PgC_Painel"));
    PgC_Painel->setStyleSheet(QStringLiteral("QTabBar::tab { font-weight: bold; }"));
    TbS_Graficos = new QWidget;
    TbS_Graficos->setObjectName(QStringLiteral("TbS_Graficos"));
    TbS_Graficos->setAutoFillBackground(true);
    auto* charts = new QGridLayout(TbS_Graficos);
    charts->setContentsMargins(2, 2, 2, 2);
    charts->setSpacing(4);
    Chart_Motivo = new HeldChart(QStringLiteral("Chart_Motivo"), QStringLiteral("Bloqueado por Motivo"), TbS_Graficos);
    Chart_Setor = new HeldChart(QStringLiteral("Chart_Setor"), QStringLiteral("Bloqueado por Setor"), TbS_Graficos);
    Chart_Tempo = new HeldChart(QStringLiteral("Chart_Tempo"), QStringLiteral("Tempo Bloqueado"), TbS_Graficos);
    Chart_Tendencia =
        new TrendChart(QStringLiteral("Chart_Tendencia"),
                       QStringLiteral("Etiquetas Bloqueadas e Liberadas por Dia (90 dias)"), TbS_Graficos);
    charts->addWidget(Chart_Motivo, 0, 0);
    charts->addWidget(Chart_Setor, 0, 1);
    charts->addWidget(Chart_Tempo, 1, 0);
    charts->addWidget(Chart_Tendencia, 1, 1);
    PgC_Painel->addTab(TbS_Graficos, QStringLiteral("Gráficos"));

    Grid_Numeros = new ui::DataGrid;
    Grid_Numeros->setObjectName(QStringLiteral("Grid_Numeros"));
    Grid_Numeros->setColumns(numberColumns());
    Grid_Numeros->setGridStyle(ui::GridStyle::windowsStandard());
    TF_Single_Form5::markClassicGrid(Grid_Numeros->view());
    PgC_Painel->addTab(Grid_Numeros, QStringLiteral("Números"));
    root->addWidget(PgC_Painel, 1);

    // The handlers can throw (showFor throws ui::Abort, saveImage ui::ModuleError), so each button
    // calls its member through ui::guarded rather than being connected to it directly.
    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { (this->*body)(); }); }; };
    connect(B_Localizar, &QToolButton::clicked, this, slot(&TF_Painel::B_LocalizarClick));
    connect(B_SalvarImagem, &QToolButton::clicked, this, slot(&TF_Painel::B_SalvarImagemClick));
    connect(B_Exportar, &QToolButton::clicked, this, slot(&TF_Painel::B_ExportarClick));
    // Same wrapping for the chart clicks, whose members take the clicked line; the generic slot
    // above calls its member with no argument.
    auto lineSlot = [this](void (TF_Painel::*body)(int)) {
        return [this, body](int line) { ui::guarded([this, body, line] { (this->*body)(line); }); };
    };
    connect(Chart_Motivo, &HeldChart::lineClicked, this, lineSlot(&TF_Painel::reasonClicked));
    connect(Chart_Setor, &HeldChart::lineClicked, this, lineSlot(&TF_Painel::sectorClicked));
    connect(Chart_Tempo, &HeldChart::lineClicked, this, lineSlot(&TF_Painel::bandClicked));
}

void TF_Painel::B_LocalizarClick()
{
    showFor(ObterDataServidor().date());
}

void TF_Painel::showFor(const QDate& dia)
{
    // Without a company nothing is queried: the user is warned and ui::Abort ends the handler,
    // leaving the picture shown as it was.
    if (codigoEmpresa_ == 0) {
        ui::warning(QStringLiteral("Atenção! Informe o campo Empresa!"), this);
        throw ui::Abort();
    }
    dashboardsql::Request r;
    r.empresa = codigoEmpresa_;
    r.ativaBloqueioDevolucao = ativaBloqueioDevolucao_;
    r.dia = dia;
    // Every statement is closed, given its SQL and bound to the same request before any is read,
    // so all three describe the same company, switch and day.
    const std::pair<engine::Query*, const QString*> statements[] = {
        {&Qr_Bloqueado, &dashboardsql::held()},
        {&Qr_Tendencia, &dashboardsql::trend()},
        {&Qr_OrigemBloqueada, &dashboardsql::heldOrigins()}};
    for (const auto& [query, sql] : statements) {
        query->close();
        query->setSql(*sql);
        dashboardsql::bind(*query, r);
    }
    // The picture is built in a local and moved into picture_ only after all three reads, so if a
    // read throws, the last picture stays as it was.
    dashboard::Picture p;
    p.dia = dia;
    dashboard::readHeld(Qr_Bloqueado, p);
    p.trend = dashboard::readTrend(Qr_Tendencia, dia);
    p.origins = dashboard::readOrigins(Qr_OrigemBloqueada);
    picture_ = std::move(p);
    showPicture();
}

void TF_Painel::showPicture()
{
    const dashboard::Picture& p = picture_;
    // The charts get at most kChartLines bars: with 12 reasons, the first 7 and one "Outros (5)"
    // line summing the other five.
    Chart_Motivo->setLines(dashboard::folded(p.byReason, kChartLines));
    Chart_Setor->setLines(dashboard::folded(p.bySector, kChartLines));
    // The time chart takes the bands by index, so its line i is band i, which bandClicked relies
    // on when it reads picture_.bands[i].
    Chart_Tempo->setLines(QVector<dashboard::Held>{p.bands[0].held, p.bands[1].held, p.bands[2].held, p.bands[3].held});
    Chart_Tendencia->setDays(p.trend);
    const QString day = p.dia.toString(QStringLiteral("dd/MM/yyyy"));
    // A zero document count reads as no open block rather than as a line of zeros.
    Lbl_Resumo->setText(p.total.documentos == 0
                            ? QStringLiteral("Em %1: nenhum bloqueio em aberto").arg(day)
                            : QStringLiteral("Em %1: %2 documentos, %3 etiquetas, %4 kg bloqueados")
                                  .arg(day, countText(p.total.documentos), countText(p.total.etiquetas),
                                       selection::weightText(p.total.peso)));
    Lbl_OrigensBloqueadas->setText(dashboard::originsText(p.origins, kOriginsNamed));
    // originsText gives an empty text for no origins; the label is also hidden then so it takes no
    // room above the charts.
    Lbl_OrigensBloqueadas->setVisible(!p.origins.isEmpty());
    fillNumbers();
    B_SalvarImagem->setEnabled(true);
    B_Exportar->setEnabled(true);
}

// One list of every figure: each reason, sector and band with its records, labels and weight, each
// origin held with its record, and per day of the trend the labels blocked and released.
void TF_Painel::fillNumbers()
{
    // Unlike the charts, the grid lists every reason and sector unfolded, so nothing is hidden
    // under "Outros".
    const dashboard::Picture& p = picture_;
    // A null QVariant leaves a cell empty where a figure has no meaning for that kind of row.
    const QVariant none;
    QVector<QVector<QVariant>> rows;
    // Bands and the total pass false, so their CODIGO cell stays empty.
    auto held = [&](const QString& quadro, const dashboard::Held& h, bool coded) {
        rows.push_back(
            {quadro, coded ? QVariant(h.codigo) : none, h.descricao, none, h.documentos, h.etiquetas, h.peso});
    };
    for (const dashboard::Held& h : p.byReason)
        held(QStringLiteral("Motivo"), h, true);
    for (const dashboard::Held& h : p.bySector)
        held(QStringLiteral("Setor"), h, true);
    for (const dashboard::Band& b : p.bands)
        held(QStringLiteral("Tempo Bloqueado"), b.held, false);
    held(QStringLiteral("Total"), p.total, false);
    for (const dashboard::HeldOrigin& o : p.origins)
        rows.push_back({QStringLiteral("Origem Bloqueada"), o.documento, o.origem, o.desde.date(), none, none, none});
    // Two rows per trend day, blocked then released, with the count in the ETIQUETAS column.
    for (const dashboard::TrendDay& d : p.trend) {
        rows.push_back(
            {QStringLiteral("Tendência"), none, QStringLiteral("Bloqueadas"), d.dia, none, d.bloqueadas, none});
        rows.push_back(
            {QStringLiteral("Tendência"), none, QStringLiteral("Liberadas"), d.dia, none, d.liberadas, none});
    }
    // These field names must be those of numberColumns and stay in the order of each row's seven
    // values.
    ui::RowsCursor cursor({QStringLiteral("QUADRO"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                           QStringLiteral("DATA"), QStringLiteral("DOCUMENTOS"), QStringLiteral("ETIQUETAS"),
                           QStringLiteral("PESO")},
                          std::move(rows));
    Grid_Numeros->model()->load(cursor, false);
}

documentsearch::Request TF_Painel::filter() const
{
    documentsearch::Request r;
    // Only the company and the switch; each click adds its own reason, sector or block days on
    // top.
    r.empresa = codigoEmpresa_;
    r.ativaBloqueioDevolucao = ativaBloqueioDevolucao_;
    return r;
}

void TF_Painel::reasonClicked(int line)
{
    // value() returns a default-constructed Held for a line out of range instead of reading past
    // the end.
    const qint64 code = Chart_Motivo->lines().value(line).codigo;
    if (code == 0)
        return; // "Outros" names no one reason
    documentsearch::Request r = filter();
    r.motivo = code;
    emit documentsRequested(r);
}

void TF_Painel::sectorClicked(int line)
{
    const qint64 code = Chart_Setor->lines().value(line).codigo;
    if (code == 0)
        return;
    documentsearch::Request r = filter();
    r.setor = code;
    emit documentsRequested(r);
}

void TF_Painel::bandClicked(int band)
{
    // A band out of range, or one no row fell into (no oldest date read), opens nothing.
    if (band < 0 || band >= dashboardsql::kBands || !picture_.bands[band].oldest.isValid())
        return;
    documentsearch::Request r = filter();
    // Block days count back from the picture's day: a band of 8 to 15 days on 20/03 asks for
    // blocks from 05/03 to 12/03, while the open last band starts at its oldest block.
    r.dataBloqueio = picture_.bands[band].days(picture_.dia);
    emit documentsRequested(r);
}

void TF_Painel::saveImage(const QString& fileName)
{
    // The chart page is made the current tab before grab(), so the image is of the charts even
    // when the user was on "Números".
    PgC_Painel->setCurrentWidget(TbS_Graficos);
    // QPixmap::save returns false when the file cannot be written; that becomes a ModuleError
    // naming the file.
    if (!TbS_Graficos->grab().save(fileName, "PNG"))
        throw ui::ModuleError(QStringLiteral("Não foi possível gravar a imagem %1").arg(fileName));
}

void TF_Painel::exportTo(const QString& fileName)
{
    ui::exportGridToFile(*Grid_Numeros, fileName);
}

void TF_Painel::B_SalvarImagemClick()
{
    // The button's state is checked again because the method is public and can be called while no
    // picture has been shown.
    if (!B_SalvarImagem->isEnabled())
        return;
    QFileDialog dialog(this, QStringLiteral("Salvar Imagem"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog's own overwrite prompt is off because ".png" may be appended below, and the
    // existence check must be made on the final name.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({QStringLiteral("Imagem PNG (*.png)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString name = dialog.selectedFiles().constFirst();
    // A name without a suffix, such as "painel", becomes "painel.png"; one with any other suffix
    // is kept as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".png");
    if (QFileInfo::exists(name) && !ui::confirm(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), this))
        return;
    saveImage(name);
    ui::information(QStringLiteral("Imagem salva em %1.").arg(name), this);
}

void TF_Painel::B_ExportarClick()
{
    if (!B_Exportar->isEnabled())
        return;
    const QString name = ui::EscolherArquivoExportacao(this);
    // An empty name means no file was chosen, and nothing is written.
    if (name.isEmpty())
        return;
    exportTo(name);
    ui::information(QStringLiteral("Exportação concluída."), this);
}
