// Loading a 1,000,000-row, 33-column result shaped like the label list into the grid's model,
// against the engine stepping the same SQL and reading every value. Also prints the grid's
// resident bytes per row and the time to sort the rows by a text column.
#include "BenchSupport.h"

#include <Database.h>
#include <GridModel.h>
#include <Query.h>

#include <QApplication>

#include <cstdio>
#include <malloc.h>

using namespace engine;

namespace {

// Sets how many rows both backends generate, the row count the grid is checked against after
// loading, and the divisor that turns the resident and packed byte totals into bytes per row.
constexpr int rowCount = 1000000;

// One column of the generated table: its name, its declared type, and one SQL expression per
// backend. Each expression is pasted as written into a single INSERT … SELECT, where n is the
// SQLite counter and g is the Postgres series value.
struct Field
{
    const char* name;
    const char* type;
    const char* sqlite; // value for row n
    const char* pg;     // value for row g
};

// Labels: mostly unblocked, so the block columns are mostly null, as in a plant.
const Field fields[] = {
    {"SELECIONADO", "integer", "0", "0"},
    {"ID_LOTE_ENTRADA", "integer", "n", "g"},
    {"CODIGO_PRODUTO", "integer", "1000 + n % 300", "1000 + g % 300"},
    {"DESCRICAO_PRODUTO", "varchar(60)", "'Corte bovino resfriado ' || (n % 300)",
     "'Corte bovino resfriado ' || (g % 300)"},
    {"NUMERO_CAIXA", "varchar(30)", "'7891' || substr('000000000' || n, -9, 9)", "'7891' || lpad(g::text, 9, '0')"},
    {"DESCRICAO_ENDERECO", "varchar(60)", "'Rua ' || (n % 40) || ' Nível ' || (n % 7)",
     "'Rua ' || (g % 40) || ' Nível ' || (g % 7)"},
    {"DESCRICAO_CAMARA", "varchar(40)", "'Câmara ' || (n % 12)", "'Câmara ' || (g % 12)"},
    {"ID_PALLET", "integer", "n / 40", "g / 40"},
    {"ID_TABELA_PCP", "integer", "n / 5000", "g / 5000"},
    {"ID_ORDEM_VENDA", "integer", "CASE WHEN n % 3 = 0 THEN n / 900 END", "CASE WHEN g % 3 = 0 THEN g / 900 END"},
    {"MERCADO_DESTINO", "varchar(30)", "'Mercado ' || (n % 5)", "'Mercado ' || (g % 5)"},
    {"DATA_PRODUCAO", "timestamp", "datetime('2026-01-01', '+' || (n % 400) || ' days')",
     "timestamp '2026-01-01' + (g % 400) * interval '1 day'"},
    {"STATUS", "varchar(30)", "'Situação ' || (n % 6)", "'Situação ' || (g % 6)"},
    {"DATA_ABATE", "timestamp", "datetime('2025-12-30', '+' || (n % 400) || ' days')",
     "timestamp '2025-12-30' + (g % 400) * interval '1 day'"},
    {"CODIGO_RASTREABILIDADE", "varchar(30)", "'BR' || (n % 5000) || 'R'", "'BR' || (g % 5000) || 'R'"},
    {"SIF", "varchar(10)", "'' || (1000 + n % 20)", "'' || (1000 + g % 20)"},
    {"DATA_BLOQUEIO", "timestamp",
     "CASE WHEN n % 10 = 0 THEN datetime('2026-03-01 10:00:00', '+' || (n % 97) || ' minutes') END",
     "CASE WHEN g % 10 = 0 THEN timestamp '2026-03-01 10:00:00' + (g % 97) * interval '1 minute' END"},
    {"USUARIO_BLOQUEIO", "varchar(30)", "CASE WHEN n % 10 = 0 THEN 'QUALIDADE' || (n % 4) END",
     "CASE WHEN g % 10 = 0 THEN 'QUALIDADE' || (g % 4) END"},
    {"DESCRICAO_SETOR_INDUSTRIA", "varchar(60)", "CASE WHEN n % 10 = 0 THEN 'Setor ' || (n % 9) END",
     "CASE WHEN g % 10 = 0 THEN 'Setor ' || (g % 9) END"},
    {"DESCRICAO_MOTIVO_BLOQUEIO", "varchar(60)", "CASE WHEN n % 10 = 0 THEN 'Motivo ' || (n % 15) END",
     "CASE WHEN g % 10 = 0 THEN 'Motivo ' || (g % 15) END"},
    {"ID_RECEPCAO_PRODUTO", "integer", "CASE WHEN n % 20 = 0 THEN n / 700 END",
     "CASE WHEN g % 20 = 0 THEN g / 700 END"},
    {"ID_BOLETIM_OCORRENCIA_DEV", "integer", "CASE WHEN n % 50 = 0 THEN n / 3000 END",
     "CASE WHEN g % 50 = 0 THEN g / 3000 END"},
    {"ID_LINHA_PRODUCAO", "integer", "n % 8", "g % 8"},
    {"DS_LINHA_PRODUCAO", "varchar(40)", "'Linha ' || (n % 8)", "'Linha ' || (g % 8)"},
    {"QUANTIDADE_ETIQUETA", "integer", "1", "1"},
    {"PESO", "numeric(12,3)", "(n % 40000) / 1000.0 + 5", "(g % 40000) / 1000.0 + 5"},
    {"SITUACAO_BLOQUEIO", "integer", "CASE WHEN n % 10 = 0 THEN 1 ELSE 0 END",
     "CASE WHEN g % 10 = 0 THEN 1 ELSE 0 END"},
    {"ID_BLOQUEIO_LOTE_ENTRADA", "integer", "CASE WHEN n % 10 = 0 THEN n / 100 END",
     "CASE WHEN g % 10 = 0 THEN g / 100 END"},
    {"NUMERO_DOCUMENTO", "varchar(30)", "CASE WHEN n % 30 = 0 THEN 'DOC-' || (n / 100) END",
     "CASE WHEN g % 30 = 0 THEN 'DOC-' || (g / 100) END"},
    {"OBSERVACAO_PARECER", "varchar(2000)", "CASE WHEN n % 10 = 0 THEN 'Bloqueio preventivo de qualidade' END",
     "CASE WHEN g % 10 = 0 THEN 'Bloqueio preventivo de qualidade' END"},
    {"ID_RECEPCAO_ORIGEM", "integer", "CASE WHEN n % 25 = 0 THEN n / 500 END", "CASE WHEN g % 25 = 0 THEN g / 500 END"},
    {"DOCUMENTO_ORIGEM", "varchar(30)", "CASE WHEN n % 25 = 0 THEN 'NF' || (n / 500) END",
     "CASE WHEN g % 25 = 0 THEN 'NF' || (g / 500) END"},
    {"LOTE_ORIGEM", "varchar(30)", "CASE WHEN n % 25 = 0 THEN 'L' || (n / 2500) END",
     "CASE WHEN g % 25 = 0 THEN 'L' || (g / 2500) END"},
};
// Derived from the array, so it follows the table. The assertion below pins it at 33, so adding or
// removing a field fails to build. That keeps the fixed index in gridColumns and the printed
// header in step with the list.
constexpr int fieldCount = sizeof(fields) / sizeof(fields[0]);
static_assert(fieldCount == 33);

// Creates the table lista and fills it with rowCount rows in one INSERT … SELECT per backend. The
// column order is the same in CREATE, INSERT and selectSql.
void populate(Database& db)
{
    Connection& c = db.connection();
    const bool pg = c.backend() == Backend::Postgres;
    QStringList columns, values, names;
    for (const Field& f : fields) {
        // Postgres keeps every declared type. SQLite keeps all of them except numeric(12,3), which
        // becomes real. For example, PESO is declared as "PESO real" on SQLite and as "PESO
        // numeric(12,3)" on Postgres.
        columns << QStringLiteral("%1 %2").arg(QString::fromLatin1(f.name), pg || QByteArray(f.type) != "numeric(12,3)"
                                                                                ? QString::fromLatin1(f.type)
                                                                                : QStringLiteral("real"));
        values << QString::fromUtf8(pg ? f.pg : f.sqlite);
        names << QString::fromLatin1(f.name);
    }
    c.runScript(QStringLiteral("CREATE TABLE lista (%1)").arg(columns.join(u',')));
    if (pg) {
        // The two-argument arg fills %1 and %2 with the column names and the expressions, and
        // leaves %3 for the chained arg that supplies rowCount. generate_series then yields g =
        // 1..rowCount.
        c.runScript(QStringLiteral("INSERT INTO lista (%1) SELECT %2 FROM generate_series(1, %3) g")
                        .arg(names.join(u','), values.join(u','))
                        .arg(rowCount));
        // Refreshes the planner statistics and vacuums the new table, so that reads are timed on
        // an analysed table.
        c.runScript(QStringLiteral("VACUUM ANALYZE lista"));
    } else {
        // The recursive CTE counts n from 1 up to rowCount. BEGIN and COMMIT are in the same
        // script, so the whole fill runs as one transaction.
        c.runScript(QStringLiteral("BEGIN; WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %3)"
                                   " INSERT INTO lista (%1) SELECT %2 FROM s; COMMIT;")
                        .arg(names.join(u','), values.join(u','))
                        .arg(rowCount));
    }
}

// Both the grid load and engineLoop use this text, so they read the same 33 columns in the same
// row order. ID_LOTE_ENTRADA is n or g, so it is unique and the order is fully determined.
QString selectSql()
{
    QStringList names;
    for (const Field& f : fields)
        names << QString::fromLatin1(f.name);
    return QStringLiteral("SELECT %1 FROM lista ORDER BY ID_LOTE_ENTRADA").arg(names.join(u','));
}

// Steps every row and reads every cell through the accessor that fits its type, folding each value
// into one sum. Integers and reals add their value. Text adds its UTF-8 byte length. Timestamps
// add their millisecond part modulo 1000. Nulls add nothing.
double engineLoop(Database& db)
{
    double sum = 0;
    Query q(db);
    q.setSql(selectSql());
    q.open();
    // Taken once after open and used for every row as next() advances the query.
    Cursor* c = q.cursor();
    for (; !q.eof(); q.next()) {
        for (int col = 0; col < fieldCount; ++col) {
            // Types are read cell by cell, because the block columns change from row to row. For
            // example, DATA_BLOQUEIO is a timestamp on row 10 (10 % 10 = 0) and null on row 11.
            switch (c->type(col)) {
            case FieldType::Null:
                break;
            case FieldType::Integer:
                sum += double(c->toInt64(col));
                break;
            case FieldType::Real:
                sum += c->toDouble(col);
                break;
            case FieldType::Text:
                sum += double(c->utf8(col).size());
                break;
            case FieldType::DateTime:
                sum += double(c->toWallMsecs(col) % 1000);
                break;
            }
        }
    }
    return sum;
}

// One grid column per field, with the field name as both field and caption, in the same order as
// selectSql.
QVector<ui::GridColumn> gridColumns()
{
    QVector<ui::GridColumn> columns;
    for (const Field& f : fields) {
        ui::GridColumn c;
        c.field = QString::fromLatin1(f.name);
        c.caption = c.field;
        columns.push_back(c);
    }
    // Index 25 is PESO in fields. It is the only column that gets a format string.
    columns[25].format = QStringLiteral(",0.000");
    return columns;
}

// Returns the grid-to-engine load ratio for one backend, or -1 when its target cannot be created.
// main stops on -1.
double runBackend(const QString& backend)
{
    bench::Target target;
    if (!bench::createTarget(backend, &target))
        return -1;
    Database db(QStringLiteral("Bench_") + backend);
    db.setDriverName(target.driver);
    db.setParams(target.params);
    populate(db);

    // Memory first, on a fresh heap: what the loaded grid keeps.
    long gridKb = 0;
    // bytesUsed as the model reports it. It is printed next to the resident figure as "packed
    // columns".
    std::size_t packed = 0;
    double sortSecs = 0, sortCodedSecs = 0;
    {
        // This model lives only inside the block. It is destroyed before the timed model below is
        // built, so the memory reading covers one grid.
        ui::GridModel model;
        model.setColumns(gridColumns());
        // Heap the previous backend's grid freed would otherwise take this one's rows unseen.
        malloc_trim(0);
        // Resident size is read before the load and again after the query is closed. The
        // difference is what the loaded model keeps. For example, 400,000 KB over 1,000,000 rows
        // prints about 410 bytes/row.
        const long before = bench::residentKb();
        Query q(db);
        q.setSql(selectSql());
        model.load(q);
        q.close();
        gridKb = bench::residentKb() - before;
        packed = model.bytesUsed();
        // A short load is only reported. The run goes on, and the per-row figures still divide by
        // rowCount.
        if (model.listRowCount() != rowCount)
            fprintf(stderr, "grid read %d rows\n", model.listRowCount());
        // NUMERO_CAIXA is different on every row. DESCRICAO_PRODUTO has only 300 distinct values
        // (n % 300). The two sorts therefore time a unique key and a heavily repeated one.
        sortSecs =
            bench::seconds([&] { model.sort(model.columnOf(QStringLiteral("NUMERO_CAIXA")), Qt::DescendingOrder); });
        sortCodedSecs = bench::seconds(
            [&] { model.sort(model.columnOf(QStringLiteral("DESCRICAO_PRODUTO")), Qt::AscendingOrder); });
    }

    ui::GridModel model;
    model.setColumns(gridColumns());
    // sink collects every engineLoop sum and is read at the final printf, so the engine's reads
    // feed the output.
    double gridSecs, engineSecs, sink = 0;
    bench::bestOf(
        3,
        [&] {
            Query q(db);
            q.setSql(selectSql());
            model.load(q);
        },
        &gridSecs, [&] { sink += engineLoop(db); }, &engineSecs);
    // A value above 1 means loading into the grid took longer than stepping the same rows raw. For
    // example, 1.8 s against 1.2 s gives 1.50.
    const double ratio = gridSecs / engineSecs;
    printf("%-10s grid load %.3f s, engine step %.3f s, ratio %.2f\n", backend.toLatin1().constData(), gridSecs,
           engineSecs, ratio);
    printf("%-10s resident %.0f bytes/row (packed columns %.0f bytes/row); sort by NUMERO_CAIXA %.3f s,"
           " by DESCRICAO_PRODUTO %.3f s%s\n",
           backend.toLatin1().constData(), gridKb * 1024.0 / rowCount, double(packed) / rowCount, sortSecs,
           sortCodedSecs, sink < 0 ? "!" : "");
    // The model is emptied and the connection closed before the target is dropped.
    model.clear();
    db.close();
    bench::dropTarget(target);
    return ratio;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Sets the default locale to Brazilian Portuguese for every locale-dependent formatting that
    // follows.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Line-buffered stdout makes each result line appear as soon as it is printed, even when
    // output goes to a pipe.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    printf("grid-load: %d rows x %d columns, best of 3\n", rowCount, fieldCount);
    // Keeps the larger ratio of the two backends. That value is the benchmark's single figure.
    double worst = 0;
    for (const char* backend : {"sqlite", "postgresql"}) {
        const double r = runBackend(QString::fromLatin1(backend));
        if (r < 0)
            return 1;
        worst = std::max(worst, r);
    }
    printf("grid-load ratio: %.2f\n", worst);
    return 0;
}
