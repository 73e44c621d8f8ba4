#include "RecallConsignments.h"

#include "LabelListSql.h"

#include <Database.h>
#include <GridModel.h>
#include <GridSheet.h>
#include <Query.h>
#include <RowsCursor.h>
#include <SheetFile.h>

#include <QHash>

#include <algorithm>
#include <map>
#include <set>

namespace recallconsignments {

namespace {

// How many orders one statement names: a long recall reaches thousands, and every value is bound.
constexpr int kOrdersPerRead = 400;

// The boxes that left under the orders named by %1, each with its invoice, the companies and the
// clients of its consignment, its exit day and its traceability code.
const char* const kShipped = R"SQL(
SELECT LE.ID_LOTE_ENTRADA, NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.SERIE,
       COALESCE(LE.DATA_MOVIMENTACAO_SAIDA, IPL.DATA_MOVIMENTACAO, NS.DATA_EMISSAO) DATA_EXPEDICAO,
       %2 CODIGO_RASTREABILIDADE,
       AL.CODIGO_EMPRESA EMPRESA_ORIGEM, E.RAZAO_SOCIAL ORIGEM_NOME, E.ENDERECO ORIGEM_ENDERECO,
       E.CIDADE ORIGEM_CIDADE, E.UF ORIGEM_UF,
       NS.CODIGO_EMPRESA EMPRESA_NOTA, EN.RAZAO_SOCIAL NOTA_NOME, EN.ENDERECO NOTA_ENDERECO,
       EN.CIDADE NOTA_CIDADE, EN.UF NOTA_UF,
       CL.RAZAO_SOCIAL CLIENTE_NOME, CL.ENDERECO CLIENTE_ENDERECO, CL.CIDADE CLIENTE_CIDADE, CL.UF CLIENTE_UF,
       CE.CODIGO_CLIENTE ENTREGA, CE.RAZAO_SOCIAL ENTREGA_NOME, CE.ENDERECO ENTREGA_ENDERECO,
       CE.CIDADE ENTREGA_CIDADE, CE.UF ENTREGA_UF
  FROM QUARN_VEN.PEDIDO PE
  JOIN QUARN_VEN.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = PE.SEQUENCIAL_NOTA_SAIDA
  JOIN QUARN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO
  JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
  JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  JOIN QUARN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = AL.CODIGO_EMPRESA
  JOIN QUARN_FIS.EMPRESA EN ON EN.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
  JOIN QUARN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PE.CODIGO_CLIENTE
  LEFT JOIN QUARN_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = PE.CODIGO_CLIENTE_ENTREGA
  LEFT JOIN QUARN_PCP.ITEM_TABELA_PCP IT
    ON IT.ID_TABELA_PCP = LE.ID_TABELA_PCP AND IT.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  LEFT JOIN QUARN_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = LE.ID_LINHA_PRODUCAO
 WHERE PE.SEQUENCIAL_PEDIDO IN (%1)
   AND LE.EXPEDIDO = 1
)SQL";

struct Box
{
    QString produto;
    double peso = 0;
    QDate producao;
};

// Name, address, town/UF: what a party is written as, without the parts the plant lacks.
QString party(const engine::Query& q, const char* prefix)
{
    auto field = [&](const char* suffix) {
        return q.field(QString::fromLatin1(prefix) + QString::fromLatin1(suffix)).toString().trimmed();
    };
    QStringList parts;
    for (const QString& p : {field("_NOME"), field("_ENDERECO")})
        if (!p.isEmpty())
            parts << p;
    const QString cidade = field("_CIDADE"), uf = field("_UF");
    const QString town = cidade.isEmpty() || uf.isEmpty() ? cidade + uf : cidade + u'/' + uf;
    if (!town.isEmpty())
        parts << town;
    return parts.join(QStringLiteral(", "));
}

// A consignment being gathered; sets keep its texts distinct and sorted.
struct Gathered
{
    QString notaFiscal;
    qint64 caixas = 0;
    double peso = 0;
    std::set<QString> produtos, origens, expedidores, destinatarios, consignatarios, rastreabilidade;
    std::set<QDate> producao;
    QDate expedicao;
};

QString joined(const std::set<QString>& texts, const QString& separator = QStringLiteral("; "))
{
    QStringList out;
    for (const QString& t : texts)
        if (!t.isEmpty())
            out << t;
    return out.join(separator);
}

QString lotReference(const recallsql::Request& request, const Gathered& g)
{
    QStringList parts{recallsql::originText(request)};
    QStringList days;
    for (const QDate& d : g.producao)
        days << d.toString(QStringLiteral("dd/MM/yyyy"));
    if (!days.isEmpty())
        parts << QStringLiteral("Produção: ") + days.join(QStringLiteral(", "));
    const QString codes = joined(g.rastreabilidade, QStringLiteral(", "));
    if (!codes.isEmpty())
        parts << QStringLiteral("Rastreabilidade: ") + codes;
    return parts.join(QStringLiteral("; "));
}

} // namespace

