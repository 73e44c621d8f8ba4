/*
 * Counts the labels page's filled filters and turns them into the list query. prepare() collects
 * the block tags and values of the filled filters. It switches those blocks on in a copy of the
 * statement whose blocks are all already off, sets that text once and then binds the values.
 * belongsToReception checks a traced-origin value against a reception's items.
 */
#include "LabelSearchRequest.h"

#include "LabelSearchSql.h"

#include <DatabaseRoutines.h>
#include <Query.h>
#include <SqlFilters.h>

#include <utility>

namespace labelsearch {

namespace {

bool filled(const QString& text)
{
    return !text.trimmed().isEmpty();
}

} // namespace

int Request::filterCount() const
{
    int n = 0;
    // A bool adds 0 or 1, so each filled filter adds one.
    n += filled(etiqueta);
    for (const DayRange* r : {&dataBloqueio, &dataProducao, &dataAbate})
        n += r->on;
    // The line id counts as 0 when only labels without a line are wanted. Neither somenteSemLinha,
    // somenteAtivas nor situacao adds to the count, so searching by those alone counts as no
    // filter.
    for (qint64 v : {empresa, almoxarifado, somenteSemLinha ? 0 : linhaProducao, camara, endereco, pallet,
                     ordemProducao, ordemVenda, destino, produto, recepcao, boletim, ordemRecebimento, rastreioOrigem,
                     sifOrigem})
        n += v > 0;
    for (const QString* t : {&rastreabilidade, &sif, &documentoOrigem, &loteOrigem})
        n += filled(*t);
    return n;
}

namespace {

// The statement with every optional block switched off, worked out once per part.
const QString& allBlocksOff(Part part)
{
    // Function-local statics, so each part's all-off text is worked out on the first call and
    // reused afterwards.
    static const QString whole = AlternarFiltrosTexto(statement(), blockTags(), false);
    static const QString first = AlternarFiltrosTexto(firstRowsStatement(), blockTags(), false);
    return part == Part::FirstRows ? first : whole;
}

} // namespace

// The blocks are switched on the bare text and the query takes its statement once: each switch on
// the query would parse the long statement again.
void prepare(engine::Query& q, const Request& r, Part part)
{
    QStringList blocks;
    QList<std::pair<QString, QVariant>> values;
    auto on = [&blocks](const char* tag) { blocks << QString::fromLatin1(tag); };
    // Zero or negative ids leave their block off and bind nothing.
    auto number = [&](qint64 value, const char* tag, const char* param) {
        if (value > 0) {
            on(tag);
            values.append({QString::fromLatin1(param), value});
        }
    };
    auto text = [&](const QString& value, const char* tag, const char* param) {
        if (filled(value)) {
            on(tag);
            values.append({QString::fromLatin1(param), value});
        }
    };
    // A date block's tag and its parameter names share one stem: DATA_BLOQUEIO gives
    // P_DATA_BLOQUEIO, DATA_BLOQUEIO_INI and DATA_BLOQUEIO_FIM.
    auto days = [&](const DayRange& range, const QString& tag) {
        if (!range.on)
            return;
        blocks << QStringLiteral("P_") + tag;
        values.append({tag + QStringLiteral("_INI"), range.begin()});
        values.append({tag + QStringLiteral("_FIM"), range.end()});
    };

    text(r.etiqueta, "P_ETIQUETA", "NUMERO_CAIXA");
    days(r.dataBloqueio, QStringLiteral("DATA_BLOQUEIO"));
    days(r.dataProducao, QStringLiteral("DATA_PRODUCAO"));
    days(r.dataAbate, QStringLiteral("DATA_ABATE"));
    number(r.empresa, "P_EMPRESA", "CODIGO_EMPRESA");
    number(r.almoxarifado, "P_ALMOXARIFADO", "CODIGO_ALMOXARIFADO");
    // The line id is skipped here because its block, equal to an id, and the block for labels
    // without a line, which needs a null line, would contradict each other.
    if (!r.somenteSemLinha)
        number(r.linhaProducao, "P_LINHA_PRODUCAO", "ID_LINHA_PRODUCAO");
    number(r.camara, "P_CAMARA", "ID_CAMARA");
    number(r.endereco, "P_ENDERECO", "ID_ENDERECO_ALMOXARIFADO");
    number(r.pallet, "P_PALLET", "ID_PALLET");
    number(r.ordemProducao, "P_ORDEM_PRODUCAO", "ID_TABELA_PCP");
    number(r.ordemVenda, "P_ORDEM_VENDA", "ID_ORDEM_VENDA");
    number(r.destino, "P_DESTINO", "ID_DESTINO_ABATE");
    number(r.produto, "P_PRODUTO", "CODIGO_PRODUTO");
    text(r.rastreabilidade, "P_RASTREABILIDADE", "RASTREABILIDADE");
    text(r.sif, "P_SIF", "SIF");
    number(r.recepcao, "P_RECEPCAO", "ID_RECEPCAO_PRODUTO");
    number(r.boletim, "P_BO", "ID_BOLETIM_OCORRENCIA_DEV");
    if (r.somenteSemLinha)
        on("P_SEM_LINHA_PRODUCAO");
    if (r.somenteAtivas)
        on("P_ETIQUETAS_ATIVAS");
    number(r.ordemRecebimento, "P_ORDEM_RECEBIMENTO", "ID_RECEPCAO_ORIGEM");
    number(r.rastreioOrigem, "P_ID_RASTREIO_ORIGEM", "ID_RASTREIO_ORIGEM");
    text(r.documentoOrigem, "P_DOCUMENTO_ORIGEM", "DOCUMENTO_ORIGEM");
    text(r.loteOrigem, "P_LOTE_ORIGEM", "LOTE_ORIGEM");
    // The origin SIF is a text column; the field holds its number.
    if (r.sifOrigem > 0) {
        on("P_SIF_ORIGEM");
        // Example: 1234 is bound as the text "1234".
        values.append({QStringLiteral("SIF_ORIGEM"), QString::number(r.sifOrigem)});
    }

    // The collected tags are switched on in the all-off text; every other block stays as
    // allBlocksOff left it.
    q.setSql(AlternarFiltrosTexto(allBlocksOff(part), blocks, true));
    for (const auto& [name, value] : values)
        q.setParam(name, value);
    // These parameters sit outside any block and are bound on every call; selecionar fills the
    // tick column with 0, so every row starts unticked.
    q.setParam(QStringLiteral("BLOQUEADO"), r.situacao);
    q.setParam(QStringLiteral("selecionar"), 0);
    q.setParam(QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO"), r.ativaBloqueioDevolucao);
}

bool belongsToReception(qint64 reception, const QString& column, const QVariant& value)
{
    // Any count above zero means the value belongs; a null or non-numeric result converts to 0 and
    // so means no.
    const QVariant n =
        BuscarCampo(QStringLiteral("QUARN_PCP.RECEPCAO_ITEM_RASTREADO"), QStringLiteral("count(1) qtde"), column,
                    QStringLiteral("ID_RECEPCAO_PRODUTO = %1").arg(reception), value);
    return n.toLongLong() > 0;
}

} // namespace labelsearch
