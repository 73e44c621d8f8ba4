/*
 * Tests that a generated plant stops on a chosen last day, checking event columns, dashboard
 * figures and the SQLite file stamp against that day. One suite runs the plant command at
 * QC_PLANT_PATH on each backend and queries the result both directly and through the dashboard
 * SQL. Another builds the same plant on SQLite and PostgreSQL, and again with a last day 40 days
 * later, then compares label-level figures. A third feeds the command invalid days and expects it
 * to refuse without creating a file.
 */
#include "PlantFixture.h"

#include <DashboardFigures.h>
#include <DashboardSql.h>
#include <PlantBuilder.h>
#include <PlantSchema.h>
#include <PlantStamp.h>
#include <Query.h>
#include <SqliteServerObjects.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A day of no particular meaning, away from the builder's own default.
const QDate kLastDay(2026, 12, 17);

class PlantDatesTest : public testing::TestWithParam<const char*>
{
};

// Runs the plant command synchronously for up to ten minutes. It returns the command's exit code,
// or -1 when the process did not exit normally, such as after a crash.
int qcPlant(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(QC_PLANT_PATH), args);
    p.waitForFinished(600000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Gives a null QVariant when the query returns no row; unlike PlantFixture::scalar, it binds no
// values.
QVariant scalar(engine::Database& db, const QString& sql)
{
    engine::Query q(db);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

// Quoted SQL timestamp literal; for example, stamp(QDate(2026, 12, 18)) gives '2026-12-18
// 00:00:00'.
QString stamp(const QDate& day, const char* time = "00:00:00")
{
    return QStringLiteral("'%1 %2'").arg(day.toString(Qt::ISODate), QLatin1String(time));
}

// Every column that says when something happened (a best-before date is not one).
constexpr std::pair<const char*, const char*> kEventColumns[] = {
    {"QUARN_PCP.TABELA_PCP", "DATA_PROGRAMACAO"},
    {"QUARN_PCP.ITEM_TABELA_PCP", "DATA_EMISSAO"},
    {"QUARN_PCP.PALLET", "DATA_ABERTURA"},
    {"QUARN_PEC.ORDEM_COMPRA_GADO", "DATA"},
    {"QUARN_PEC.LOTE_ABATE", "DATA"},
    {"QUARN_VEN.ORDEM_VENDA", "DATA_CRIACAO"},
    {"QUARN_MAT.INVENTARIO", "DATA_FIM_CONTAGEM"},
    {"QUARN_VEN.REQUISICAO_PRODUTO", "DATA_MOVIMENTACAO"},
    {"QUARN_MAT.TRANSFORMACAO_LOJA", "DATA"},
    {"QUARN_MAT.TRANSFORMACAO_LOJA", "DATA_FECHAMENTO"},
    {"QUARN_FIS.INCONSISTENCIA_PENDENTE", "DATA"},
    {"QUARN_VEN.NOTA_SAIDA", "DATA_EMISSAO"},
    {"QUARN_VEN.NOTA_SAIDA", "DATA_CANCELAMENTO"},
    {"QUARN_VEN.NFE", "DATA_CRIACAO"},
    {"QUARN_MAT.NOTA_ENTRADA", "DATA_ENTRADA"},
    {"QUARN_VEN.RECEPCAO_PRODUTO", "DATA_RECEPCAO"},
    {"QUARN_VEN.PEDIDO", "DATA_FATURAMENTO"},
    {"QUARN_VEN.ITEM_PEDIDO_LOTE", "DATA_MOVIMENTACAO"},
    {"QUARN_VEN.BOLETIM_OCORRENCIA_DEV", "DATA"},
    {"QUARN_VEN.LOTE_DEVOLUCAO", "DATA"},
    {"QUARN_PCP.BLOQUEIO_LOTE_ENTRADA", "DATA_BLOQUEIO"},
    {"QUARN_PCP.BLOQUEIO_LOTE_ENTRADA", "DATA_DESBLOQUEIO"},
    {"QUARN_PCP.LOTE_ENTRADA", "DATA_PRODUCAO"},
    {"QUARN_PCP.LOTE_ENTRADA", "DATA_ETIQUETA"},
    {"QUARN_PCP.LOTE_ENTRADA", "DATA_MOVIMENTACAO_SAIDA"},
    {"QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA", "DATA_OPERACAO"},
    {"QUARN_PCP.QUARTEIO", "DATA_ESTORNO"},
    {"QUARN_PEC.PESAGEM_DESOSSA", "DATA_MOVIMENTACAO"},
    {"QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS", "DATA"},
    {"QUARN_PCP.ENDERECAMENTO_CAIXA", "DATA_SAIDA"},
    {"QUARN_PCP.LOTE_ENTRADA_ESTORNO", "DATA_ESTORNO"},
};

// A plant built with --until works up to that day and not beyond: production, blocks and releases
// reach it, the picture's trend of 90 days has blocks and releases, and each company holds open
// records in every band of days held as the picture counts them on that day.
TEST_P(PlantDatesTest, aPlantEndsOnItsLastDayWithBlocksOfEveryAge)
{
    QE_SCRATCH(scratch, GetParam());
    // Building through the command exercises its --until parsing as well as the builder; exit code
    // 0 is required.
    ASSERT_EQ(qcPlant({"create", "--db", scratch.url(), "--labels", "3000", "--seed", "4", "--until",
                       kLastDay.toString(Qt::ISODate), "--quiet"}),
              0);
    plantdb::installServerObjects();
    auto db = scratch.component(QStringLiteral("Data_Base"));
    // Midnight of the day after the last day, '2026-12-18 00:00:00', so an event on the last day
    // itself still passes.
    const QString after = stamp(kLastDay.addDays(1));

    // Each listed column must hold nothing at or after that instant; NULL values never satisfy >=
    // and so are not counted.
    for (const auto& [table, column] : kEventColumns) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 >= %3").arg(table, column, after);
        EXPECT_EQ(scalar(*db, sql).toLongLong(), 0) << table << "." << column << " after the last day";
    }
    // Only the date part is compared, so the time of day of the latest event does not matter.
    auto dayOf = [&](const QString& sql) { return scalar(*db, sql).toDateTime().date(); };
    EXPECT_EQ(dayOf(QStringLiteral("SELECT MAX(DATA_PRODUCAO) FROM QUARN_PCP.LOTE_ENTRADA")), kLastDay);
    // The latest block must fall no earlier than 2026-12-15, two days before the last day.
    EXPECT_GE(dayOf(QStringLiteral("SELECT MAX(DATA_BLOQUEIO) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA")),
              kLastDay.addDays(-2));
    // At least one release falls inside the trend window, strictly after the day kTrendDays before
    // the last day.
    EXPECT_GT(dayOf(QStringLiteral("SELECT MAX(DATA_DESBLOQUEIO) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA")),
              kLastDay.addDays(-dashboardsql::kTrendDays));

    // First day of a window of kTrendDays days ending on kLastDay; it is used only in failure
    // messages.
    const QString trendStart = stamp(kLastDay.addDays(1 - dashboardsql::kTrendDays));
    // Companies 1 to 3 are each checked separately.
    for (qint64 empresa = 1; empresa <= 3; ++empresa) {
        SCOPED_TRACE(empresa);
        dashboard::Picture picture;
        picture.dia = kLastDay;
        engine::Query q(*db);
        q.setSql(dashboardsql::held());
        dashboardsql::bind(q, {empresa, 0, kLastDay});
        dashboard::readHeld(q, picture);
        // readHeld fills picture.bands, and every band must count at least one document, so a
        // company with no open record of some age fails here.
        for (const dashboard::Band& band : picture.bands)
            EXPECT_GT(band.held.documentos, 0) << band.held.descricao.toStdString();

        q.setSql(dashboardsql::trend());
        dashboardsql::bind(q, {empresa, 0, kLastDay});
        q.open();
        // Totals over every day of the trend; blocks and releases must each appear at least once.
        const QVector<dashboard::TrendDay> trend = dashboard::readTrend(q, kLastDay);
        qint64 blocked = 0, released = 0;
        for (const dashboard::TrendDay& d : trend) {
            blocked += d.bloqueadas;
            released += d.liberadas;
        }
        EXPECT_GT(blocked, 0) << "blocks since " << trendStart.toStdString();
        EXPECT_GT(released, 0) << "releases since " << trendStart.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PlantDatesTest, testing::ValuesIn(kBackends));

// Label-level figures with the first and last label's print time apart.
struct Figures
{
    // The count, the weight sum to three decimals and three checksums are joined by '|', so one
    // string comparison covers them all. Sums that differ only past the third decimal compare
    // equal.
    QString values;
    // Kept apart from values because a different last day shifts these times while the values stay
    // equal.
    QDateTime first, last;
};

Figures figuresOf(engine::Database& db)
{
    engine::Query q(db);
    // COALESCE(BLOQUEADO, 2) counts a null flag as 2, so a null flag and a 0 flag give different
    // sums.
    q.setSql(QStringLiteral("SELECT COUNT(*), SUM(PESO), SUM(ID_LOTE_ENTRADA * SEQUENCIAL_PRODUTO),"
                            " SUM(COALESCE(ID_ORDEM_VENDA, 0) + COALESCE(ID_ITEM_PEDIDO_LOTE, 0)),"
                            " SUM(COALESCE(BLOQUEADO, 2)), MIN(DATA_ETIQUETA), MAX(DATA_ETIQUETA)"
                            " FROM QUARN_PCP.LOTE_ENTRADA"));
    q.open();
    Figures f;
    f.values = QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toLongLong())
                   .arg(q.value(1).toDouble(), 0, 'f', 3)
                   .arg(q.value(2).toLongLong())
                   .arg(q.value(3).toLongLong())
                   .arg(q.value(4).toLongLong());
    f.first = q.value(5).toDateTime();
    f.last = q.value(6).toDateTime();
    return f;
}

// The same seed and last day give the same plant on both backends; another last day gives the same
// plant moved along the calendar, and the SQLite file records its last day in its header.
TEST(PlantDatesBothBackends, aSeedAndALastDayGiveOnePlantThatMovesWithTheDay)
{
    QE_SCRATCH(lite, "sqlite");
    QE_SCRATCH(pg, "postgresql");
    QE_SCRATCH(later, "sqlite");
    // The three builds differ only in backend or in last day.
    plantdb::PlantBuilder::create({lite.url(), 2000, 9, false, kLastDay});
    plantdb::PlantBuilder::create({pg.url(), 2000, 9, false, kLastDay});
    plantdb::PlantBuilder::create({later.url(), 2000, 9, false, kLastDay.addDays(40)});
    plantdb::installServerObjects();
    auto a = lite.component(QStringLiteral("Lite")), b = pg.component(QStringLiteral("Pg")),
         c = later.component(QStringLiteral("Later"));
    const Figures fa = figuresOf(*a), fb = figuresOf(*b), fc = figuresOf(*c);
    EXPECT_EQ(fa.values, fb.values);
    EXPECT_EQ(fa.first, fb.first);
    EXPECT_EQ(fa.last, fb.last);
    // The last label printed falls on the last day.
    EXPECT_EQ(fa.last.date(), kLastDay);

    EXPECT_EQ(fc.values, fa.values);
    // Moving the last day shifts every print time by the same 40 days and leaves the values
    // unchanged.
    EXPECT_EQ(fc.first, fa.first.addDays(40));
    EXPECT_EQ(fc.last, fa.last.addDays(40));

    // Strips the "sqlite:" scheme to get the file path that PlantStamp reads.
    const QString file = lite.url().mid(QStringLiteral("sqlite:").size());
    const plantdb::PlantStamp s = plantdb::PlantStamp::read(file);
    // The header records both the schema generation and the last day used.
    EXPECT_EQ(s.generation, plantdb::PlantSchema::kGeneration);
    EXPECT_EQ(s.lastDay, kLastDay);
}

// A last day that is no date is refused before anything is written.
TEST(PlantDatesCommand, aLastDayThatIsNoDateIsRefused)
{
    // A fresh temporary directory, so the file cannot exist before the command runs.
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
    // Day-first order, a day that February lacks, a word and an empty value; each must give exit
    // code 2.
    for (const char* bad : {"17/12/2026", "2026-02-30", "hoje", ""}) {
        EXPECT_EQ(qcPlant({"create", "--db", "sqlite:" + fresh, "--labels", "10", "--until", bad}), 2) << bad;
        // The same path is used each time, so no earlier attempt may have created it either.
        EXPECT_FALSE(QFile::exists(fresh)) << bad;
    }
}

} // namespace
