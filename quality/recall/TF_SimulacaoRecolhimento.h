#pragma once

#include <RecallDrill.h>

#include <TF_Global_Form5.h>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "Simulação de Recolhimento" on screen: the drill's report as the printed one reads, section by
// section, printed from here on the user's printer choice.
class TF_SimulacaoRecolhimento : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_SimulacaoRecolhimento(const recalldrill::Report& report, QWidget* owner = nullptr);

    void B_ImprimirClick();

    QLabel* lblOrigem = nullptr;
    QLabel* lblEmpresa = nullptr;
    QLabel* lblUsuario = nullptr;
    QLabel* lblInicio = nullptr;
    QLabel* lblFim = nullptr;
    QLabel* lblDuracao = nullptr;
    QLabel* lblTotal = nullptr;
    QTabWidget* PC_Secoes = nullptr;
    QTableWidget* Grid_Situacoes = nullptr;
    QTableWidget* Grid_Estoque = nullptr;
    QTableWidget* Grid_Expedidas = nullptr;
    QTableWidget* Grid_Balanco = nullptr;
    QTableWidget* Grid_NaoExplicado = nullptr;
    QLabel* lblNaoExplicado = nullptr;
    QPushButton* B_Imprimir = nullptr;
    QPushButton* B_Fechar = nullptr;

private:
    recalldrill::Report report_;
};
