// What a recalled origin sent out, one row per invoice: the eight items of each consignment read from
// a small plant, the list written as .xlsx and .xls and read back by the real readers with its header
// filter, and the window's "Exportar Remessas" driven by clicks.
#include "ConsignmentFixture.h"
#include "UiTestHelpers.h"

#include <EventGuard.h>
#include <Messages.h>
#include <RecallConsignments.h>
#include <TF_Rastreabilidade.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using recallconsignments::Consignment;

recallsql::Request productionOrder(qint64 id)
{
    recallsql::Request r;
    r.source = recallsql::Source::ProductionOrder;
    r.codigoEmpresa = 1;
    r.tabelaPcp = id;
    return r;
}

QStringList fields(const Consignment& c)
{
    return {c.notaFiscal,
            c.descricao,
            QString::number(c.caixas),
            QString::number(c.pesoKg, 'f', 3),
            c.expedidoDe,
            c.expedidor,
            c.destinatario,
            c.consignatario,
            c.referenciaLote,
            c.dataExpedicao.toString(QStringLiteral("dd/MM/yyyy"))};
}

// The two consignments of production order 300, as a person checks them item by item.
QList<QStringList> expectedRows(ConsignmentPlant& shipped)
{
    const QString t2 = shipped.traceability(QDate(2026, 3, 2)), t3 = shipped.traceability(QDate(2026, 3, 3));
    const QString codes = t2 == t3 ? t2 : QStringList{std::min(t2, t3), std::max(t2, t3)}.join(QStringLiteral(", "));
    return {
        {"9001-1", "Acém, Picanha", "2", "22.500", ConsignmentPlant::kCompany1, "", ConsignmentPlant::kClient1, "",
         "Ordem de Produção 300; Produção: 02/03/2026, 03/03/2026; Rastreabilidade: " + codes, "04/03/2026"},
        {"9002-2", "Picanha", "1", "20.000", ConsignmentPlant::kCompany1, ConsignmentPlant::kCompany2,
         ConsignmentPlant::kClient3, ConsignmentPlant::kClient2,
         "Ordem de Produção 300; Produção: 02/03/2026; Rastreabilidade: " + t2, "07/03/2026"},
    };
}

// Every sheet's rows as text, and the filtered range of the first sheet as the reader finds it:
// openpyxl's auto_filter reference, xlrd's hidden built-in name of that sheet.
const char* const kReader = R"PY(
import json, sys
path = sys.argv[1]
rows, filtered = [], None
def text(v, column):
    if v is None or v == '': return ''
    if hasattr(v, 'strftime'): return v.strftime('%d/%m/%Y')
    if isinstance(v, (int, float)): return '%.3f' % v if column == 3 else '%g' % v
    return str(v)
if path.endswith('.xlsx'):
    import openpyxl
    ws = openpyxl.load_workbook(path).worksheets[0]
    rows = [[text(v, c) for c, v in enumerate(r)] for r in ws.iter_rows(values_only=True)]
    filtered = ws.auto_filter.ref
else:
    import xlrd
    book = xlrd.open_workbook(path)
    s = book.sheets()[0]
    for i in range(s.nrows):
        out = []
        for k, c in enumerate(s.row(i)):
            if c.ctype == xlrd.XL_CELL_DATE: out.append(xlrd.xldate_as_datetime(c.value, book.datemode).strftime('%d/%m/%Y'))
            else: out.append(text(c.value, k))
        rows.append(out)
    for n in book.name_obj_list:
        if n.name == '_FilterDatabase' and n.hidden and n.scope == 0:
            sheet, r0, r1, c0, c1 = n.area2d()
            filtered = '%d:%d:%d:%d:%d' % (sheet.number, r0, r1, c0, c1)
print(json.dumps({'rows': rows, 'filtered': filtered}))
)PY";

QJsonObject readBack(const QString& path)
{
    QProcess python;
    python.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                   : QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "reading " << path.toStdString() << ": " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QList<QStringList> rowsOf(const QJsonObject& book)
{
    QList<QStringList> out;
    for (const QJsonValue& row : book[QStringLiteral("rows")].toArray()) {
        QStringList cells;
        for (const QJsonValue& v : row.toArray())
            cells << v.toString();
        out << cells;
    }
    return out;
}

const QStringList kHeader{
    "Nota Fiscal",        "Descrição do Alimento",    "Quantidade (Caixas)",       "Peso Líquido (kg)",
    "Expedido de",        "Expedidor (Proprietário)", "Destinatário da Expedição", "Consignatário",
    "Referência do Lote", "Data de Expedição"};

class ConsignmentTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant = std::make_unique<LabelPlant>(GetParam());
        if (!plant->available())
            GTEST_SKIP();
        shipped = std::make_unique<ConsignmentPlant>(*plant);
    }

    std::unique_ptr<LabelPlant> plant;
    std::unique_ptr<ConsignmentPlant> shipped;
};

