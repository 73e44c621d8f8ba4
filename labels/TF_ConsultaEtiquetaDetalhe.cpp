/*
 * Builds the traceability window once and fills it per request. The constructor fixes the
 * statement text and the grid columns. exibirDetalhes only rebinds the parameters and reopens, so
 * one instance can be reused for many labels.
 */
#include "TF_ConsultaEtiquetaDetalhe.h"

#include "DetailGrid.h"

#include <DataGrid.h>
#include <Messages.h>
#include <TraceabilitySql.h>

TF_ConsultaEtiquetaDetalhe::TF_ConsultaEtiquetaDetalhe(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ConsultaEtiquetaDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Rastreabilidade"));
    setModal(true);
    Q_LoteEntradaDetalhe.setSql(tracesql::traceabilityQuery());
    cxGridDetalhe = detailgrid::create(clientArea(), QStringLiteral("cxGridDetalhe"),
                                       {{"DATA_ABATE", "Data Abate", 90},
                                        {"LOTE_RECEPCAO", "Lote/Recepção", 95},
                                        {"PROCEDENCIA", "Procedência", 395},
                                        {"PESO", "Peso", 100, "##,###,##0.000"}});
    resize(700, 340);
}

void TF_ConsultaEtiquetaDetalhe::exibirDetalhes(double idLoteEntrada, const QDateTime& dataAbate)
{
    // Closed before binding so the next open runs with this label's values.
    Q_LoteEntradaDetalhe.close();
    tracesql::bindTraceability(Q_LoteEntradaDetalhe, idLoteEntrada, dataAbate);
    Q_LoteEntradaDetalhe.open();
    if (Q_LoteEntradaDetalhe.eof()) {
        // Emptied so a reused window keeps no earlier label's rows. The warning is parented to the
        // owner because this window is not shown in this case.
        cxGridDetalhe->clear();
        ui::warning(QStringLiteral("Etiqueta informada não possui detalhes!"), parentWidget());
        return;
    }
    cxGridDetalhe->load(Q_LoteEntradaDetalhe);
    // Sized to the loaded rows before exec, which blocks until the user closes the window.
    detailgrid::fitRows(this, cxGridDetalhe);
    exec();
}
