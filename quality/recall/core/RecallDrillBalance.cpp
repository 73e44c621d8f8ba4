#include "RecallDrillBalance.h"

#include <Database.h>
#include <Query.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace recalldrill::balance {

namespace {

enum Kind { Quartering = 1, Offal = 2, Reception = 3, Deboning = 4 };

// (kind, key, day): the key is the lot, company, reception or production order; the day only for offal.
using StepKey = std::tuple<int, qint64, qint64>;

struct Step
{
    double saida = 0;
    qint64 etiquetas = 0;
};

std::optional<StepKey> stepOf(const Chain& c)
{
    if (c.quarterLot)
        return StepKey{Quartering, c.quarterLot, 0};
    if (c.classe == QLatin1String("MIU") && c.tabela && c.programacao.isValid())
        return StepKey{Offal, c.tabelaEmpresa, c.programacao.toJulianDay()};
    if (c.recepcao)
        return StepKey{Reception, c.recepcao, 0};
    if (c.ordemProducao)
        return StepKey{Deboning, c.ordemProducao, 0};
    return std::nullopt;
}

QString lotName(const QDateTime& day, const QVariant& sequencia)
{
    return QStringLiteral("Quarteio do Lote de Abate %1-%2")
        .arg(day.date().toString(QStringLiteral("dd/MM/yyyy")), sequencia.toString());
}

QString orderName(qint64 id, const QString& descricao)
{
    QString name = QStringLiteral("Desossa - Ordem de Produção %1").arg(id);
    if (!descricao.trimmed().isEmpty())
        name += QStringLiteral(" - ") + descricao.trimmed();
    return name;
}

// A step's name and what its records say went in.
struct Input
{
    QString name;
    double peso = 0;
};
using Inputs = std::map<StepKey, Input>;

// Per kind, one statement over the keys of its steps: each row is the key, its name's parts and its input.
const char* const kLotInputs = R"SQL(
SELECT LA.ID_LOTE_ABATE, LA.DATA, LA.SEQUENCIA,
       (SELECT SUM(CP.PESO) FROM QUARN_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)
  FROM QUARN_PEC.LOTE_ABATE LA WHERE LA.ID_LOTE_ABATE IN (%1)
)SQL";
const char* const kReceptionInputs = R"SQL(
SELECT RP.ID_RECEPCAO_PRODUTO, NULL, NULL,
       (SELECT SUM(IR.PESO) FROM QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR WHERE IR.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO)
  FROM QUARN_VEN.RECEPCAO_PRODUTO RP WHERE RP.ID_RECEPCAO_PRODUTO IN (%1)
)SQL";
const char* const kOrderInputs = R"SQL(
SELECT OP.ID_ORDEM_PRODUCAO, OP.DESCRICAO, NULL,
       (SELECT SUM(PD.PESO) FROM QUARN_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO)
  FROM QUARN_PCP.ORDEM_PRODUCAO OP WHERE OP.ID_ORDEM_PRODUCAO IN (%1)
)SQL";
constexpr int kChunk = 500;

void keyed(engine::Database& db, int kind, const char* sql, const QVector<qint64>& keys, Inputs& out)
{
    engine::Query q(db);
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const qsizetype n = std::min<qsizetype>(kChunk, keys.size() - from);
        QStringList names;
        for (qsizetype i = 0; i < n; ++i)
            names << QStringLiteral(":K%1").arg(i);
        q.setSql(QString::fromLatin1(sql).trimmed().arg(names.join(QStringLiteral(", "))));
        for (qsizetype i = 0; i < n; ++i)
            q.setParam(QStringLiteral("K%1").arg(i), keys[from + i]);
        q.open();
        for (; !q.eof(); q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const QString name = kind == Quartering  ? lotName(q.value(1).toDateTime(), q.value(2))
                                 : kind == Reception ? QStringLiteral("Recepção %1").arg(id)
                                                     : orderName(id, q.value(1).toString());
            out[StepKey{kind, id, 0}] = {name, q.value(3).toDouble()};
        }
        q.close();
    }
}

// The day's slaughter lots of the company: what its offal came from.
Input offalInput(engine::Database& db, qint64 company, const QDate& d)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT SUM(CP.PESO)"
                            "  FROM QUARN_PEC.LOTE_ABATE LA"
                            "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                            "  JOIN QUARN_PEC.CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE"
                            " WHERE LA.DATA >= :DATA_INICIO AND LA.DATA < :DATA_FIM"
                            "   AND OC.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.setParam(QStringLiteral("DATA_INICIO"), d);
    q.setParam(QStringLiteral("DATA_FIM"), d.addDays(1));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), company);
    q.open();
    return {QStringLiteral("Miúdos do dia %1").arg(d.toString(QStringLiteral("dd/MM/yyyy"))), q.value(0).toDouble()};
}

template <typename Steps> Inputs inputsOf(engine::Database& db, const Steps& made)
{
    Inputs out;
    std::map<int, QVector<qint64>> keys;
    for (const auto& [key, step] : made) {
        const auto [kind, id, julian] = key;
        if (kind == Offal)
            out[key] = offalInput(db, id, QDate::fromJulianDay(julian));
        else
            keys[kind].append(id);
    }
    const std::pair<int, const char*> statements[] = {
        {Quartering, kLotInputs}, {Reception, kReceptionInputs}, {Deboning, kOrderInputs}};
    for (const auto& [kind, sql] : statements)
        if (!keys[kind].isEmpty())
            keyed(db, kind, sql, keys[kind], out);
    return out;
}

// Weights are kept to the gram; sums of doubles are not.
double grams(double kg)
{
    return std::round(kg * 1000.0) / 1000.0;
}

} // namespace

double account(engine::Database& db, const QVector<Box>& boxes, const QHash<qint64, Chain>& chains,
               QVector<BalanceStep>& steps, QVector<UnexplainedLine>& unexplained)
{
    std::map<StepKey, Step> made;
    QVector<UnexplainedLine> unreadable;
    for (const Box& b : boxes) {
        const std::optional<StepKey> key = stepOf(chains.value(b.id));
        if (!key) {
            unreadable.append({QStringLiteral("Etiqueta %1: cadeia de origem ilegível").arg(b.numero), b.peso});
            continue;
        }
        Step& s = made[*key];
        s.saida += b.peso;
        ++s.etiquetas;
    }
    double total = 0;
    const Inputs inputs = inputsOf(db, made);
    for (const auto& [key, s] : made) {
        const auto found = inputs.find(key);
        const QString name = found != inputs.end() ? found->second.name : QString();
        const double entrada = found != inputs.end() ? found->second.peso : 0;
        BalanceStep step{name, grams(entrada), grams(s.saida), s.etiquetas};
        steps.append(step);
        if (step.entrada <= 0 && step.saida > 0)
            unexplained.append({name + QStringLiteral(": saída sem entrada registrada"), step.saida});
        else if (step.saida > step.entrada)
            unexplained.append(
                {name + QStringLiteral(": saída maior que a entrada"), grams(step.saida - step.entrada)});
    }
    std::sort(unreadable.begin(), unreadable.end(),
              [](const UnexplainedLine& a, const UnexplainedLine& b) { return a.descricao < b.descricao; });
    unexplained += unreadable;
    for (const UnexplainedLine& l : unexplained)
        total += l.peso;
    return grams(total);
}

} // namespace recalldrill::balance
