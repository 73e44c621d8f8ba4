#include "RecallDrillBalance.h"

#include <Database.h>
#include <Query.h>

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

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The step's name and what its records say went in.
std::pair<QString, double> inputOf(engine::Database& db, const StepKey& key)
{
    const auto [kind, id, julian] = key;
    engine::Query q(db);
    switch (kind) {
    case Quartering: {
        q.setSql(QStringLiteral("SELECT LA.DATA, LA.SEQUENCIA,"
                                " (SELECT SUM(CP.PESO) FROM QUARN_PEC.CARCACA_PESAGEM CP"
                                "   WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE) PESO"
                                "  FROM QUARN_PEC.LOTE_ABATE LA WHERE LA.ID_LOTE_ABATE = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return {QStringLiteral("Quarteio do Lote de Abate %1-%2")
                    .arg(day(q.value(0).toDateTime().date()), q.value(1).toString()),
                q.value(2).toDouble()};
    }
    case Offal: {
        const QDate d = QDate::fromJulianDay(julian);
        q.setSql(
            QStringLiteral("SELECT SUM(CP.PESO)"
                           "  FROM QUARN_PEC.LOTE_ABATE LA"
                           "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                           "  JOIN QUARN_PEC.CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE"
                           " WHERE LA.DATA >= :DATA_INICIO AND LA.DATA < :DATA_FIM"
                           "   AND OC.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q.setParam(QStringLiteral("DATA_INICIO"), d);
        q.setParam(QStringLiteral("DATA_FIM"), d.addDays(1));
        q.setParam(QStringLiteral("CODIGO_EMPRESA"), id);
        q.open();
        return {QStringLiteral("Miúdos do dia %1").arg(day(d)), q.value(0).toDouble()};
    }
    case Reception:
        q.setSql(QStringLiteral("SELECT SUM(IR.PESO) FROM QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR"
                                " WHERE IR.ID_RECEPCAO_PRODUTO = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return {QStringLiteral("Recepção %1").arg(id), q.value(0).toDouble()};
    default:
        break;
    }
    q.setSql(QStringLiteral("SELECT (SELECT OP.DESCRICAO FROM QUARN_PCP.ORDEM_PRODUCAO OP"
                            "         WHERE OP.ID_ORDEM_PRODUCAO = :ID),"
                            "       (SELECT SUM(PD.PESO) FROM QUARN_PEC.PESAGEM_DESOSSA PD"
                            "         WHERE PD.ID_ORDEM_PRODUCAO = :ID)"
                            "  FROM DUAL"));
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    QString name = QStringLiteral("Desossa - Ordem de Produção %1").arg(id);
    const QString descricao = q.value(0).toString().trimmed();
    if (!descricao.isEmpty())
        name += QStringLiteral(" - ") + descricao;
    return {name, q.value(1).toDouble()};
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
    for (const auto& [key, s] : made) {
        const auto [name, entrada] = inputOf(db, key);
        BalanceStep step{name, grams(entrada), grams(s.saida), s.etiquetas};
        steps.append(step);
        if (step.entrada <= 0 && step.saida > 0)
            unexplained.append({name + QStringLiteral(": saída sem entrada registrada"), step.saida});
        else if (step.saida > step.entrada)
            unexplained.append(
                {name + QStringLiteral(": saída maior que a entrada"), grams(step.saida - step.entrada)});
    }
    unexplained += unreadable;
    for (const UnexplainedLine& l : unexplained)
        total += l.peso;
    return grams(total);
}

} // namespace recalldrill::balance
