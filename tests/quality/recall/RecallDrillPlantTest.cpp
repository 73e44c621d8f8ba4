// Drills on a generated plant: the plant gives every transformation step the weights it needs, so
// the drill of any slaughter lot, reception or production order accounts for every kilogram it
// reaches, and reaches exactly the boxes the recall lists.
#include "GeneratedPlantFixture.h"

#include <Query.h>
#include <RecallDrill.h>
#include <RecallSql.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace {

QList<QStringList> rowsOf(engine::Database& db, const char* sql)
{
    engine::Query q(db);
    q.setSql(QString::fromLatin1(sql));
    q.open();
    QList<QStringList> rows;
    for (; !q.eof(); q.next()) {
        QStringList f;
        for (int c = 0; c < q.fieldCount(); ++c)
            f << q.value(c).toString();
        rows << f;
    }
    return rows;
}

// `count` rows spread evenly over all of them, first and last included.
QList<QStringList> spread(const QList<QStringList>& rows, int count)
{
    QList<QStringList> out;
    for (int i = 0; i < count && !rows.isEmpty(); ++i)
        out << rows[int(qint64(rows.size() - 1) * i / std::max(1, count - 1))];
    return out;
}

struct Reached
{
    qint64 boxes = 0;
    double weight = 0;
};

Reached recalled(engine::Database& db, const recallsql::Request& request)
{
    engine::Query q(db);
    q.setSql(recallsql::recallQuery(request.source));
    recallsql::bindRecall(q, request);
    q.open();
    Reached r;
    for (; !q.eof(); q.next()) {
        ++r.boxes;
        r.weight += q.field(QStringLiteral("PESO")).toDouble();
    }
    return r;
}

class RecallDrillPlantTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // Enough labels that a lot's drill meets quarters, their deboning, offal and receptions.
        plant_ = std::make_unique<GeneratedPlant>(GetParam(), 20000);
        if (!plant_->available())
            GTEST_SKIP();
    }

    std::unique_ptr<GeneratedPlant> plant_;
};

TEST_P(RecallDrillPlantTest, drillsOfLotsReceptionsAndOrdersCloseWithNothingUnexplained)
{
    engine::Database& db = plant_->db();
    struct Kind
    {
        recallsql::Source source;
        const char* sql; // company | day | sequence or id
        int count;
    };
    const Kind kinds[] = {
        {recallsql::Source::SlaughterLot,
         "SELECT OC.CODIGO_EMPRESA, TO_CHAR(LA.DATA, 'DD/MM/YYYY'), LA.SEQUENCIA FROM QUARN_PEC.LOTE_ABATE LA"
         "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
         " ORDER BY LA.ID_LOTE_ABATE",
         7},
        {recallsql::Source::Reception,
         "SELECT CODIGO_EMPRESA, '', ID_RECEPCAO_PRODUTO FROM QUARN_VEN.RECEPCAO_PRODUTO ORDER BY 3", 5},
        {recallsql::Source::ProductionOrder,
         "SELECT CODIGO_EMPRESA, '', ID_TABELA_PCP FROM QUARN_PCP.TABELA_PCP WHERE ID_ORDEM_PRODUCAO IS NOT NULL"
         " ORDER BY 3",
         5},
        {recallsql::Source::ProductionOrder,
         "SELECT CODIGO_EMPRESA, '', ID_TABELA_PCP FROM QUARN_PCP.TABELA_PCP WHERE ID_ORDEM_PRODUCAO IS NULL"
         " ORDER BY 3",
         3},
        // An order that deboned received quarters only: its day's own quarters went to the next day.
        {recallsql::Source::ProductionOrder,
         "SELECT TP.CODIGO_EMPRESA, '', TP.ID_TABELA_PCP FROM QUARN_PCP.TABELA_PCP TP"
         " WHERE EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_ORDEM_PRODUCAO = TP.ID_ORDEM_PRODUCAO)"
         "   AND NOT EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA PD JOIN QUARN_PCP.QUARTEIO Q"
         "                     ON Q.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
         "                    WHERE PD.ID_ORDEM_PRODUCAO = TP.ID_ORDEM_PRODUCAO)"
         " ORDER BY 3",
         2},
    };
    QSet<QString> seen;
    int drills = 0;
    for (const Kind& kind : kinds) {
        const QList<QStringList> origins = spread(rowsOf(db, kind.sql), kind.count);
        EXPECT_EQ(origins.size(), kind.count) << kind.sql;
        for (const QStringList& o : origins) {
            recallsql::Request r;
            r.source = kind.source;
            r.codigoEmpresa = o[0].toLongLong();
            r.dataAbate = QDate::fromString(o[1], QStringLiteral("dd/MM/yyyy"));
            r.sequencia = o[2].toInt();
            r.recepcao = r.tabelaPcp = o[2].toLongLong();
            const recalldrill::Report report = recalldrill::run(db, r, QDateTime::currentDateTime());
            SCOPED_TRACE(report.origem.toStdString() + " of company " + o[0].toStdString());
            ++drills;

            const Reached raw = recalled(db, r);
            EXPECT_EQ(report.total.etiquetas, raw.boxes);
            EXPECT_NEAR(report.total.peso, raw.weight, 0.0005);

            QStringList lines;
            for (const recalldrill::UnexplainedLine& l : report.naoExplicado)
                lines << QStringLiteral("%1 (%2 kg)").arg(l.descricao).arg(l.peso, 0, 'f', 3);
            EXPECT_TRUE(report.naoExplicado.isEmpty()) << lines.join(QStringLiteral("; ")).toStdString();
            EXPECT_EQ(report.pesoNaoExplicado, 0.0);

            recalldrill::Count situations, steps;
            for (const recalldrill::SituationLine& s : report.porSituacao) {
                situations.etiquetas += s.total.etiquetas;
                situations.peso += s.total.peso;
            }
            for (const recalldrill::BalanceStep& s : report.balanco) {
                steps.etiquetas += s.etiquetas;
                steps.peso += s.saida;
                EXPECT_GE(s.entrada, s.saida) << s.etapa.toStdString();
                seen << s.etapa;
            }
            EXPECT_EQ(situations.etiquetas, report.total.etiquetas);
            EXPECT_NEAR(situations.peso, report.total.peso, 0.0005);
            EXPECT_EQ(steps.etiquetas, report.total.etiquetas) << "every box is the output of one step";
            EXPECT_NEAR(steps.peso, report.total.peso, 0.0005);
        }
    }
    EXPECT_EQ(drills, 22);
    // The drills met every kind of step.
    for (const char* kind : {"Quarteio do Lote de Abate ", "Miúdos do dia ", "Recepção ", "Desossa - Ordem de Produção "})
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                                [&](const QString& s) { return s.startsWith(QString::fromUtf8(kind)); }))
            << kind << " in " << QStringList(seen.values()).join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallDrillPlantTest, testing::ValuesIn(kBackends));

} // namespace
