#include "GridFixtures.h"
#include "support/UiTestHelpers.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <GridExport.h>
#include <GridSheet.h>
#include <Messages.h>
#include <SheetFile.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace ui;

namespace {

// Reads a workbook back with the real readers and prints, per sheet, its name, row count and
// cells as [type, value]; with "edges" only the first two and the last row.
const char* const kReader = R"PY(
import json, sys, datetime
path, edges = sys.argv[1], sys.argv[2] == 'edges'
sheets = []
def cell(kind, value):
    return [kind, value]
if path.lower().endswith('.xlsx'):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=edges)
    for ws in book.worksheets:
        rows = []
        for row in ws.iter_rows():
            out = []
            for c in row:
                v = c.value
                if v is None: out.append(cell('empty', None))
                elif isinstance(v, datetime.datetime): out.append(cell('date', v.isoformat()))
                elif isinstance(v, (int, float)): out.append(cell('number', float(v)))
                else: out.append(cell('text', v))
            rows.append(out)
        sheets.append({'name': ws.title, 'rows': rows})
else:
    import xlrd
    book = xlrd.open_workbook(path)
    for s in book.sheets():
        rows = []
        for r in range(s.nrows):
            out = []
            for c in s.row(r):
                if c.ctype == xlrd.XL_CELL_DATE: out.append(cell('date', xlrd.xldate_as_datetime(c.value, book.datemode).isoformat()))
                elif c.ctype == xlrd.XL_CELL_NUMBER: out.append(cell('number', c.value))
                elif c.ctype == xlrd.XL_CELL_TEXT: out.append(cell('text', c.value))
                else: out.append(cell('empty', None))
            rows.append(out)
        sheets.append({'name': s.name, 'rows': rows})
for s in sheets:
    s['count'] = len(s['rows'])
    if edges: s['rows'] = s['rows'][:2] + s['rows'][-1:]
print(json.dumps(sheets))
)PY";

QJsonArray readBack(const QString& path, bool edges = false)
{
    // The readers come as Debian packages, for the system's interpreter.
    const QString interpreter = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
    QProcess python;
    python.start(interpreter, {"-c", kReader, path, edges ? "edges" : "all"});
    python.waitForFinished(120000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out).array();
}

// A row read back as "type:value" cells, empty ones left out at the end.
QStringList cells(const QJsonArray& row)
{
    QStringList texts;
    for (const QJsonValue& c : row) {
        const QJsonArray pair = c.toArray();
        const QString kind = pair[0].toString();
        if (kind == "number")
            texts << "number:" + QString::number(pair[1].toDouble(), 'g', 15);
        else if (kind == "empty")
            texts << "empty";
        else
            texts << kind + ":" + pair[1].toString();
    }
    while (!texts.isEmpty() && texts.last() == "empty")
        texts.removeLast();
    return texts;
}

const QString kAccents = QStringLiteral("Linguiça defumada – Câmara nº 3, São João");
const QString kLongText = QString(1990, u'x') + QStringLiteral("çãoéêíõú");

class GridExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QVector<GridColumn> columns(7);
        const QStringList fields{"SELECIONADO", "ID", "NOME", "PESO", "DATA", "OBS", "ID_INTERNO"};
        const QStringList captions{"", "Código", "Descrição Produto", "Peso", "Data Produção", "Observação", "Interno"};
        for (int i = 0; i < 7; ++i) {
            columns[i].field = fields[i];
            columns[i].caption = captions[i];
        }
        columns[3].format = ",0.000";
        columns[6].visible = false;
        grid.setColumns(columns);
        TableCursor cursor(fields,
                           {{0, 1, kAccents, 10.5, QDate(2026, 3, 1), kLongText, 100},
                            {0, 2, "Bento", QVariant(), QDateTime(QDate(2026, 3, 2), QTime(13, 45)), QVariant(), 200},
                            {0, 3, QVariant(), 1234567.891, QVariant(), "curta", 300}});
        grid.model()->load(cursor, false);
        // The callers hide the tick column while exporting; the user moved "Descrição Produto" first.
        grid.setColumnVisible("SELECIONADO", false);
        grid.view()->horizontalHeader()->moveSection(2, 0);
        grid.model()->sort(grid.model()->columnOf("ID"), Qt::DescendingOrder);
        setMessageHook([this](MessageKind kind, const QString& text) {
            messages << text;
            if (kind == MessageKind::Confirmation)
                return answer;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { setMessageHook(nullptr); }

    // Picks `name` (in the temporary folder) in the save dialog, with the given file type.
    void pickInDialog(const QString& name, const QString& filter = {})
    {
        whenModalShown([this, name, filter](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialogTitle = dialog->windowTitle();
            dialogFilters = dialog->nameFilters();
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            dialog->setDirectory(dir.path());
            type(dialog, name);
        });
    }
    // Types the name and presses Save; the dialog's folder listing arrives asynchronously and
    // may reset the name field, so the typing is repeated until the dialog closes.
    static void type(QFileDialog* dialog, const QString& name, int attempts = 1500)
    {
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, through the public base
        if (dialog->isVisible() && attempts > 0) {
            QTimer::singleShot(20, dialog, [dialog, name, attempts] { type(dialog, name, attempts - 1); });
        } else if (dialog->isVisible()) {
            ADD_FAILURE() << "the save dialog did not take the name";
            dialog->reject(); // fail instead of hanging
        }
    }

    QTemporaryDir dir;
    DataGrid grid;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QString dialogTitle;
    QStringList dialogFilters;
};

TEST_F(GridExportTest, exportsTheShownRowsAndColumnsAsNativeCells)
{
    const QStringList header{"text:Descrição Produto", "text:Código", "text:Peso", "text:Data Produção",
                             "text:Observação"};
    const QList<QStringList> rows{
        {"empty", "number:3", "number:1234567.891", "empty", "text:curta"},
        {"text:Bento", "number:2", "empty", "date:2026-03-02T13:45:00"},
        {"text:" + kAccents, "number:1", "number:10.5", "date:2026-03-01T00:00:00", "text:" + kLongText},
    };
    for (const char* name : {"grade.xlsx", "Grade.XlSx", "grade.xls", "GRADE.XLS"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        exportGridToFile(grid, path);
        const QJsonArray sheets = readBack(path);
        ASSERT_EQ(sheets.size(), 1) << name;
        const QJsonArray read = sheets[0].toObject()["rows"].toArray();
        ASSERT_EQ(read.size(), 4) << name;
        EXPECT_EQ(cells(read[0].toArray()), header) << name;
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(cells(read[r + 1].toArray()), rows[r]) << name << " row " << r;
    }
}

TEST_F(GridExportTest, xlsContinuesOnFurtherSheetsEachWithTheHeader)
{
    constexpr int rows = 2 * 65535 + 10;
    TableCursor cursor({"ID", "NOME"}, rows, [](int r, int c) {
        return c == 0 ? QVariant(r + 1) : QVariant(QStringLiteral("Caixa %1").arg(r + 1));
    });
    DataGrid big;
    QVector<GridColumn> columns(2);
    columns[0].field = "ID";
    columns[0].caption = "Código";
    columns[1].field = "NOME";
    columns[1].caption = "Nome";
    big.setColumns(columns);
    big.model()->load(cursor, false);
    const QString path = dir.filePath("grande.xls");
    exportGridToFile(big, path);

    const QJsonArray sheets = readBack(path, true);
    ASSERT_EQ(sheets.size(), 3);
    const int counts[] = {65536, 65536, 11};
    const int firstIds[] = {1, 65536, 131071};
    for (int s = 0; s < 3; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        const QJsonArray edge = sheet["rows"].toArray();
        EXPECT_EQ(sheet["count"].toInt(), counts[s]) << s;
        EXPECT_EQ(cells(edge[0].toArray()), (QStringList{"text:Código", "text:Nome"})) << s;
        EXPECT_EQ(cells(edge[1].toArray()).value(0), "number:" + QString::number(firstIds[s])) << s;
        const int lastId = firstIds[s] + counts[s] - 2;
        EXPECT_EQ(cells(edge[2].toArray()),
                  (QStringList{"number:" + QString::number(lastId), "text:Caixa " + QString::number(lastId)}))
            << s;
    }
}

// Each sheet's filtered range as its reader finds it: openpyxl's auto_filter reference of an .xlsx
// sheet; the hidden built-in name "_FilterDatabase" of each .xls sheet, as (sheet, first row, row
// past the last, first column, column past the last).
QStringList filtersOf(const QString& path)
{
    const char* const reader = R"PY(
import json, sys
path = sys.argv[1]
out = []
if path.endswith('.xlsx'):
    import openpyxl
    out = [ws.auto_filter.ref or '' for ws in openpyxl.load_workbook(path).worksheets]
else:
    import xlrd
    for n in xlrd.open_workbook(path).name_obj_list:
        if n.name == '_FilterDatabase' and n.hidden:
            sheet, r0, r1, c0, c1 = n.area2d()
            out.append('%d:%d:%d:%d:%d' % (sheet.number, r0, r1, c0, c1))
print(json.dumps(out))
)PY";
    QProcess python;
    python.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3",
                 {"-c", reader, path});
    python.waitForFinished(120000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList filters;
    for (const QJsonValue& v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        filters << v.toString();
    return filters;
}

// A sheet asked to filter its header gets the filter over the header and its rows, on every sheet an
// .xls continues on; a grid's plain export gets none.
TEST_F(GridExportTest, aFilteredSheetFiltersTheHeaderOfEverySheet)
{
    TableCursor cursor({"ID", "NOME"}, 2 * 65535 + 10, [](int r, int c) {
        return c == 0 ? QVariant(r + 1) : QVariant(QStringLiteral("Caixa %1").arg(r + 1));
    });
    DataGrid big;
    big.model()->load(cursor, false);
    struct Case
    {
        const DataGrid* grid;
        const char* file;
        bool filtered;
        QStringList filters;
    };
    const Case cases[] = {
        {&grid, "filtrada.xlsx", true, {"A1:E4"}},
        {&grid, "simples.xlsx", false, {""}},
        {&grid, "filtrada.xls", true, {"0:0:4:0:5"}},
        {&grid, "simples.xls", false, {}},
        {&big, "grande.xls", true, {"0:0:65536:0:2", "1:0:65536:0:2", "2:0:11:0:2"}},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        GridSheet sheet(*c.grid->model(), c.grid->shownColumns());
        sheet.setAutoFilter(c.filtered);
        writeSheetFile(sheet, path);
        EXPECT_EQ(filtersOf(path), c.filters) << c.file;
    }
}

TEST_F(GridExportTest, savesThroughTheDialogAddingTheChosenTypesExtension)
{
    struct Case
    {
        const char* filter;
        const char* file;
    };
    for (const Case& c : {Case{"Excel XLS (*.xls)", "dados.xls"}, Case{"Excel XLSX (*.xlsx)", "dados.xlsx"}}) {
        messages.clear();
        pickInDialog("dados", QString::fromLatin1(c.filter));
        ExportarGridExcel(grid);
        EXPECT_EQ(dialogTitle, "Exportar dados do grid");
        EXPECT_EQ(dialogFilters, (QStringList{"Excel XLSX (*.xlsx)", "Excel XLS (*.xls)"}));
        ASSERT_TRUE(QFile::exists(dir.filePath(c.file))) << c.file;
        EXPECT_EQ(readBack(dir.filePath(c.file))[0].toObject()["count"].toInt(), 4) << c.file;
        EXPECT_EQ(messages, QStringList{"Exportação do grid concluída."});
    }
}

TEST_F(GridExportTest, overwriteQuestionNoWritesNothingYesReplaces)
{
    const QString path = dir.filePath("existente.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("conteúdo anterior");
    old.close();

    answer = QMessageBox::No;
    pickInDialog("existente.xlsx");
    ExportarGridExcel(grid);
    EXPECT_EQ(messages, QStringList{"Arquivo já existe. Deseja substituí-lo?"}) << "no completion message";
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), "conteúdo anterior");
    kept.close();

    messages.clear();
    answer = QMessageBox::Yes;
    pickInDialog("existente.xlsx");
    ExportarGridExcel(grid);
    EXPECT_EQ(messages, (QStringList{"Arquivo já existe. Deseja substituí-lo?", "Exportação do grid concluída."}));
    EXPECT_EQ(readBack(path)[0].toObject()["count"].toInt(), 4);
}

TEST_F(GridExportTest, otherExtensionsAreRefusedAndNothingIsWritten)
{
    for (const char* name : {"dados.csv", "dados.xlsm", "dados.xlsx.bak", "dados.xl"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        try {
            exportGridToFile(grid, path);
            ADD_FAILURE() << name << " was accepted";
        } catch (const ModuleError& e) {
            EXPECT_EQ(e.message(), "Extensão de arquivo não suportada!") << name;
        }
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
    // Through the dialog, the error reaches the caller before any message.
    pickInDialog("dados.txt");
    EXPECT_THROW(ExportarGridExcel(grid), ModuleError);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("dados.txt")));
}

} // namespace

