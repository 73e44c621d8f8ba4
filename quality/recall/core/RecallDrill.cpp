#include "RecallDrill.h"

#include "RecallDrillBalance.h"
#include "RecallOrigin.h"

#include <Database.h>
#include <GridSelection.h>
#include <ModuleError.h>
#include <Query.h>

#include <QHash>
#include <QSet>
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

// The recall's own rows, each with the facts of its box's step that only the box can tell: the
// recall's statement as it is, wrapped, so the boxes are read once. What many boxes share (their
// product's class, their production table, their order's client) is read once per key afterwards.
const char* const kDrillSql = R"SQL(
SELECT R.ID_LOTE_ENTRADA, R.NUMERO_CAIXA, R.PESO, R.STATUS, R.ALMOXARIFADO, R.CAMARA, R.ENDERECO, R.PEDIDO,
       R.CODIGO_CLIENTE, R.CLIENTE, R.NOTA_FISCAL,
       RA.ID_LOTE_ABATE, LE.SEQUENCIAL_PRODUTO, LE.ID_TABELA_PCP,
       COALESCE(IR.ID_RECEPCAO_PRODUTO, LE.ID_RECEPCAO_ORIGEM) RECEPCAO
  FROM (%1) R
  JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA
  LEFT JOIN QUARN_PCP.QUARTEIO Q
         ON Q.ID_QUARTEIO = (SELECT MIN(Q1.ID_QUARTEIO) FROM QUARN_PCP.QUARTEIO Q1
                              WHERE Q1.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND Q1.DATA_ESTORNO IS NULL)
  LEFT JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
  LEFT JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO
)SQL";

const char* const kTablesSql = R"SQL(
SELECT TP.ID_TABELA_PCP, TP.CODIGO_EMPRESA, TP.DATA_PROGRAMACAO, TP.ID_ORDEM_PRODUCAO
  FROM QUARN_PCP.TABELA_PCP TP
 WHERE TP.ID_TABELA_PCP IN (%1)
)SQL";

const char* const kOrdersSql = R"SQL(
SELECT PE.SEQUENCIAL_PEDIDO, CL.CIDADE, CL.UF, CL.TELEFONE, NS.DATA_EMISSAO
  FROM QUARN_VEN.PEDIDO PE
  JOIN QUARN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PE.CODIGO_CLIENTE
  LEFT JOIN QUARN_VEN.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = PE.SEQUENCIAL_NOTA_SAIDA
 WHERE PE.SEQUENCIAL_PEDIDO IN (%1)
)SQL";

// Few enough keys per statement for any backend's bound values.
constexpr qsizetype kKeysPerStatement = 400;

// Runs `sql` (its %1 an IN list) over the keys, a statement per chunk, handing each row to `row`.
template <typename Row> void byKeys(engine::Database& db, const char* sql, const QList<qint64>& keys, Row row)
{
    engine::Query q(db);
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
        const qsizetype n = std::min(kKeysPerStatement, keys.size() - from);
        QStringList names;
        for (qsizetype i = 0; i < n; ++i)
            names << QStringLiteral(":K%1").arg(i);
        q.setSql(QString::fromLatin1(sql).trimmed().arg(names.join(QStringLiteral(", "))));
        for (qsizetype i = 0; i < n; ++i)
            q.setParam(QStringLiteral("K%1").arg(i), keys[from + i]);
        for (q.open(); !q.eof(); q.next())
            row(q);
        q.close();
    }
}

QSet<qint64> offalProducts(engine::Database& db)
{
    QSet<qint64> out;
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM QUARN_VEN.PRODUTO WHERE TIPO_CLASSIFICACAO = 'MIU'"));
    for (q.open(); !q.eof(); q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

QVector<Row> recalled(engine::Database& db, const recallsql::Request& request, QHash<qint64, balance::Chain>& chains,
                      QHash<qint64, Contact>& contacts)
{
    engine::Query q(db);
    q.setSql(QString::fromLatin1(kDrillSql).trimmed().arg(recallsql::recallQuery(request.source)));
    recallsql::bindRecall(q, request);
    q.open();
    QVector<Row> rows;
    QHash<qint64, qint64> productOf;
    QSet<qint64> tables, orders;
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
        productOf.insert(r.box.id, q.value(12).toLongLong());
        c.tabela = q.value(13).toLongLong();
        c.recepcao = q.value(14).toLongLong();
        if (c.tabela)
            tables.insert(c.tabela);
        if (r.codigoCliente && r.pedido)
            orders.insert(r.pedido);
        rows.append(r);
    }
    q.close();

    struct Table
    {
        qint64 empresa = 0, ordem = 0;
        QDate programacao;
    };
    QHash<qint64, Table> tableFacts;
    byKeys(db, kTablesSql, tables.values(), [&](engine::Query& t) {
        tableFacts.insert(t.value(0).toLongLong(),
                          {t.value(1).toLongLong(), t.value(3).toLongLong(), t.value(2).toDateTime().date()});
    });
    const QSet<qint64> offal = offalProducts(db);
    for (auto it = chains.begin(); it != chains.end(); ++it) {
        balance::Chain& c = it.value();
        if (offal.contains(productOf.value(it.key())))
            c.classe = QStringLiteral("MIU");
        if (c.tabela && tableFacts.contains(c.tabela)) {
            const Table& t = tableFacts[c.tabela];
            c.tabelaEmpresa = t.empresa;
            c.programacao = t.programacao;
            c.ordemProducao = t.ordem;
        }
    }
    byKeys(db, kOrdersSql, orders.values(), [&](engine::Query& o) {
        contacts.insert(o.value(0).toLongLong(), {o.value(1).toString(), o.value(2).toString(),
                                                  o.value(3).toString(), o.value(4).toDateTime().date()});
    });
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
        const Contact c = contacts.value(r.pedido);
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

QString companyName(engine::Database& db, qint64 codigoEmpresa)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT RAZAO_SOCIAL FROM QUARN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.open();
    return q.eof() ? QString() : q.value(0).toString();
}

// The table keeps whole seconds; PostgreSQL would round a time half a second on, SQLite keep it as
// given. Cut to the second, both keep the second the report shows.
QDateTime wholeSeconds(const QDateTime& t)
{
    return t.addMSecs(-t.time().msec());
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
    report.origem = recallsql::originText(request);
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
