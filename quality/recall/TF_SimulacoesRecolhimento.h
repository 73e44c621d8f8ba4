#pragma once

#include <TF_Global_Form5.h>

#include <Query.h>

class QPushButton;

namespace ui {
class DataGrid;
}

// "Simulações de Recolhimento": the company's past drills, newest first, with how long each took
// and what it left unexplained.
class TF_SimulacoesRecolhimento : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_SimulacoesRecolhimento(qint64 codigoEmpresa, QWidget* owner = nullptr);

    // Reads the list (the window does it when it opens).
    void load();

    engine::Query Q_Simulacoes{QStringLiteral("Data_Base")};
    ui::DataGrid* Grid_Simulacoes = nullptr;
    QPushButton* B_Fechar = nullptr;

private:
    qint64 codigoEmpresa_;
};
