#pragma once

#include "BlockDetailBase.h"

#include <GridSelection.h>

class QGroupBox;
class QLabel;
class QToolButton;
class SelectionBar;

// "Detalhes Bloqueio" of a return's block record, open or already analysed: how it was blocked,
// its occurrence report, order and entry note, its situation and result, and the labels still
// blocked under it. "Desbloquear" releases only the ticked labels and stamps the record with the
// release data each time, so a return is released in as many steps as needed. OK after a release,
// Cancel after a failed one or when left.
class TF_BloqueioProducaoDetalheDevolucao : public BlockDetailBase
{
    Q_OBJECT

public:
    explicit TF_BloqueioProducaoDetalheDevolucao(QWidget* owner = nullptr);

    // Opens the record `idBloqueioLoteEntrada` as the returns page shows it (number and
    // observation read-only, "Grava" disabled, maximised, release mode) and runs the dialog
    // modally; returns its result. On OK the caller searches again.
    static int openForRecord(QWidget* owner, const QVariant& idBloqueioLoteEntrada);

    void B_DesbloqueioClick() override;
    void SpeedButton7Click();  // tick every row
    void SpeedButton8Click();  // untick every row
    void SpeedButton9Click();  // invert
    void SpeedButton10Click(); // export the list without its tick column
    // A single tick: the totals move by that row.
    void View_LoteEntradaSELECIONADOPropertiesEditValueChanged(int row, bool ticked);

    // IN-list key 10 emptied and refilled with the ticked labels' ids; returns their count.
    int PreencherEtiquetasSelecionadas();
    // 0 ticks the unticked rows, 1 unticks every row, 2 inverts; then the totals.
    void MarcarEtiquetasDevolucao(int mode);
    // Quantity and weight summed over every ticked row.
    void AtualizarTotaisSelecao();

    QGroupBox* GroupBox2 = nullptr; // "  Situação  "
    QLabel* DBText2 = nullptr;      // RESULTADO
    QLabel* DBText3 = nullptr;      // SITUACAO_DESCRICAO
    QGroupBox* GroupBox3 = nullptr; // " Devolução  "
    QLabel* DBText7 = nullptr;      // ID_BOLETIM_OCORRENCIA_DEV
    QLabel* DBText8 = nullptr;      // SEQUENCIAL_PEDIDO
    QLabel* DBText9 = nullptr;      // NOTA_ENTRADA
    QLabel* DBText10 = nullptr;     // ESPECIE
    QLabel* DBText11 = nullptr;     // SERIE

    SelectionBar* selectionBar = nullptr;
    selection::TickedTotals tickedTotals_{selection::TickedTotals::Rule::Sums, selection::labelColumns()};
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QWidget* Panel15 = nullptr;
    QLabel* Lbl_QtdeDevolucaoSelecionado = nullptr;
    QLabel* Lbl_PesoDevolucaoSelecionado = nullptr;

protected:
    void bindRecord() override;
    void labelsOpened() override;
};
