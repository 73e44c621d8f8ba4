// The label list is read in two statements, its first rows and then the rest, so that the first
// rows show before the server has read the whole list. Together they must give exactly the rows of
// the one statement that counts each box's labels over the whole list: every column, in order, for
// a table of filter sets on a generated plant, with boxes whose labels straddle the first page's
// end, a box of three labels and a box with a label the filters leave out.
#include "GeneratedPlantFixture.h"

#include <Database.h>
#include <LabelSearchRequest.h>
#include <LabelSearchSql.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Row = QVector<QVariant>;

struct Rows
{
    QStringList columns;
    QVector<Row> rows;
};

void readInto(engine::Query& q, Rows& out, qsizetype skip = 0)
{
    q.open();
    for (; skip > 0 && !q.eof(); --skip)
        q.next();
    if (out.columns.isEmpty())
        for (int c = 0; c < q.fieldCount(); ++c)
            out.columns << q.fieldName(c).toUpper(); // PostgreSQL names them in lower case
    for (; !q.eof(); q.next()) {
        Row row;
        for (const QString& c : out.columns)
            row << q.field(c);
        out.rows << row;
    }
    q.close();
}

Rows whole(engine::Database& db, const labelsearch::Request& r)
{
    engine::Query q(db);
    labelsearch::prepare(q, r, labelsearch::Part::Whole);
    Rows out;
    readInto(q, out);
    return out;
}

// As the labels page reads them: the rest only after a full first page, past the rows already
// read, both on one snapshot.
Rows paged(engine::Database& db, const labelsearch::Request& r, bool* pagedOut)
{
    engine::Query first(db), rest(db);
    labelsearch::prepare(first, r, labelsearch::Part::FirstRows);
    labelsearch::prepare(rest, r, labelsearch::Part::Whole);
    Rows out;
    db.startSnapshot();
    readInto(first, out);
    *pagedOut = out.rows.size() == labelsearch::firstRows;
    if (*pagedOut)
        readInto(rest, out, labelsearch::firstRows);
    db.endSnapshot();
    return out;
}

class LabelSearchPagesTest : public testing::TestWithParam<const char*>
{
};

