/*
 * Holds the label grid's column list and footer summaries. Each is a function-local static, built
 * on the first call and shared by every later caller. The helpers col and hidden fill
 * ui::GridColumn records: field names and formats are read as Latin-1, and captions as UTF-8 so
 * that accented captions survive.
 */
#include "LabelGrid.h"

namespace labelgrid {

namespace {

// Width and format pass through unchanged; callers that give neither get width 0 and an empty
// format.
ui::GridColumn col(const char* field, const char* caption, int width = 0, const char* format = "")
{
    ui::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.format = QString::fromLatin1(format);
    return c;
}

// An invisible column with an empty caption. The two block-record id columns pass customizable as
// false.
ui::GridColumn hidden(const char* field, bool customizable = true)
{
    ui::GridColumn c = col(field, "");
    c.visible = false;
    c.customizable = customizable;
    return c;
}

} // namespace

const QVector<ui::GridColumn>& columns()
{
    // An immediately invoked lambda builds the list, so the tick column can have its filter and
    // customization flags cleared before it is placed first. C++ initializes the static once, even
    // with concurrent callers.
    static const QVector<ui::GridColumn> list = [] {
        ui::GridColumn tick = col("SELECIONADO", "", 25);
        tick.filterable = false;
        tick.customizable = false;
        return QVector<ui::GridColumn>{
            tick,
            col("CODIGO_PRODUTO", "Código", 64),
            col("DESCRICAO_PRODUTO", "Descrição Produto", 255),
            col("NUMERO_CAIXA", "Etiqueta", 119),
            col("QUANTIDADE_ETIQUETA", "Quantidade", 79),
            col("PESO", "Peso", 96, ",0.000"),
            col("NUMERO_DOCUMENTO", "Número Documento", 133),
            col("STATUS", "Status", 151),
            col("DESCRICAO_ENDERECO", "Endereço", 222),
            col("DESCRICAO_CAMARA", "Câmara", 189),
            col("ID_RECEPCAO_ORIGEM", "Ordem Recebimento", 132),
            col("ID_RASTREIO_ORIGEM", "ID Rastreio", 113),
            col("LOTE_ORIGEM", "Lote Origem", 110),
            col("DOCUMENTO_ORIGEM", "Documento Origem", 130),
            col("SIF_ORIGEM", "SIF Origem", 100),
            col("ID_PALLET", "Pallet", 64),
            col("ID_TABELA_PCP", "Ordem Produção", 129),
            col("ID_ORDEM_VENDA", "Ordem Venda", 130),
            col("MERCADO_DESTINO", "Mercado Destino", 201),
            col("DATA_PRODUCAO", "Data Produção", 106),
            col("DATA_ABATE", "Data Abate", 86),
            col("CODIGO_RASTREABILIDADE", "Rastreabilidade", 141),
            col("SIF", "SIF", 47),
            col("DATA_BLOQUEIO", "Data Bloqueio", 128),
            col("USUARIO_BLOQUEIO", "Usuário Bloqueio", 118),
            col("DESCRICAO_SETOR_INDUSTRIA", "Setor Bloqueio", 374),
            col("DESCRICAO_MOTIVO_BLOQUEIO", "Motivo Bloqueio", 344),
            hidden("ID_LOTE_ENTRADA"),
            col("ID_RECEPCAO_PRODUTO", "Recepção", 80),
            col("ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 80),
            col("DS_LINHA_PRODUCAO", "Linha de Produção", 200),
            hidden("SITUACAO_BLOQUEIO"),
            hidden("ID_BLOQUEIO_LOTE_ENTRADA", false),
            hidden("ID_HIST_BLOQUEIO_LOTE_ENTRADA", false),
        };
    }();
    return list;
}

const QVector<ui::GridSummary>& summaries()
{
    // PESO uses the same ",0.000" format in its footer as in its column, and QUANTIDADE_ETIQUETA
    // is counted rather than summed.
    static const QVector<ui::GridSummary> list{
        {QStringLiteral("PESO"), ui::SummaryKind::Sum, QStringLiteral(",0.000"), false},
        {QStringLiteral("QUANTIDADE_ETIQUETA"), ui::SummaryKind::Count, QStringLiteral(",0"), false},
    };
    return list;
}

} // namespace labelgrid
