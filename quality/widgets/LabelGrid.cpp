/*
 * Defines the label grid's columns, in their left-to-right order starting with the tick column,
 * and its footer summaries. Each list is built on its first call and returned by reference to
 * every caller. The summaries sum PESO and count QUANTIDADE_ETIQUETA, each with its own number
 * pattern.
 */
#include "LabelGrid.h"

#include "GridColumns.h"

namespace labelgrid {

using gridcolumns::column;
using gridcolumns::hidden;

const QVector<ui::GridColumn>& columns()
{
    // The lambda runs once, on the first call; later calls return the same vector, so the returned
    // reference stays valid for the program's life.
    static const QVector<ui::GridColumn> list = [] {
        // hidden() with the default keeps ID_LOTE_ENTRADA and SITUACAO_BLOQUEIO in the column
        // chooser, so a user can show them. The two block ids pass false and stay out of the
        // chooser.
        return QVector<ui::GridColumn>{
            gridcolumns::tick(),
            column("CODIGO_PRODUTO", "Código", 64),
            column("DESCRICAO_PRODUTO", "Descrição Produto", 255),
            column("NUMERO_CAIXA", "Etiqueta", 119),
            column("QUANTIDADE_ETIQUETA", "Quantidade", 79),
            column("PESO", "Peso", 96, ",0.000"),
            column("NUMERO_DOCUMENTO", "Número Documento", 133),
            column("STATUS", "Status", 151),
            column("DESCRICAO_ENDERECO", "Endereço", 222),
            column("DESCRICAO_CAMARA", "Câmara", 189),
            column("ID_RECEPCAO_ORIGEM", "Ordem Recebimento", 132),
            column("ID_RASTREIO_ORIGEM", "ID Rastreio", 113),
            column("LOTE_ORIGEM", "Lote Origem", 110),
            column("DOCUMENTO_ORIGEM", "Documento Origem", 130),
            column("SIF_ORIGEM", "SIF Origem", 100),
            column("ID_PALLET", "Pallet", 64),
            column("ID_TABELA_PCP", "Ordem Produção", 129),
            column("ID_ORDEM_VENDA", "Ordem Venda", 130),
            column("MERCADO_DESTINO", "Mercado Destino", 201),
            column("DATA_PRODUCAO", "Data Produção", 106),
            column("DATA_ABATE", "Data Abate", 86),
            column("CODIGO_RASTREABILIDADE", "Rastreabilidade", 141),
            column("SIF", "SIF", 47),
            column("DATA_BLOQUEIO", "Data Bloqueio", 128),
            column("USUARIO_BLOQUEIO", "Usuário Bloqueio", 118),
            column("DESCRICAO_SETOR_INDUSTRIA", "Setor Bloqueio", 374),
            column("DESCRICAO_MOTIVO_BLOQUEIO", "Motivo Bloqueio", 344),
            hidden("ID_LOTE_ENTRADA"),
            column("ID_RECEPCAO_PRODUTO", "Recepção", 80),
            column("ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 80),
            column("DS_LINHA_PRODUCAO", "Linha de Produção", 200),
            hidden("SITUACAO_BLOQUEIO"),
            hidden("ID_BLOQUEIO_LOTE_ENTRADA", false),
            hidden("ID_HIST_BLOQUEIO_LOTE_ENTRADA", false),
        };
    }();
    return list;
}

const QVector<ui::GridSummary>& summaries()
{
    // Weight is summed with three decimals, matching the PESO column's own ",0.000" format;
    // QUANTIDADE_ETIQUETA is counted as a whole number.
    static const QVector<ui::GridSummary> list{
        {QStringLiteral("PESO"), ui::SummaryKind::Sum, QStringLiteral(",0.000"), false},
        {QStringLiteral("QUANTIDADE_ETIQUETA"), ui::SummaryKind::Count, QStringLiteral(",0"), false},
    };
    return list;
}

} // namespace labelgrid
