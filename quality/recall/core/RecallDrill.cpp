#include "RecallDrill.h"

#include "RecallDrillBalance.h"
#include "RecallOrigin.h"

#include <Database.h>
#include <GridSelection.h>
#include <ModuleError.h>
#include <Query.h>

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace recalldrill {

namespace {

// A row of the recall's own statement, with what the report adds to it.
struct Row
{
    balance::Box box;
    QString status, almoxarifado, camara, endereco, cliente;
    qint64 codigoCliente = 0, pedido = 0, notaFiscal = 0;
};

struct Contact
{
    QString cidade, uf, telefone;
    QDate emissao;
};

// The recall's own rows, each with the facts of its box's step and of its client: the recall's
// statement as it is, wrapped, so the boxes are read once and the facts come by key.
const char* const kDrillSql = R"SQL(
SELECT R.ID_LOTE_ENTRADA, R.NUMERO_CAIXA, R.PESO, R.STATUS, R.ALMOXARIFADO, R.CAMARA, R.ENDERECO, R.PEDIDO,
       R.CODIGO_CLIENTE, R.CLIENTE, R.NOTA_FISCAL,
       RA.ID_LOTE_ABATE, PR.TIPO_CLASSIFICACAO, LE.ID_TABELA_PCP, TP.CODIGO_EMPRESA, TP.DATA_PROGRAMACAO,
       TP.ID_ORDEM_PRODUCAO, COALESCE(IR.ID_RECEPCAO_PRODUTO, LE.ID_RECEPCAO_ORIGEM) RECEPCAO,
       CL.CIDADE, CL.UF, CL.TELEFONE, NS.DATA_EMISSAO
  FROM (%1) R
  JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA
  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  LEFT JOIN QUARN_PCP.QUARTEIO Q
         ON Q.ID_QUARTEIO = (SELECT MIN(Q1.ID_QUARTEIO) FROM QUARN_PCP.QUARTEIO Q1
                              WHERE Q1.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND Q1.DATA_ESTORNO IS NULL)
  LEFT JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
  LEFT JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = LE.ID_TABELA_PCP
  LEFT JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO
  LEFT JOIN QUARN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = R.CODIGO_CLIENTE
  LEFT JOIN QUARN_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = R.PEDIDO
  LEFT JOIN QUARN_VEN.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = PE.SEQUENCIAL_NOTA_SAIDA
)SQL";

QVector<Row> recalled(engine::Database& db, const recallsql::Request& request, QHash<qint64, balance::Chain>& chains,
                      QHash<qint64, Contact>& contacts)
{
    engine::Query q(db);
    q.setSql(QString::fromLatin1(kDrillSql).trimmed().arg(recallsql::recallQuery(request.source)));
    recallsql::bindRecall(q, request);
    q.open();
    QVector<Row> rows;
    for (; !q.eof(); q.next()) {
        Row r;
        r.box = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()};
        r.status = q.value(3).toString();
        r.almoxarifado = q.value(4).toString();
        r.camara = q.value(5).toString();
        r.endereco = q.value(6).toString();
        r.pedido = q.value(7).toLongLong();
        r.codigoCliente = q.value(8).toLongLong();
        r.cliente = q.value(9).toString();
        r.notaFiscal = q.value(10).toLongLong();
        balance::Chain& c = chains[r.box.id];
        c.quarterLot = q.value(11).toLongLong();
        c.classe = q.value(12).toString();
        c.tabela = q.value(13).toLongLong();
        c.tabelaEmpresa = q.value(14).toLongLong();
        c.programacao = q.value(15).toDateTime().date();
        c.ordemProducao = q.value(16).toLongLong();
        c.recepcao = q.value(17).toLongLong();
        if (r.codigoCliente)
            contacts[r.box.id] = {q.value(18).toString(), q.value(19).toString(), q.value(20).toString(),
                                  q.value(21).toDateTime().date()};
        rows.append(r);
    }
    return rows;
}

void add(Count& c, double peso)
{
    ++c.etiquetas;
    c.peso += peso;
}

