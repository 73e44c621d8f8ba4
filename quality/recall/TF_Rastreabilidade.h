#pragma once

#include <OriginHold.h>
#include <RecallSql.h>
#include <RecallTotals.h>
#include <TF_Single_Form5.h>

#include <Query.h>

#include <optional>

class MaskedDateEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class RadioGroup;
class TNumEdit;

namespace ui {
class DataGrid;
}

// "Rastreabilidade": every box of the company that carries the meat of one slaughter lot, one
// reception or one production order, where each box is and where it went, with totals by situation
// and by client. From here a recall holds every box still in stock under one block record, through
// the block dialog, and prints the records' hold tags. The record may also hold the origin itself,
// so that the boxes it has yet to give are born blocked.
class TF_Rastreabilidade : public TF_Single_Form5
{
    Q_OBJECT

public:
    // `codigoEmpresa`: the workbench's company; `descricaoEmpresa` names it in the window.
    TF_Rastreabilidade(qint64 codigoEmpresa, const QString& descricaoEmpresa, QWidget* owner = nullptr);
    ~TF_Rastreabilidade() override;

    engine::Query Q_Rastreabilidade{QStringLiteral("Data_Base")};

    // What the filters ask for; throws ui::Abort after a warning when they are incomplete.
    recallsql::Request request();
    // Fills the filters for a source (the window and tests use it alike).
    void setLot(const QDate& dia, int sequencia);
    void setReception(qint64 recepcao);
    void setProductionOrder(qint64 tabelaPcp);

    void B_LocalizarClick();
    // Runs the recall drill of the filters' origin (nothing is blocked), lists its boxes as
    // "Localizar" does and shows its report.
    void B_SimularRecolhimentoClick();
    void B_SimulacoesAnterioresClick();
    void B_BloquearTodosClick();
    void B_EtiquetaBloqueioClick();
    void B_ConsultaEtiquetaClick();
    void B_ExportarClick();
    // The trace of the origin the filters name, as an EPCIS JSON-LD file the user picks.
    void B_ExportarEpcisClick();
    // The consignments of the origin's boxes that left, one row per invoice, to a spreadsheet.
    void B_ExportarRemessasClick();
    void RG_OrigemClick();
    // Lookups of the company's origins (F3 in a field, or its button); a chosen row fills the fields.
    void btnLoteAbateClick();
    void btnRecepcaoClick();
    void btnOrdemProducaoClick();

    const recalltotals::Totals& totals() const { return totals_; }
    // True once a block was written from here: the workbench's lists are stale.
    bool blocked() const { return blocked_; }
    // The origin of the last search, when it exists; what "chkBloquearOrigem" holds.
    const std::optional<originhold::Origin>& searchedOrigin() const { return origin_; }

    QToolButton* B_Localizar = nullptr;
    QToolButton* B_SimularRecolhimento = nullptr;
    QToolButton* B_BloquearTodos = nullptr;
    QCheckBox* chkBloquearOrigem = nullptr;
    QToolButton* B_EtiquetaBloqueio = nullptr;
    QToolButton* B_ConsultaEtiqueta = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_ExportarEpcis = nullptr;
    QLabel* Lbl_Empresa = nullptr;
    RadioGroup* RG_Origem = nullptr;
    MaskedDateEdit* Edt_DataAbate = nullptr;
    TNumEdit* Edt_Sequencia = nullptr;
    TNumEdit* Edt_Recepcao = nullptr;
    TNumEdit* Edt_OrdemProducao = nullptr;
    QToolButton* btnLoteAbate = nullptr;
    QToolButton* btnRecepcao = nullptr;
    QToolButton* btnOrdemProducao = nullptr;
    ui::DataGrid* Grid_Rastreabilidade = nullptr;
    QTableWidget* Grid_TotalSituacao = nullptr;
    QTableWidget* Grid_TotalCliente = nullptr;
    QLabel* Lbl_Total = nullptr;
    QLabel* Lbl_EmEstoque = nullptr;
    QPushButton* B_SimulacoesAnteriores = nullptr;
    QToolButton* B_ExportarRemessas = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* lookupButtonOf(QObject* edit) const;
    void requireCompanyForLookup();
    void buildLayout(const QString& descricaoEmpresa);
    // Lists the request's boxes; tells when there is none only when `tellEmpty`.
    void search(const recallsql::Request& r, bool tellEmpty);
    void showTotals();
    void applyState();
    QString documentSuggestion() const;
    QString epcisFileName();

    qint64 codigoEmpresa_;
    recallsql::Request searched_;
    recalltotals::Totals totals_;
    std::optional<originhold::Origin> origin_;
    bool blocked_ = false;
};
