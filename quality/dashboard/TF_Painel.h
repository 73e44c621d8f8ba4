#pragma once

#include <DashboardFigures.h>
#include <DocumentSearch.h>
#include <TF_Single_Form5.h>

#include <Query.h>

class HeldChart;
class QLabel;
class QTabWidget;
class QToolButton;
class TrendChart;

namespace ui {
class DataGrid;
}

// "Painel": what the company holds blocked, why, where and for how long. Weight and labels by
// reason, by sector and by days held, and the labels blocked and released per day over the last
// ninety days, and the origins held; the same figures as a list on the page "Números". A bar opens the workbench's
// documents list under its reason, sector or block days.
class TF_Painel : public TF_Single_Form5
{
    Q_OBJECT

public:
    // The workbench's company (named in the window) and its return-blocking switch.
    TF_Painel(qint64 codigoEmpresa, const QString& descricaoEmpresa, int ativaBloqueioDevolucao,
              QWidget* owner = nullptr);
    ~TF_Painel() override;

    qint64 codigoEmpresa() const { return codigoEmpresa_; }
    const dashboard::Picture& picture() const { return picture_; }

    // "Localizar": the picture as of the server's day.
    void B_LocalizarClick();
    // The picture as of `dia`: the days held and the trend count back from it.
    void showFor(const QDate& dia);
    // "Salvar Imagem": the chart page as a PNG file the user picks.
    void B_SalvarImagemClick();
    // "Exportar": the figures to a spreadsheet the user picks (.xlsx or .xls).
    void B_ExportarClick();
    // The two writes without their file dialogs; a failure is a ModuleError with its message.
    void saveImage(const QString& fileName);
    void exportTo(const QString& fileName);

    engine::Query Qr_Bloqueado{QStringLiteral("Data_Base")}; // what is held (dashboardsql::held)
    engine::Query Qr_Tendencia{QStringLiteral("Data_Base")};
    engine::Query Qr_OrigemBloqueada{QStringLiteral("Data_Base")}; // dashboardsql::heldOrigins

    QToolButton* B_Localizar = nullptr;
    QToolButton* B_SalvarImagem = nullptr;
    QToolButton* B_Exportar = nullptr;
    QLabel* Lbl_Empresa = nullptr;
    QLabel* Lbl_Resumo = nullptr;
    QLabel* Lbl_OrigensBloqueadas = nullptr; // hidden while no origin is held
    QTabWidget* PgC_Painel = nullptr;
    QWidget* TbS_Graficos = nullptr;
    HeldChart* Chart_Motivo = nullptr;
    HeldChart* Chart_Setor = nullptr;
    HeldChart* Chart_Tempo = nullptr;
    TrendChart* Chart_Tendencia = nullptr;
    ui::DataGrid* Grid_Numeros = nullptr;

signals:
    // A bar asks for the documents list of the company under its reason, sector or block days.
    void documentsRequested(const documentsearch::Request& filter);

private:
    void buildLayout(const QString& descricaoEmpresa);
    void showPicture();
    void fillNumbers();
    void reasonClicked(int line);
    void sectorClicked(int line);
    void bandClicked(int band);
    documentsearch::Request filter() const;

    qint64 codigoEmpresa_;
    int ativaBloqueioDevolucao_;
    dashboard::Picture picture_;
};
