#pragma once

#include <TF_Single_Form5.h>

#include <Query.h>

#include <QDateTime>

namespace ui {
class DataGrid;
}

// "Detalhes Rastreabilidade": the slaughter lots and receptions a label's meat came from, with the
// origin and weight of each.
class TF_ConsultaEtiquetaDetalhe : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ConsultaEtiquetaDetalhe(QWidget* owner = nullptr);

    engine::Query Q_LoteEntradaDetalhe{QStringLiteral("Data_Base")};

    // Shows the window modally when the label has traceability rows; otherwise the warning
    // "Etiqueta informada não possui detalhes!" and no window. `dataAbate` is the label's slaughter
    // date, else its production date. Database errors propagate to the caller.
    void exibirDetalhes(double idLoteEntrada, const QDateTime& dataAbate);

    ui::DataGrid* cxGridDetalhe = nullptr;
};
