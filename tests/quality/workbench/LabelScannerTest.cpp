// The labels page's label field as a scanner's target: what each kind of scan names, read without
// a window, and what the user sees when the database fails while a scan is read or listed, or
// while a field's lookup opens. A database error goes to the error dialog; the scan is kept.
#include "ErrorDialogWatch.h"
#include "LabelBuilderFixture.h"
#include "ServerSide.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <HoldTag.h>
#include <LabelScan.h>
#include <TF_Erro.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

using Kind = labelscan::Scan::Kind;
using Label = LabelPlant::Label;

const QString notFound = QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique.");

// A small plant with one of each thing a scan can name: label 7890001 (product 5002, warehouse
// 10, production order 300, GTIN 17898000050022), a shipped label 7890002, pallet 77 with one
// active box of product 5001 and the SSCC 078980000000000778, pallet 78 with only a shipped box,
// and two block records: one by document, one of a return.
struct ScanPlant
{
    explicit ScanPlant(LabelPlant& plant)
    {
        Label box;
        box.numero = QStringLiteral("7890001");
        box.produto = 101;
        plant.label(box);
        Label shipped;
        shipped.numero = QStringLiteral("7890002");
        shipped.expedido = 1;
        shipped.itemPedido = true;
        plant.label(shipped);
        Label onPallet;
        onPallet.pallet = 77;
        plant.label(onPallet);
        Label shippedOnPallet = shipped;
        shippedOnPallet.numero.clear();
        shippedOnPallet.pallet = 78;
        plant.label(shippedOnPallet);
        plant.exec("UPDATE QUARN_PCP.PALLET SET SSCC = '078980000000000778' WHERE ID_PALLET = 77");
        plant.exec("UPDATE QUARN_VEN.PRODUTO SET GTIN = '17898000050022' WHERE SEQUENCIAL_PRODUTO = 101");
        byDocument = plant.block({plant.label()}, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        const qint64 returned = plant.label();
        ofReturn = plant.block({returned}, QDateTime(QDate(2026, 3, 6), QTime(9, 0)), QStringLiteral("DOC-2"),
                               plant.returned(returned));
    }
    qint64 byDocument = 0;
    qint64 ofReturn = 0;
};

// The scans the resolution should give, one builder per kind.
labelscan::Scan labelScan(const QString& label, const labelscan::Box& box, const QString& warning = {})
{
    labelscan::Scan s;
    s.label = label;
    s.box = box;
    s.warning = warning;
    return s;
}
labelscan::Scan palletScan(const QString& label, qint64 pallet, const labelscan::Box& box, const QString& warning = {})
{
    labelscan::Scan s = labelScan(label, box, warning);
    s.kind = Kind::Pallet;
    s.pallet = pallet;
    return s;
}
labelscan::Scan holdTagScan(qint64 record, bool fromReturn, const QString& warning = {})
{
    labelscan::Scan s;
    s.kind = Kind::HoldTag;
    s.record = record;
    s.recordFound = warning.isEmpty();
    s.fromReturn = fromReturn;
    s.warning = warning;
    return s;
}
labelscan::Scan productLotScan(qint64 productionOrder, const labelscan::Box& box)
{
    labelscan::Scan s;
    s.kind = Kind::ProductLot;
    s.productionOrder = productionOrder;
    s.box = box;
    return s;
}
labelscan::Scan gs1Fault(const QString& warning)
{
    labelscan::Scan s;
    s.kind = Kind::Gs1Fault;
    s.warning = warning;
    return s;
}

void expectSame(const labelscan::Scan& got, const labelscan::Scan& want)
{
    EXPECT_EQ(int(got.kind), int(want.kind));
    EXPECT_EQ(got.label, want.label);
    EXPECT_EQ(got.pallet, want.pallet);
    EXPECT_EQ(got.record, want.record);
    EXPECT_EQ(got.recordFound, want.recordFound);
    EXPECT_EQ(got.fromReturn, want.fromReturn);
    EXPECT_EQ(got.productionOrder, want.productionOrder);
    EXPECT_EQ(got.box.found, want.box.found);
    EXPECT_EQ(got.box.empresa, want.box.empresa);
    EXPECT_EQ(got.box.almoxarifado, want.box.almoxarifado);
    EXPECT_EQ(got.box.produto, want.box.produto);
    EXPECT_EQ(got.warning, want.warning);
}

class LabelScanResolution : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant = std::make_unique<LabelPlant>(GetParam());
        if (!plant->available())
            GTEST_SKIP();
    }
    std::unique_ptr<LabelPlant> plant;
};