TEST_P(LabelSearchPagesTest, firstRowsThenTheRestAreTheWholeStatementRowForRow)
{
    GeneratedPlant plant(GetParam(), 20000);
    if (!plant.available())
        return;
    engine::Database& db = plant.db();
    const qint64 warehouse =
        plant
            .scalar(
                QStringLiteral("SELECT LE.CODIGO_ALMOXARIFADO FROM QUARN_PCP.LOTE_ENTRADA LE"
                               " JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                               " WHERE AL.CODIGO_EMPRESA = 1 GROUP BY LE.CODIGO_ALMOXARIFADO ORDER BY COUNT(*) DESC"))
            .toLongLong();

    labelsearch::Request wide;
    wide.empresa = 1;
    wide.almoxarifado = warehouse;
    wide.somenteAtivas = false;
    wide.situacao = 2;

    // Boxes whose count needs the whole list: positions in the list's order.
    const Rows before = whole(db, wide);
    const int id = int(before.columns.indexOf(QStringLiteral("ID_LOTE_ENTRADA")));
    ASSERT_GT(before.rows.size(), 2 * labelsearch::firstRows);
    auto idAt = [&](qsizetype position) { return before.rows[position][id].toLongLong(); };
    auto sameBox = [&](qint64 label, qint64 asLabel) {
        engine::Query u(db);
        u.setSql(QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET NUMERO_CAIXA = (SELECT L.NUMERO_CAIXA FROM "
                                "QUARN_PCP.LOTE_ENTRADA L WHERE L.ID_LOTE_ENTRADA = :B) WHERE ID_LOTE_ENTRADA = :A"));
        u.setParam(QStringLiteral("A"), label);
        u.setParam(QStringLiteral("B"), asLabel);
        u.execute();
    };
    const qsizetype lastOfFirst = labelsearch::firstRows - 1;
    sameBox(idAt(lastOfFirst), idAt(lastOfFirst + 1)); // straddles the first page's end
    sameBox(idAt(20), idAt(lastOfFirst + 500));        // three labels, two pages
    sameBox(idAt(30), idAt(lastOfFirst + 500));
    const qint64 elsewhere = plant
                                 .scalar(QStringLiteral("SELECT MIN(ID_LOTE_ENTRADA) FROM QUARN_PCP.LOTE_ENTRADA"
                                                        " WHERE CODIGO_ALMOXARIFADO <> %1")
                                             .arg(warehouse))
                                 .toLongLong();
    sameBox(elsewhere, idAt(40)); // a label of the box outside the search

    const Rows after = whole(db, wide);
    const int count = int(after.columns.indexOf(QStringLiteral("QUANTIDADE_ETIQUETA")));
    const int box = int(after.columns.indexOf(QStringLiteral("NUMERO_CAIXA")));
    auto countOf = [&](qint64 label) {
        for (const Row& row : after.rows)
            if (row[id].toLongLong() == label)
                return row[count].toLongLong();
        return qint64(-1);
    };
    EXPECT_EQ(countOf(idAt(lastOfFirst)), 2);
    EXPECT_EQ(countOf(idAt(lastOfFirst + 1)), 2);
    EXPECT_EQ(countOf(idAt(20)), 3);
    EXPECT_EQ(countOf(idAt(lastOfFirst + 500)), 3);
    EXPECT_EQ(countOf(idAt(40)), 1);

    // Values the narrower filters take from the list itself.
    const Row& sample = after.rows[lastOfFirst];
    auto value = [&](const char* column) { return sample[int(after.columns.indexOf(QLatin1String(column)))]; };
    const qint64 product = value("CODIGO_PRODUTO").toLongLong();
    const QDate produced = value("DATA_PRODUCAO").toDateTime().date();
    const qint64 pallet = plant
                              .scalar(QStringLiteral("SELECT MAX(ID_PALLET) FROM QUARN_PCP.LOTE_ENTRADA"
                                                     " WHERE CODIGO_ALMOXARIFADO = %1")
                                          .arg(warehouse))
                              .toLongLong();

    struct Case
    {
        const char* name;
        std::function<void(labelsearch::Request&)> narrow;
    };
    const Case cases[] = {
        {"company and warehouse, every label", [](labelsearch::Request&) {}},
        {"blocked only", [](labelsearch::Request& r) { r.situacao = 1; }},
        {"unblocked active labels",
         [](labelsearch::Request& r) {
             r.situacao = 0;
             r.somenteAtivas = true;
         }},
        {"with return blocking on", [](labelsearch::Request& r) { r.ativaBloqueioDevolucao = 1; }},
        {"one product", [&](labelsearch::Request& r) { r.produto = product; }},
        {"production days",
         [&](labelsearch::Request& r) {
             r.dataProducao = DayRange{true, produced.addDays(-20), produced};
         }},
        {"SIF, applied after the count", [&](labelsearch::Request& r) { r.sif = value("SIF").toString(); }},
        {"traceability code, applied after the count",
         [&](labelsearch::Request& r) { r.rastreabilidade = value("CODIGO_RASTREABILIDADE").toString(); }},
        {"one pallet", [&](labelsearch::Request& r) { r.pallet = pallet; }},
        {"the straddling box's number",
         [&](labelsearch::Request& r) { r.etiqueta = value("NUMERO_CAIXA").toString(); }},
    };
    int pagedCases = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        labelsearch::Request r = wide;
        c.narrow(r);
        const Rows expected = whole(db, r);
        bool wasPaged = false;
        const Rows got = paged(db, r, &wasPaged);
        pagedCases += wasPaged;
        ASSERT_EQ(got.columns, expected.columns);
        ASSERT_EQ(got.rows.size(), expected.rows.size());
        EXPECT_FALSE(expected.rows.isEmpty());
        for (qsizetype i = 0; i < expected.rows.size(); ++i)
            ASSERT_EQ(got.rows[i], expected.rows[i]) << "row " << i << ", label " << expected.rows[i][id].toLongLong()
                                                     << ", box " << expected.rows[i][box].toString().toStdString();
    }
    EXPECT_GE(pagedCases, 3); // the table reaches past the first page more than once
}

INSTANTIATE_TEST_SUITE_P(Backends, LabelSearchPagesTest, testing::ValuesIn(kBackends));

} // namespace