QVector<Consignment> read(engine::Database& db, const recallsql::Request& request)
{
    // The recall's boxes that went under an order; only an order's invoice makes them a consignment.
    QHash<qint64, Box> boxes;
    std::set<qint64> orders;
    {
        engine::Query q(db);
        q.setSql(recallsql::recallQuery(request.source));
        recallsql::bindRecall(q, request);
        for (q.open(); !q.eof(); q.next()) {
            if (q.field(QStringLiteral("PEDIDO")).isNull() || q.field(QStringLiteral("NOTA_FISCAL")).isNull())
                continue;
            orders.insert(q.field(QStringLiteral("PEDIDO")).toLongLong());
            boxes.insert(q.field(QStringLiteral("ID_LOTE_ENTRADA")).toLongLong(),
                         {q.field(QStringLiteral("DESCRICAO_PRODUTO")).toString(),
                          q.field(QStringLiteral("PESO")).toDouble(),
                          q.field(QStringLiteral("DATA_PRODUCAO")).toDateTime().date()});
        }
    }

    std::map<qint64, Gathered> byInvoice;
    const std::vector<qint64> list(orders.begin(), orders.end());
    for (std::size_t from = 0; from < list.size(); from += kOrdersPerRead) {
        const std::size_t n = std::min<std::size_t>(kOrdersPerRead, list.size() - from);
        QStringList names;
        for (std::size_t i = 0; i < n; ++i)
            names << QStringLiteral(":PEDIDO%1").arg(i);
        engine::Query q(db);
        q.setSql(
            QString::fromLatin1(kShipped).trimmed().arg(names.join(QStringLiteral(", ")), labelsql::traceability()));
        for (std::size_t i = 0; i < n; ++i)
            q.setParam(QStringLiteral("PEDIDO%1").arg(i), list[from + i]);
        for (q.open(); !q.eof(); q.next()) {
            const auto box = boxes.constFind(q.field(QStringLiteral("ID_LOTE_ENTRADA")).toLongLong());
            if (box == boxes.constEnd())
                continue; // a box of the same order that the origin did not reach
            Gathered& g = byInvoice[q.field(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).toLongLong()];
            const QString serie = q.field(QStringLiteral("SERIE")).toString().trimmed();
            g.notaFiscal = q.field(QStringLiteral("NOTA_SAIDA")).toString() +
                           (serie.isEmpty() ? QString() : QStringLiteral("-") + serie);
            ++g.caixas;
            g.peso += box->peso;
            g.produtos.insert(box->produto);
            if (box->producao.isValid())
                g.producao.insert(box->producao);
            g.rastreabilidade.insert(q.field(QStringLiteral("CODIGO_RASTREABILIDADE")).toString().trimmed());
            g.origens.insert(party(q, "ORIGEM"));
            if (q.field(QStringLiteral("EMPRESA_NOTA")).toLongLong() !=
                q.field(QStringLiteral("EMPRESA_ORIGEM")).toLongLong())
                g.expedidores.insert(party(q, "NOTA"));
            const bool elsewhere = !q.field(QStringLiteral("ENTREGA")).isNull();
            g.destinatarios.insert(party(q, elsewhere ? "ENTREGA" : "CLIENTE"));
            if (elsewhere)
                g.consignatarios.insert(party(q, "CLIENTE"));
            const QDate day = q.field(QStringLiteral("DATA_EXPEDICAO")).toDateTime().date();
            if (day.isValid() && (!g.expedicao.isValid() || day < g.expedicao))
                g.expedicao = day;
        }
    }

    QVector<Consignment> out;
    out.reserve(qsizetype(byInvoice.size()));
    for (const auto& [invoice, g] : byInvoice) {
        Consignment c;
        c.notaFiscal = g.notaFiscal;
        c.descricao = joined(g.produtos, QStringLiteral(", "));
        c.caixas = g.caixas;
        c.pesoKg = g.peso;
        c.expedidoDe = joined(g.origens);
        c.expedidor = joined(g.expedidores);
        c.destinatario = joined(g.destinatarios);
        c.consignatario = joined(g.consignatarios);
        c.referenciaLote = lotReference(request, g);
        c.dataExpedicao = g.expedicao;
        out << c;
    }
    std::stable_sort(out.begin(), out.end(), [](const Consignment& a, const Consignment& b) {
        if (a.dataExpedicao != b.dataExpedicao)
            return a.dataExpedicao < b.dataExpedicao;
        return a.notaFiscal.size() != b.notaFiscal.size() ? a.notaFiscal.size() < b.notaFiscal.size()
                                                          : a.notaFiscal < b.notaFiscal;
    });
    return out;
}