TEST_P(LabelScanResolution, eachScanNamesWhatThePlantHolds)
{
    const ScanPlant s(*plant);
    const labelscan::Box box5002{true, 1, 10, 5002}, box5001{true, 1, 10, 5001};
    const QString separator(QChar(0x00A6)); // how the field shows a scanned group separator
    const struct
    {
        const char* name;
        QString scan;
        labelscan::Scan expected;
    } cases[] = {
        {"label number", "7890001", labelScan("7890001", box5002)},
        {"label no longer active", "7890002", labelScan("7890002", {}, notFound)},
        {"unknown text", "XYZ-1", labelScan("XYZ-1", {}, notFound)},
        {"pallet", " P77 ", palletScan(" P77 ", 77, box5001)},
        {"pallet without an active box", "P78", palletScan("P78", 78, {}, notFound)},
        {"P without a pallet id", "Pxyz", palletScan("Pxyz", 0, {}, notFound)},
        {"hold tag of a document's block", HoldTag::code(s.byDocument), holdTagScan(s.byDocument, false)},
        {"hold tag of a return's block", HoldTag::code(s.ofReturn), holdTagScan(s.ofReturn, true)},
        {"hold tag of no block", HoldTag::code(s.byDocument + 100),
         holdTagScan(
             s.byDocument + 100, false,
             QStringLiteral("ATENÇÃO! Bloqueio %1 não localizado. Por favor verifique.").arg(s.byDocument + 100))},
        {"GS1-128 with ]C1: its serial", "]C10107891234567895217890001", labelScan("7890001", box5002)},
        {"GS1-128 without ]C1, raw, a separator after the serial",
         "0107891234567895217890001" + separator + "3103012345", labelScan("7890001", box5002)},
        {"GS1-128 without ]C1, human readable", "(01)07891234567895(21)7890001", labelScan("7890001", box5002)},
        {"GS1-128 serial of no active box", "(01)07891234567895(21)7890002", labelScan("7890002", {}, notFound)},
        {"SSCC with ]C1", "]C100078980000000000778", palletScan("P77", 77, box5001)},
        {"SSCC without ]C1", "00078980000000000778", palletScan("P77", 77, box5001)},
        {"SSCC of no pallet", "(00)078980000000000785",
         gs1Fault("ATENÇÃO! Pallet do SSCC 078980000000000785 não localizado. Por favor verifique.")},
        {"GTIN and lot", "(01)17898000050022(10)300", productLotScan(300, box5002)},
        {"GTIN and a lot of no box", "(01)17898000050022(10)301",
         gs1Fault("ATENÇÃO! Nenhuma etiqueta do GTIN 17898000050022 no lote 301. Por favor verifique.")},
        {"GTIN and a lot that is no number", "(01)17898000050022(10)L300",
         gs1Fault("ATENÇÃO! Nenhuma etiqueta do GTIN 17898000050022 no lote L300. Por favor verifique.")},
        {"GTIN without lot", "(01)17898000050022",
         gs1Fault(
             "Código GS1-128 sem o número da etiqueta (21), o SSCC do pallet (00) ou o GTIN (01) com o lote (10).")},
        {"GTIN with a wrong check digit", "(01)07891234567896(21)7890001",
         gs1Fault("Código GS1-128 inválido: dígito verificador do GTIN (01) incorreto.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSame(labelscan::resolve(c.scan), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LabelScanResolution, testing::ValuesIn(kBackends));

// ---------------------------------------------------------------------------------------------
// Database errors in the window

class ScannerErrors : public WorkbenchTest
{
protected:
    // The label field ticked on and focused, ready for the scanner.
    QLineEdit* labelField()
    {
        showForm();
        auto* box = w<QCheckBox>("ckbEtiqueta");
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton);
        auto* edit = w<QLineEdit>("edtEtiqueta");
        edit->setFocus();
        return edit;
    }
    // Reads a scan into the field as a hand scanner does: key by key, then its Tab.
    static void scanInto(QLineEdit* edit, const QString& code)
    {
        typeScan(edit, code);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void scan(const QString& code) { scanInto(labelField(), code); }
    // The workbench active again, as after the user closed a dialog over it.
    void showForm()
    {
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
    qint64 value(const char* field) { return qint64(w<TNumEdit>(field)->value()); }
    QString etiqueta() { return w<QLineEdit>("edtEtiqueta")->text(); }
};

// A table renamed away while it lives: every statement that names it fails, on either backend.
// SQLite keeps a schema's tables as "schema__table", where PostgreSQL renames inside the schema.
class Renamed
{
public:
    Renamed(LabelPlant& plant, const char* backend, const char* table)
        : plant_(plant), sqlite_(QByteArray(backend) == "sqlite"),
          schema_(QString::fromLatin1(table).section(u'.', 0, 0)), name_(QString::fromLatin1(table).section(u'.', 1))
    {
        plant_.exec(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(schema_, name_, away()));
    }
    ~Renamed()
    {
        plant_.exec(sqlite_ ? QStringLiteral("ALTER TABLE %1 RENAME TO %2__%3").arg(away(), schema_, name_)
                            : QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(schema_, away(), name_));
    }

private:
    QString away() const { return name_ + QStringLiteral("_FORA"); }

    LabelPlant& plant_;
    bool sqlite_;
    QString schema_;
    QString name_;
};

TEST_P(ScannerErrors, aDatabaseErrorWhileAScanIsReadOrListedGoesToTheErrorDialogAndKeepsTheScan)
{
    const ScanPlant s(*plant);
    showForm();
    const struct
    {
        const char* name;
        QString scan;
        const char* broken;
        QString keptInTheField;
        qint64 keptPallet;
        qint64 filledProduct; // 0: the filters stay as they were
    } cases[] = {
        {"a label's lookup", "7890001", "QUARN_PCP.LOTE_ENTRADA", "7890001", 0, 0},
        {"a hold tag's lookup", HoldTag::code(s.byDocument), "QUARN_PCP.BLOQUEIO_LOTE_ENTRADA",
         HoldTag::code(s.byDocument), 0, 0},
        {"an SSCC's lookup", "]C100078980000000000778", "QUARN_PCP.PALLET", "]C100078980000000000778", 0, 0},
        {"a GTIN and lot's lookup", "(01)17898000050022(10)300", "QUARN_VEN.PRODUTO", "(01)17898000050022(10)300", 0,
         0},
        // The scan is read and fills the filters; the list it then opens fails.
        {"a label's list", "7890001", "QUARN_PEC.PESAGEM_DESOSSA", "7890001", 0, 5002},
        {"a pallet's list", "P77", "QUARN_PEC.PESAGEM_DESOSSA", "", 77, 5001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click("B_LimparFiltro");
        messages.clear();
        {
            const Renamed broken(*plant, GetParam(), c.broken);
            scan(c.scan);
        }
        ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ERRO: "))) << messages[0].toStdString();
        EXPECT_EQ(etiqueta(), c.keptInTheField);
        EXPECT_EQ(value("edtPallet"), c.keptPallet);
        EXPECT_EQ(value("edtProduto"), c.filledProduct);
        EXPECT_FALSE(form().labelGrid()->hasRows());
    }

    // With the database whole again the same scan lists its label.
    messages.clear();
    click("B_LimparFiltro");
    scan(QStringLiteral("7890001"));
    EXPECT_EQ(column("NUMERO_CAIXA"), QStringList{QStringLiteral("7890001")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// F3 opens a field's lookup: a lookup the database cannot list goes to the error dialog, not to
// "Falha na pesquisa do Campo (...)".
TEST_P(ScannerErrors, aDatabaseErrorInAFieldsLookupGoesToTheErrorDialog)
{
    showForm();
    auto* produto = w<TNumEdit>("edtProduto");
    produto->setFocus();
    {
        const Renamed broken(*plant, GetParam(), "QUARN_VEN.PRODUTO");
        QTest::keyClick(produto, Qt::Key_F3);
    }
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ERRO: "))) << messages[0].toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no lookup left open";
}

INSTANTIATE_TEST_SUITE_P(Backends, ScannerErrors, testing::ValuesIn(kBackends));

// The server restarting under the window (PostgreSQL only: an embedded file cannot go away): the
// error dialog says the connection is lost, the scan stays where it was, and the next action works.
class ScannerServerGone : public ScannerErrors
{
};

TEST_P(ScannerServerGone, aLostConnectionDuringAScanOrALookupSaysSo)
{
    const ScanPlant s(*plant);
    ServerSide server(plant->db());
    showForm();
    ErrorDialogWatch errors;
    const QString lost = TF_Erro::connectionLostText();

    QLineEdit* edit = labelField();
    server.dropSessions();
    scanInto(edit, HoldTag::code(s.byDocument));
    EXPECT_EQ(errors.shown, QStringList{lost});
    EXPECT_EQ(etiqueta(), HoldTag::code(s.byDocument));

    // The session ends in the middle of the list the scan opens: the traceability code, which only
    // the list computes, ends it.
    const QString formata = QStringLiteral("quarn_pcp.pkg_parametros__formata_cod_rastreabilidade");
    const QString args = QStringLiteral("(double precision, text, timestamp)");
    server.exec(QStringLiteral("ALTER FUNCTION %1%2 RENAME TO formata_real;"
                               " CREATE FUNCTION %1%2 RETURNS text LANGUAGE plpgsql VOLATILE AS $$"
                               " BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5);"
                               " RETURN NULL; END $$")
                    .arg(formata, args));
    click("B_LimparFiltro");
    scan(QStringLiteral("P77"));
    EXPECT_EQ(errors.shown, (QStringList{lost, lost}));
    EXPECT_EQ(value("edtPallet"), 77) << "the pallet waits in its filter for the next search";
    EXPECT_EQ(value("edtProduto"), 5001);
    server.exec(QStringLiteral("DROP FUNCTION %1%2; ALTER FUNCTION quarn_pcp.formata_real%2 RENAME TO %3")
                    .arg(formata, args, formata.section(u'.', 1)));

    // The next action works again: the pallet waiting in its filter is listed.
    click("B_Localizar");
    EXPECT_EQ(column("ID_PALLET"), QStringList{QStringLiteral("77")});
    EXPECT_EQ(errors.shown.size(), 2);

    // A restart before a field's lookup opens: the error dialog says so, not "Falha na pesquisa".
    showForm();
    auto* produto = w<TNumEdit>("edtProduto");
    produto->setFocus();
    server.dropSessions();
    QTest::keyClick(produto, Qt::Key_F3);
    EXPECT_EQ(errors.shown, (QStringList{lost, lost, lost}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no lookup left open";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ScannerServerGone, testing::Values("postgresql"));

} // namespace