TEST_P(ConsignmentTest, oneRowPerInvoiceWithItsEightItemsAndNothingThatStayed)
{
    struct Case
    {
        const char* what;
        qint64 order;
        int rows;
    };
    // Order 300 reaches the two consignments and four boxes that did not leave as one; 301 reaches
    // one shipped box; 302 only boxes in stock.
    const Case cases[] = {{"two invoices", 300, 2}, {"one box of another order", 301, 1}, {"nothing out", 302, 0}};
    for (const Case& c : cases) {
        const QVector<Consignment> read = recallconsignments::read(plant->db(), productionOrder(c.order));
        ASSERT_EQ(read.size(), c.rows) << c.what;
        if (c.order != 300)
            continue;
        const QList<QStringList> expected = expectedRows(*shipped);
        for (int r = 0; r < read.size(); ++r)
            EXPECT_EQ(fields(read[r]), expected[r]) << c.what << " row " << r;
    }
    const QVector<Consignment> other = recallconsignments::read(plant->db(), productionOrder(301));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].notaFiscal, QStringLiteral("9001-1"));
    EXPECT_EQ(other[0].caixas, 1);
    EXPECT_DOUBLE_EQ(other[0].pesoKg, 11);
    // Another company's origin reaches none of company 1's boxes.
    recallsql::Request elsewhere = productionOrder(300);
    elsewhere.codigoEmpresa = 2;
    EXPECT_TRUE(recallconsignments::read(plant->db(), elsewhere).isEmpty());
}

TEST_P(ConsignmentTest, bothSpreadsheetsReadBackWithTheHeaderFiltered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QVector<Consignment> read = recallconsignments::read(plant->db(), productionOrder(300));
    QList<QStringList> expected = expectedRows(*shipped);
    expected.prepend(kHeader);
    struct Case
    {
        const char* file;
        const char* filtered;
    };
    for (const Case& c : {Case{"remessas.xlsx", "A1:J3"}, Case{"remessas.xls", "0:0:3:0:10"}}) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        recallconsignments::write(read, path);
        const QJsonObject book = readBack(path);
        EXPECT_EQ(rowsOf(book), expected) << c.file;
        EXPECT_EQ(book[QStringLiteral("filtered")].toString(), QString::fromLatin1(c.filtered)) << c.file;
    }
    // Written whole or not at all: a folder that is not there and a type the writers lack leave nothing.
    EXPECT_THROW(recallconsignments::write(read, dir.filePath(QStringLiteral("nao/existe.xlsx"))), ui::ModuleError);
    EXPECT_THROW(recallconsignments::write(read, dir.filePath(QStringLiteral("remessas.csv"))), ui::ModuleError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"remessas.xls", "remessas.xlsx"}));
}

TEST(ConsignmentOrigin, namesTheOriginAsTheRecallDoes)
{
    struct Case
    {
        recallsql::Request request;
        const char* text;
    };
    recallsql::Request lot, reception;
    lot.dataAbate = QDate(2026, 1, 25);
    lot.sequencia = 1;
    reception.source = recallsql::Source::Reception;
    reception.recepcao = 4417;
    for (const Case& c : {Case{lot, "Lote de Abate 25/01/2026-1"}, Case{reception, "Recepção 4417"},
                          Case{productionOrder(300), "Ordem de Produção 300"}})
        EXPECT_EQ(recallsql::originText(c.request), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Backends, ConsignmentTest, testing::ValuesIn(kBackends));

// The window's button, clicked: the origin as the filters read it, the save dialog answered with a
// name, the file written, and the messages a person reads.
class ConsignmentWindowTest : public ConsignmentTest
{
protected:
    void SetUp() override
    {
        ConsignmentTest::SetUp();
        if (IsSkipped())
            return;
        ui::setMessageHook([this](ui::MessageKind, const QString& text) {
            messages << text;
            return QMessageBox::Yes;
        });
        form = std::make_unique<TF_Rastreabilidade>(1, QStringLiteral("1 - FRIGORIFICO"));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        ui::setMessageHook({});
    }

    // Types `name` into the save dialog and presses its Save, as the grid export tests do.
    void answerSaveDialog(const QString& name)
    {
        whenModalShown([this, name](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialogs << dialog->windowTitle();
            dialog->setDirectory(dir.path());
            type(dialog, name);
        });
    }
    static void type(QFileDialog* dialog, const QString& name, int attempts = 1500)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible() && attempts > 0) {
            QTimer::singleShot(20, dialog, [dialog, name, attempts] { type(dialog, name, attempts - 1); });
        } else if (dialog->isVisible()) {
            ADD_FAILURE() << "the save dialog did not take the name";
            dialog->reject();
        }
    }
    void clickExport() { QTest::mouseClick(form->B_ExportarRemessas, Qt::LeftButton); }

    QTemporaryDir dir;
    QStringList messages, dialogs;
    std::unique_ptr<TF_Rastreabilidade> form;
};

TEST_P(ConsignmentWindowTest, exportRemessasWritesTheListOrSaysNothingLeft)
{
    ASSERT_NE(form->B_ExportarRemessas, nullptr);
    EXPECT_EQ(form->B_ExportarRemessas->text(), QStringLiteral("Exportar Remessas"));
    EXPECT_EQ(form->B_ExportarRemessas->parentWidget()->objectName(), QStringLiteral("GB_Resumo"));

    // Nothing of order 302 left: told so, and no file asked for.
    form->setProductionOrder(302);
    clickExport();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Nenhuma etiqueta desta origem foi expedida.")});
    EXPECT_TRUE(dialogs.isEmpty());

    // An incomplete origin is refused as the search refuses it.
    messages.clear();
    form->setProductionOrder(0);
    clickExport();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Atenção! Informe a Ordem de Produção!")});

    messages.clear();
    form->setProductionOrder(300);
    answerSaveDialog(QStringLiteral("remessas.xlsx"));
    clickExport();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Exportar dados do grid")});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Exportação das remessas concluída: 2 notas fiscais.")});
    QList<QStringList> expected = expectedRows(*shipped);
    expected.prepend(kHeader);
    EXPECT_EQ(rowsOf(readBack(dir.filePath(QStringLiteral("remessas.xlsx")))), expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConsignmentWindowTest, testing::ValuesIn(kBackends));

} // namespace
