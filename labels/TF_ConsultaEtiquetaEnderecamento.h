#pragma once

#include <TF_Single_Form5.h>

#include <Query.h>

#include <QVariant>

namespace ui {
class DataGrid;
}

// "Movimentação de Endereçamento": every chamber and address a label's box was put into and taken
// out of, oldest first. The caller shows it only when abrir found rows.
class TF_ConsultaEtiquetaEnderecamento : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ConsultaEtiquetaEnderecamento(QWidget* owner = nullptr);

    engine::Query Q_Enderecamento{QStringLiteral("Data_Base")};

    // Opens Q_Enderecamento for the label and loads the grid; true when it has rows.
    bool abrir(const QVariant& idLoteEntrada);

    ui::DataGrid* cxGridEnderecamento = nullptr;
};