std::unique_ptr<ui::GridModel> model(const QVector<Consignment>& consignments)
{
    struct Column
    {
        const char* field;
        const char* caption;
        const char* format;
    };
    static const Column columns[] = {
        {"NOTA_FISCAL", "Nota Fiscal", ""},
        {"DESCRICAO", "Descrição do Alimento", ""},
        {"CAIXAS", "Quantidade (Caixas)", ",0"},
        {"PESO", "Peso Líquido (kg)", ",0.000"},
        {"EXPEDIDO_DE", "Expedido de", ""},
        {"EXPEDIDOR", "Expedidor (Proprietário)", ""},
        {"DESTINATARIO", "Destinatário da Expedição", ""},
        {"CONSIGNATARIO", "Consignatário", ""},
        {"REFERENCIA_LOTE", "Referência do Lote", ""},
        {"DATA_EXPEDICAO", "Data de Expedição", ""},
    };
    QVector<ui::GridColumn> grid;
    QStringList names;
    for (const Column& c : columns) {
        ui::GridColumn g;
        g.field = QString::fromLatin1(c.field);
        g.caption = QString::fromUtf8(c.caption);
        g.format = QString::fromLatin1(c.format);
        grid << g;
        names << g.field;
    }
    auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    QVector<QVector<QVariant>> rows;
    for (const Consignment& c : consignments)
        rows.push_back({text(c.notaFiscal), text(c.descricao), c.caixas, c.pesoKg, text(c.expedidoDe),
                        text(c.expedidor), text(c.destinatario), text(c.consignatario), text(c.referenciaLote),
                        c.dataExpedicao.isValid() ? QVariant(c.dataExpedicao) : QVariant()});
    auto m = std::make_unique<ui::GridModel>();
    m->setColumns(grid);
    ui::RowsCursor cursor(names, std::move(rows));
    m->load(cursor, false);
    return m;
}

void write(const QVector<Consignment>& consignments, const QString& fileName)
{
    const std::unique_ptr<ui::GridModel> list = model(consignments);
    QVector<int> columns;
    for (int c = 0; c < list->columnCount(); ++c)
        columns << c;
    ui::GridSheet sheet(*list, columns);
    sheet.setAutoFilter(true);
    ui::writeSheetFile(sheet, fileName);
}

} // namespace recallconsignments