QVector<SituationLine> bySituation(const QVector<Row>& rows)
{
    QHash<QString, Count> counts;
    for (const Row& r : rows)
        add(counts[r.status.isEmpty() ? QStringLiteral("Sem situação") : r.status], r.box.peso);
    QVector<SituationLine> out;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        out.append({it.key(), it.value()});
    std::sort(out.begin(), out.end(), [](const SituationLine& a, const SituationLine& b) {
        return a.total.peso != b.total.peso ? a.total.peso > b.total.peso : a.situacao < b.situacao;
    });
    return out;
}

// Boxes still in the plant: those a block may hold, and those already held (the shipping gate keeps a
// blocked box in); a recall pulls them all.
bool inThePlant(const Row& r)
{
    return selection::mayBeBlocked(r.status) || r.status == QLatin1String("Bloqueada");
}

QVector<StockLine> inStock(const QVector<Row>& rows)
{
    std::map<std::tuple<QString, QString, QString>, Count> places;
    for (const Row& r : rows)
        if (inThePlant(r))
            add(places[{r.almoxarifado, r.camara, r.endereco}], r.box.peso);
    QVector<StockLine> out;
    for (const auto& [place, count] : places)
        out.append({std::get<0>(place), std::get<1>(place), std::get<2>(place), count});
    return out;
}

// Boxes that went to a client: those under an order and no longer in stock.
QVector<ShippedLine> shipped(const QVector<Row>& rows, const QHash<qint64, Contact>& contacts)
{
    std::map<std::tuple<QString, qint64, qint64, qint64, qint64>, ShippedLine> lines;
    for (const Row& r : rows) {
        if (!r.codigoCliente || inThePlant(r))
            continue;
        const Contact c = contacts.value(r.box.id);
        ShippedLine& l = lines[{r.cliente, r.codigoCliente, c.emissao.isValid() ? c.emissao.toJulianDay() : 0,
                                r.notaFiscal, r.pedido}];
        if (l.total.etiquetas == 0)
            l = {r.codigoCliente, r.cliente, c.cidade, c.uf, c.telefone, r.notaFiscal, r.pedido, c.emissao, {}};
        add(l.total, r.box.peso);
    }
    QVector<ShippedLine> out;
    for (const auto& [key, line] : lines)
        out.append(line);
    return out;
}

QString originText(const recallsql::Request& r)
{
    switch (r.source) {
    case recallsql::Source::SlaughterLot:
        return QStringLiteral("Lote de Abate %1-%2")
            .arg(r.dataAbate.toString(QStringLiteral("dd/MM/yyyy")))
            .arg(r.sequencia);
    case recallsql::Source::Reception:
        return QStringLiteral("Recepção %1").arg(r.recepcao);
    case recallsql::Source::ProductionOrder:
        break;
    }
    return QStringLiteral("Ordem de Produção %1").arg(r.tabelaPcp);
}

QString companyName(engine::Database& db, qint64 codigoEmpresa)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT RAZAO_SOCIAL FROM QUARN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.open();
    return q.eof() ? QString() : q.value(0).toString();
}

