/*
 * Builds the addressing-history window and fills it for one label without showing it; the caller
 * decides from abrir's result whether to exec it. Each call closes, rebinds and reopens the same
 * statement, so one instance serves many labels.
 */
#include "TF_ConsultaEtiquetaEnderecamento.h"

#include "DetailGrid.h"

#include <DataGrid.h>
#include <TraceabilitySql.h>

TF_ConsultaEtiquetaEnderecamento::TF_ConsultaEtiquetaEnderecamento(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ConsultaEtiquetaEnderecamento"));
    setWindowTitle(QStringLiteral("Movimentação de Endereçamento"));
    setModal(true);
    Q_Enderecamento.setSql(tracesql::addressingQuery());
    cxGridEnderecamento = detailgrid::create(clientArea(), QStringLiteral("cxGridEnderecamento"),
                                             {{"DATA_ENTRADA", "Data Entrada", 130},
                                              {"DATA_SAIDA", "Data Saída", 130},
                                              {"DESCRICAO_CAMARA", "Câmara", 190},
                                              {"DESCRICAO_ENDERECO", "Endereço", 170},
                                              {"USUARIO", "Usuário", 120}});
    resize(760, 340);
}

bool TF_ConsultaEtiquetaEnderecamento::abrir(const QVariant& idLoteEntrada)
{
    Q_Enderecamento.close();
    Q_Enderecamento.setParam(QStringLiteral("id_lote_entrada"), tracesql::labelId(idLoteEntrada));
    Q_Enderecamento.open();
    // Taken before the grid loads from the same query. The grid is loaded even when empty, which
    // clears any earlier label's rows.
    const bool rows = !Q_Enderecamento.eof();
    cxGridEnderecamento->load(Q_Enderecamento);
    detailgrid::fitRows(this, cxGridEnderecamento);
    return rows;
}