namespace {

// Gnumeric's own reader: ssconvert turns the first sheet into CSV with the cells' raw values.
const char* const kGnumericReader = R"PY(
import csv, json, os, subprocess, sys, tempfile
with tempfile.TemporaryDirectory() as d:
    out = os.path.join(d, 'out.csv')
    subprocess.run(['ssconvert', '-T', 'Gnumeric_stf:stf_assistant',
                    '-O', 'separator=, format=raw quoting-mode=always eol=unix', sys.argv[1], out],
                   check=True, capture_output=True)
    with open(out, newline='', encoding='utf-8') as f:
        print(json.dumps(list(csv.reader(f))))
)PY";

QJsonArray readWithGnumeric(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {"-c", kGnumericReader, path});
    python.waitForFinished(120000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace

// Every kind of cell a grid holds comes back as written through three real readers (openpyxl or
// xlrd, and Gnumeric), on both formats: texts holding the workbook XML's own escape sequence,
// line breaks, leading zeros, texts of 10,000 characters and more (an .xls carries those in its
// shared-string table, continued record after record), dates at midnight and one second before the
// next day, and 15-digit ids.
TEST_F(GridExportTest, everyKindOfCellComesBackAsWrittenThroughEveryReader)
{
    const QString ascii32k = QString(32767, u'a');
    const QString euro10k = QString(10000, QChar(0x20AC));
    const QString latin20k = QString(19999, u'b') + QStringLiteral("ç");
    const QStringList texts{QStringLiteral("literal _x000D_ no texto"),
                            QStringLiteral("_x0041_, _x00e9_ e _X0041_ e _x12G4_ e __x0041__"),
                            QStringLiteral("linha 1\r\nlinha 2\ttab"),
                            QStringLiteral("000123"),
                            QString(10000, u'x'),
                            euro10k,
                            latin20k + QStringLiteral("_x0041_"),
                            ascii32k};
    const QList<QDateTime> dates{QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                 QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59))};
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < texts.size(); ++i)
        rows.push_back({texts[i], QVariant(qint64(123456789012345) + i), dates[i % 2]});
    TableCursor cursor({"TEXTO", "ID", "DATA"}, rows);
    DataGrid cells;
    QVector<GridColumn> columns(3);
    const QStringList captions{"Texto", "Id", "Data"};
    for (int c = 0; c < 3; ++c) {
        columns[c].field = QStringList{"TEXTO", "ID", "DATA"}[c];
        columns[c].caption = captions[c];
    }
    cells.setColumns(columns);
    cells.model()->load(cursor, false);

    // An .xlsx stores text in the workbook XML's own form, where "_xHHHH_" stands for the character
    // HHHH: a control character is written so, and a literal "_xHHHH_" has its underscore written as
    // "_x005F_". Excel and Calc decode it; openpyxl (inline strings) and Gnumeric show it as stored, so
    // for them the stored form is what must come back.
    auto stored = [](const QString& text) {
        static const QRegularExpression literal(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
        QString out = text;
        out.replace(literal, QStringLiteral("_x005F_\\1"));
        out.replace(u'\r', QStringLiteral("_x000D_"));
        return out;
    };
    auto serial = [](const QDateTime& d) {
        return double(QDate(1899, 12, 30).daysTo(d.date())) + d.time().msecsSinceStartOfDay() / 86400000.0;
    };
    for (const char* name : {"celulas.xlsx", "celulas.xls"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        exportGridToFile(cells, path);

        const QJsonArray python = readBack(path)[0].toObject()["rows"].toArray();
        const QJsonArray gnumeric = readWithGnumeric(path);
        ASSERT_EQ(python.size(), texts.size() + 1) << name;
        ASSERT_EQ(gnumeric.size(), texts.size() + 1) << name;
        const bool xlsx = QString::fromLatin1(name).endsWith(QLatin1String(".xlsx"));
        for (int i = 0; i < texts.size(); ++i) {
            const QJsonArray p = python[i + 1].toArray();
            const QJsonArray g = gnumeric[i + 1].toArray();
            const QString expected = xlsx ? stored(texts[i]) : texts[i];
            EXPECT_EQ(p[0].toArray()[1].toString(), expected) << name << " python, text " << i;
            EXPECT_EQ(g[0].toString(), expected) << name << " gnumeric, text " << i << " of " << texts[i].size();
            EXPECT_EQ(QString::number(p[1].toArray()[1].toDouble(), 'f', 0), QString::number(123456789012345 + i))
                << name << " python, id " << i;
            EXPECT_EQ(g[1].toString(), QString::number(123456789012345 + i)) << name << " gnumeric, id " << i;
            const QDateTime date = dates[i % 2];
            EXPECT_EQ(p[2].toArray()[1].toString(), date.toString(Qt::ISODate)) << name << " python, date " << i;
            EXPECT_NEAR(g[2].toString().toDouble(), serial(date), 0.5 / 86400) << name << " gnumeric, date " << i;
        }
    }
}