void record(engine::Database& db, const originhold::Origin& origin, Report& report)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT QUARN_PCP.SQ_SIMULACAO_RECOLHIMENTO.NEXTVAL ID, USER USUARIO FROM DUAL"));
    q.open();
    report.id = q.value(0).toLongLong();
    report.usuario = q.value(1).toString();
    q.close();
    const QVariant none{QMetaType(QMetaType::LongLong)};
    auto keyOf = [&](originhold::Kind kind) { return origin.kind == kind ? QVariant(origin.key) : none; };
    q.setSql(QStringLiteral(
        "INSERT INTO QUARN_PCP.SIMULACAO_RECOLHIMENTO (ID_SIMULACAO_RECOLHIMENTO, CODIGO_EMPRESA, TIPO_ORIGEM,"
        " ID_LOTE_ABATE, ID_RECEPCAO_PRODUTO, ID_TABELA_PCP, ORIGEM, DATA_INICIO, DATA_FIM, DURACAO, USUARIO,"
        " ETIQUETAS, PESO, PESO_NAO_EXPLICADO)"
        " VALUES (:ID, :CODIGO_EMPRESA, :TIPO_ORIGEM, :ID_LOTE_ABATE, :ID_RECEPCAO_PRODUTO, :ID_TABELA_PCP, :ORIGEM,"
        " :DATA_INICIO, :DATA_FIM, :DURACAO, :USUARIO, :ETIQUETAS, :PESO, :PESO_NAO_EXPLICADO)"));
    q.setParam(QStringLiteral("ID"), report.id);
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), report.codigoEmpresa);
    q.setParam(QStringLiteral("TIPO_ORIGEM"), originhold::kindLetter(origin.kind));
    q.setParam(QStringLiteral("ID_LOTE_ABATE"), keyOf(originhold::Kind::SlaughterLot));
    q.setParam(QStringLiteral("ID_RECEPCAO_PRODUTO"), keyOf(originhold::Kind::Reception));
    q.setParam(QStringLiteral("ID_TABELA_PCP"), keyOf(originhold::Kind::ProductionOrder));
    q.setParam(QStringLiteral("ORIGEM"), report.origem);
    // Whole seconds, cut the same way on both backends (PostgreSQL would round what SQLite cuts).
    auto seconds = [](const QDateTime& t) { return t.addMSecs(-t.time().msec()); };
    q.setParam(QStringLiteral("DATA_INICIO"), seconds(report.inicio));
    q.setParam(QStringLiteral("DATA_FIM"), seconds(report.fim));
    q.setParam(QStringLiteral("DURACAO"), std::round(report.segundos * 1000.0) / 1000.0);
    q.setParam(QStringLiteral("USUARIO"), report.usuario);
    q.setParam(QStringLiteral("ETIQUETAS"), report.total.etiquetas);
    q.setParam(QStringLiteral("PESO"), report.total.peso);
    q.setParam(QStringLiteral("PESO_NAO_EXPLICADO"), report.pesoNaoExplicado);
    q.execute();
}

} // namespace

Report run(engine::Database& db, const recallsql::Request& request, const QDateTime& started)
{
    const std::optional<originhold::Origin> origin = recallorigin::resolve(db, request);
    Report report;
    report.origem = originText(request);
    if (!origin)
        throw ui::ModuleError(
            QStringLiteral("Origem não encontrada: %1. Não é possível simular o recolhimento.").arg(report.origem));
    report.codigoEmpresa = request.codigoEmpresa;
    report.empresa = companyName(db, request.codigoEmpresa);
    report.inicio = started;

    QHash<qint64, balance::Chain> chains;
    QHash<qint64, Contact> contacts;
    const QVector<Row> rows = recalled(db, request, chains, contacts);

    QVector<balance::Box> boxes;
    boxes.reserve(rows.size());
    for (const Row& r : rows) {
        add(report.total, r.box.peso);
        boxes.append(r.box);
    }
    report.total.peso = std::round(report.total.peso * 1000.0) / 1000.0;
    report.porSituacao = bySituation(rows);
    report.retirarDoEstoque = inStock(rows);
    report.expedidas = shipped(rows, contacts);
    report.pesoNaoExplicado = balance::account(db, boxes, chains, report.balanco, report.naoExplicado);

    report.fim = QDateTime::currentDateTime();
    report.segundos = std::max<qint64>(0, started.msecsTo(report.fim)) / 1000.0;
    record(db, *origin, report);
    return report;
}

QString summaryLine(const Report& report)
{
    return QStringLiteral("drill: %1 boxes, %2 kg reached, %3 kg unexplained, %4 s")
        .arg(report.total.etiquetas)
        .arg(report.total.peso, 0, 'f', 3)
        .arg(report.pesoNaoExplicado, 0, 'f', 3)
        .arg(report.segundos, 0, 'f', 3);
}

QString yieldText(const BalanceStep& step)
{
    if (step.entrada <= 0)
        return QString();
    return QLocale().toString(100.0 * step.saida / step.entrada, 'f', 2) + QStringLiteral(" %");
}

QString unexplainedText(const Report& report)
{
    return QStringLiteral("Diferença não explicada: %1 kg").arg(selection::weightText(report.pesoNaoExplicado));
}

} // namespace recalldrill
