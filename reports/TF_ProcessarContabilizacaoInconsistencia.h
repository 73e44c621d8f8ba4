#pragma once

#include "InconsistencyReport.h"

#include <TF_Single_Form5.h>

#include <Query.h>

class QToolButton;

namespace ui {
class DataGrid;
}

// "Inconsistências Contábeis": why the server refused an online accounting posting, as a list
// and as a printed report. Opened by the error dialog; shown only when abrir finds rows.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

    engine::Query Q_Inconsistencia{QStringLiteral("Data_Base")};
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Closes and reopens Q_Inconsistencia and loads the grid; true when it has rows.
    bool abrir();
    // The report over the rows of Q_Inconsistencia, its header labels filled.
    InconsistencyReport Relatorio() const;

    void B_ImprimeClick();

    QToolButton* B_Imprime = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;
};

// The error dialog's accounting road: creates the window, reopens its query, shows it modally
// when it has rows, and releases it.
void MostrarInconsistenciasContabeis(QWidget* owner);
