/*
 * Exercises the label inquiry window TF_ConsultaEtiqueta on a seeded plant, once per database
 * backend. It covers opening in query mode, resolving read codes through the plant's length-keyed
 * layouts and through GS1-128 serials, the history cards, the status panel, the address link,
 * copying and accessibility. The fixture seeds data with SQL through plant: barcode layouts, the
 * plant-code flag, produced labels with optional addresses, and block and release records. A timer
 * polls for the modal alert, records its text in alerts and presses its button, so calls that
 * raise an alert still return; whileAlert lets a test act while that alert is open. show() builds
 * a fresh window on every call, and the fixture's whenModalShown, pressKey and typeScan drive
 * modal windows and keys.
 */
#include "LabelBuilderFixture.h"
#include "UiTestHelpers.h"

#include <BarcodePainter.h>
#include <DataGrid.h>
#include <HistoryCardModel.h>
#include <TF_ConsultaEtiqueta.h>
#include <TF_ConsultaEtiquetaEnderecamento.h>
#include <TF_ImpressaoEtiquetasMensagem.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <memory>

namespace {

// The inquiry on a LabelPlant: barcode layouts of the plant's own, company 1 current, every alert
// answered and recorded.
class InquiryWindowTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, and nothing is seeded when it has marked the test skipped.
        WorkbenchTest::SetUp();
        if (IsSkipped())
            return;
        // Company 1 is made current before any layout or label is seeded; printsPlantCode also
        // writes its flag row for company 1.
        plant->exec("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
        // Default layout for ten-character codes, reading all ten as the box number, so numbers
        // like "0000001234" resolve with no test-specific layout.
        layout(10, {{"NUMERO_CAIXA", 1, 10}});
        // Every alert of the inquiry is recorded and answered with "&OK".
        alertWatch_ = std::make_unique<QTimer>();
        // Alerts are modal, so the call that raises one does not return until it closes. This 5 ms
        // timer keeps firing inside the alert's own event loop, notes the text and clicks its
        // button so the test can carry on.
        alertWatch_->setInterval(5);
        QObject::connect(alertWatch_.get(), &QTimer::timeout, [this] {
            auto* alert = qobject_cast<TF_ImpressaoEtiquetasMensagem*>(QApplication::activeModalWidget());
            // onAlert_ stops a tick that lands while whileAlert is still running from handling the
            // same alert a second time.
            if (!alert || !alert->isVisible() || onAlert_)
                return;
            alerts << alert->Panel1->text();
            if (whileAlert) {
                onAlert_ = true;
                // Taking the action out before calling it makes it run once only, even if it leads
                // to another tick. The alert is already in alerts, so inside the action
                // alerts.size() counts it; the missing-box test reads 1 there.
                auto act = std::exchange(whileAlert, {});
                act();
                onAlert_ = false;
            }
            // The button is clicked after the action, so the action runs while the alert is still
            // open.
            alert->SpeedButton1->click();
        });
        alertWatch_->start();
    }
    void TearDown() override
    {
        // The watch is stopped first so no tick runs while the inquiry is being destroyed; the
        // inquiry then goes before the base fixture's own teardown.
        alertWatch_.reset();
        inquiry_.reset();
        WorkbenchTest::TearDown();
    }

    // One item of a layout: the column it fills, the 1-based position in the code where it starts
    // and how many characters it takes; {"NUMERO_CAIXA", 1, 10} reads a ten-character code whole.
    struct Field
    {
        const char* coluna;
        int posicao;
        int digitos;
    };
    // Replaces the layout for codes of `length` characters.
    void layout(int length, std::initializer_list<Field> fields)
    {
        // The layout header and its items share the id `length`, which is also written as
        // CAMPO_CHAVE. Items are deleted before their header and inserted after it, so calling
        // this again for a length leaves only the new items.
        plant->exec("DELETE FROM QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS WHERE ID_PARAMETRO_CODIGO_BARRAS = :L",
                    {{"L", length}});
        plant->exec("DELETE FROM QUARN_PCP.PARAMETRO_CODIGO_BARRAS WHERE ID_PARAMETRO_CODIGO_BARRAS = :L",
                    {{"L", length}});
        plant->exec("INSERT INTO QUARN_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE)"
                    " VALUES (:L, :L)",
                    {{"L", length}});
        for (const Field& f : fields)
            plant->exec("INSERT INTO QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS,"
                        " COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (:L, :C, :P, :D)",
                        {{"L", length}, {"C", QString::fromLatin1(f.coluna)}, {"P", f.posicao}, {"D", f.digitos}});
    }
    void printsPlantCode(bool on)
    {
        // Every row is cleared first, so exactly one flag row exists, for company 1: 1 when the
        // company prints its plant code after the label number, 0 when not.
        plant->exec("DELETE FROM QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA");
        plant->exec("INSERT INTO QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, IMPRIME_EMPRESA) VALUES (1, :I)",
                    {{"I", on ? 1 : 0}});
    }
    // A produced label with its emission date, weights and, when given, an address in chamber 1.
    qint64 producedLabel(const QString& numero, const QString& endereco = {})
    {
        // Net weight 1234.5; with the 1.25 tare set below, the detail test expects a gross of
        // 1235.75. The 10:30 emission is the time the production card shows.
        LabelPlant::Label l;
        l.numero = numero;
        l.peso = 1234.5;
        const qint64 id = plant->label(l);
        plant->exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET DATA_ETIQUETA = :E, TARA_TOTAL = 1.25, QUANTIDADE = 1"
                    " WHERE ID_LOTE_ENTRADA = :ID",
                    {{"E", QDateTime(QDate(2026, 3, 2), QTime(10, 30))}, {"ID", id}});
        // The address row reuses the label's id as its own id, so each addressed label gets its
        // own row; it sits in warehouse 10, chamber 1.
        if (!endereco.isEmpty()) {
            plant->exec("INSERT INTO QUARN_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, DESCRICAO,"
                        " CODIGO_ALMOXARIFADO, ID_CAMARA) VALUES (:ID, :D, 10, 1)",
                        {{"ID", id}, {"D", endereco}});
            plant->exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ENDERECO_ALMOXARIFADO = :ID, ID_CAMARA = 1"
                        " WHERE ID_LOTE_ENTRADA = :ID",
                        {{"ID", id}});
        }
        return id;
    }
    // Blocked on 02/03 and released a day later under one record.
    void blockedAndReleased(qint64 id)
    {
        LabelPlant::Block b;
        b.labels = {id};
        // The block is at 11:00, after the 10:30 production, so in the history it comes after the
        // production card.
        b.at = QDateTime(QDate(2026, 3, 2), QTime(11, 0));
        b.released = true;
        plant->block(b);
    }

    // A new inquiry shown in query mode for a code, without its own modal loop.
    TF_ConsultaEtiqueta& show(const QString& code)
    {
        // Each call replaces, and so destroys, the previous inquiry, so a reference returned by an
        // earlier show() must not be used afterwards. The flag and code are set before show(), and
        // processEvents lets the window's reaction to being shown, the lookup included, finish
        // before the caller checks it.
        inquiry_ = std::make_unique<TF_ConsultaEtiqueta>();
        inquiry_->modoConsulta = true;
        inquiry_->edtCodBar->setText(code);
        inquiry_->show();
        QApplication::processEvents();
        return *inquiry_;
    }
    QStringList cards() const
    {
        // One "sequence operation" string per card, in the model's row order, which is newest
        // first.
        QStringList out;
        for (int r = 0; r < inquiry_->cards()->rowCount(); ++r)
            out << QStringLiteral("%1 %2")
                       .arg(inquiry_->cards()->card(r).sequencia)
                       .arg(inquiry_->cards()->card(r).operacao);
        return out;
    }
    QString detail(const char* field) const
    {
        // Detail labels are found by the object name "dbt" followed by the field name, so every
        // field a test passes must have such a child.
        return inquiry_->findChild<QLabel*>(QStringLiteral("dbt") + QLatin1String(field))->text();
    }
    // The Window role of the panel's palette is the colour the status tests compare with green,
    // red and grey.
    QColor statusColour() const { return inquiry_->pnlStatus->palette().color(QPalette::Window); }

    // Texts of every alert the watch answered, in order; tests clear it before the step they
    // check.
    QStringList alerts;
    std::function<void()> whileAlert; // run once while the next alert shows

private:
    std::unique_ptr<QTimer> alertWatch_;
    std::unique_ptr<TF_ConsultaEtiqueta> inquiry_;
    bool onAlert_ = false;
};

// Status panel colours: green for produced or released, red for blocked, grey for requisitioned.
const QColor green(0, 128, 0), red(255, 0, 0), grey(128, 128, 128);

// The card's date is formatted straight from the row's wall-clock milliseconds; it must read as
// the date-time does, before 1970 too, with the time of day only when there is one.
TEST(HistoryCardDate, readsAsTheDateTimeDoes)
{
    // Midnight, a leap day, the seconds on each side of the epoch, a midnight before it, and dates
    // far off at both ends.
    const QDateTime cases[] = {
        {QDate(2026, 3, 2), QTime(10, 30)},       {QDate(2026, 3, 5), QTime(0, 0)},
        {QDate(2024, 2, 29), QTime(23, 59, 59)},  {QDate(1970, 1, 1), QTime(0, 0, 1)},
        {QDate(1969, 12, 31), QTime(23, 59, 59)}, {QDate(1969, 12, 31), QTime(0, 0)},
        {QDate(1900, 3, 1), QTime(12, 0)},        {QDate(9999, 12, 31), QTime(0, 0)},
    };
    for (const QDateTime& d : cases) {
        // Wall-clock milliseconds, with no time zone: days since the epoch (Julian day minus
        // 2440588) times 86400000, plus the time of day. One second past the epoch gives 1000; one
        // second before gives -86400000 + 86399000 = -1000, which must still read as the previous
        // day.
        const qint64 wall = d.date().toJulianDay() * 86400000 - 2440588LL * 86400000 + d.time().msecsSinceStartOfDay();
        // The ISO text names the failing case in the report.
        EXPECT_EQ(cardDateText(wall), cardDateText(d)) << d.toString(Qt::ISODate).toStdString();
    }
    // Spot checks of the exact format: day/month/year with seconds, and a midnight shown as the
    // date alone.
    EXPECT_EQ(cardDateText(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59))), QStringLiteral("31/12/1969 23:59:59"));
    EXPECT_EQ(cardDateText(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2026"));
}

TEST_P(InquiryWindowTest, aBlankNumberShowsNothing)
{
    TF_ConsultaEtiqueta inquiry;
    // A number that is only whitespace: the window neither opens nor enters query mode, and no
    // alert is raised.
    inquiry.AbrirFormModoConsulta(QStringLiteral("   "));
    EXPECT_FALSE(inquiry.modoConsulta);
    EXPECT_FALSE(inquiry.isVisible());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_P(InquiryWindowTest, opensModallyOnTheLabelWithItsHistoryNewestFirst)
{
    const qint64 id = producedLabel(QStringLiteral("0000001234"));
    blockedAndReleased(id);
    // AbrirFormModoConsulta runs its own modal loop, so the checks run from whenModalShown while
    // it is open. The F10 at the end closes it and lets the call return.
    TF_ConsultaEtiqueta inquiry;
    QStringList seen;
    whenModalShown([&](QWidget* modal) {
        EXPECT_EQ(modal, &inquiry);
        seen << inquiry.edtCodBar->text();
        EXPECT_TRUE(inquiry.edtCodBar->isReadOnly());
        EXPECT_FALSE(inquiry.edtCodBar->isEnabled());
        EXPECT_FALSE(inquiry.cbCodBarManual->isEnabled());
        EXPECT_FALSE(inquiry.btnLocalizar->isVisible());
        EXPECT_TRUE(inquiry.B_DetalhesEtiqueta->isEnabled());
        // Each card's sequence, operation and status first, then the model's display text for
        // each; both lists are newest first, with the release on top.
        for (int r = 0; r < inquiry.cards()->rowCount(); ++r)
            seen << QStringLiteral("%1 %2 %3")
                        .arg(inquiry.cards()->card(r).sequencia)
                        .arg(inquiry.cards()->card(r).operacao, inquiry.cards()->card(r).status);
        for (int r = 0; r < inquiry.cards()->rowCount(); ++r)
            seen << inquiry.cards()->index(r).data().toString();
        EXPECT_TRUE(inquiry.pnlStatus->isVisible());
        EXPECT_EQ(inquiry.pnlStatus->palette().color(QPalette::Window), green);
        seen << inquiry.txtStatus->text();
        // Where the keyboard sends it: the focused field once the window is active.
        pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &inquiry, Qt::Key_F10);
    });
    // The surrounding spaces are trimmed: the field and the expectations hold the bare number.
    inquiry.AbrirFormModoConsulta(QStringLiteral(" 0000001234 "));
    EXPECT_TRUE(inquiry.modoConsulta);
    EXPECT_EQ(seen, (QStringList{"0000001234", "3 Produção Desbloqueada Desbloqueada", "2 Produção Bloqueada Bloqueada",
                                 "1 Produção Produzida", "3 03/03/2026 11:00:00 Produção Desbloqueada",
                                 "2 02/03/2026 11:00:00 Produção Bloqueada", "1 02/03/2026 10:30:00 Produção",
                                 "Desbloqueada"}));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_P(InquiryWindowTest, detailFieldsShowTheLabelWithTheirFormats)
{
    const qint64 id = producedLabel(QStringLiteral("0000001234"), QStringLiteral("RUA A - 01"));
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    EXPECT_EQ(f.label().value("ID_LOTE_ENTRADA").toLongLong(), id);
    EXPECT_EQ(detail("DESCRICAO"), QStringLiteral("5001 - Picanha"));
    // Weights have three decimals, with "." grouping thousands and "," before the decimals.
    EXPECT_EQ(detail("PESO_LIQUIDO"), QStringLiteral("1.234,500"));
    EXPECT_EQ(detail("TARA_TOTAL"), QStringLiteral("1,250"));
    // The gross is the net plus the tare: 1234.5 + 1.25 = 1235.75, shown as "1.235,750".
    EXPECT_EQ(detail("PESO_BRUTO"), QStringLiteral("1.235,750"));
    EXPECT_EQ(detail("DATA_ETIQUETA"), QStringLiteral("02/03/2026 10:30:00"));
    EXPECT_EQ(detail("DATA_PRODUCAO"), QStringLiteral("02/03/2026 10:30:00"));
    EXPECT_EQ(detail("ALMOXARIFADO"), QStringLiteral("10 - Expedição"));
    EXPECT_EQ(detail("CAMARA"), QStringLiteral("Câmara 1"));
    EXPECT_EQ(f.lblEndereco->text(), QStringLiteral("RUA A - 01"));
    // The code is left selected, so a QLineEdit replaces it with whatever is typed next.
    EXPECT_EQ(f.edtCodBar->selectedText(), QStringLiteral("0000001234"));
    // Every text fits its box once the window is laid out.
    QApplication::processEvents();
    for (QLabel* l : f.findChildren<QLabel*>()) {
        if (l->objectName().startsWith(QLatin1String("dbt")) || l == f.txtStatus || l == f.lblEndereco) {
            EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
                << l->objectName().toStdString() << ": " << l->text().toStdString();
        }
    }
}

// The code read goes through the layout of its length; the company may print its plant code.
// Whatever the reader sends is looked up as that very number; a NUL, which no number can hold,
// is refused naming the field.
TEST_P(InquiryWindowTest, codesAreLookedUpLiterally)
{
    // Quotes, LIKE wildcards and a backslash, colons like bind names, a statement separator and
    // comment, characters beyond Latin-1 (the cow is a surrogate pair, two QChars), and tab and
    // escape controls.
    const QString numbers[] = {
        QStringLiteral("O'B \"NF\" 1'"),       QStringLiteral("10%_\\x"),       QStringLiteral(":NUMERO_CAIXA::"),
        QStringLiteral("x';DELETE FROM T;--"), QStringLiteral("🐄 ção 中文 Ωμ"), QStringLiteral("a\tb\x1b[0mc"),
    };
    for (const QString& n : numbers) {
        producedLabel(n);
        // n.size() counts UTF-16 units: the six lengths are 11, 6, 15, 19, 12 and 8, all different
        // and none 10. No layout overwrites another, and the SetUp layout stays.
        layout(int(n.size()), {{"NUMERO_CAIXA", 1, int(n.size())}}); // the whole code is the number
    }
    producedLabel(QStringLiteral("10XY\\x")); // what "10%_\x" would find as a pattern
    for (const QString& n : numbers) {
        SCOPED_TRACE(n.toStdString());
        alerts.clear();
        messages.clear();
        TF_ConsultaEtiqueta& f = show(n);
        // Only an exact match passes: for "10%_\x", a pattern search could also find the "10XY\x"
        // label of the same length seeded above.
        EXPECT_EQ(f.label().value("NUMERO_CAIXA").toString(), n);
        EXPECT_EQ(alerts, QStringList());
        EXPECT_EQ(messages, QStringList());
    }
    alerts.clear();
    // No layout is 5000 characters long, so this ends in the same not-found alert as any length
    // without a layout, and the details button stays off.
    TF_ConsultaEtiqueta& tooLong = show(QString(5000, u'9'));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Caixa não localizada !")});
    EXPECT_FALSE(tooLong.B_DetalhesEtiqueta->isEnabled());

    alerts.clear();
    messages.clear();
    // The NUL is refused through messages, not through an alert, and no label is shown.
    TF_ConsultaEtiqueta& nul = show(QStringLiteral("12") + QChar(0) + QStringLiteral("34"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("O campo \"Código de Barras\" contém um caractere nulo, que não "
                                                   "pode ser gravado nem pesquisado. Por favor verifique.")});
    EXPECT_EQ(alerts, QStringList());
    EXPECT_FALSE(nul.B_DetalhesEtiqueta->isEnabled());
}

TEST_P(InquiryWindowTest, codesResolveThroughTheLayoutOfTheirLength)
{
    struct Case
    {
        const char* name;
        int numeroPos;
        bool prints;
        const char* code;
        const char* shown; // label number on display, empty for none
        const char* alert; // alert shown, empty for none
    };
    // Layout below, worked through: "XX12345678901Y" read from position 3 for 8 gives "12345678".
    // With the plant code printed, the number also takes the 3 plant-code characters after it,
    // "12345678901", positions 3 to 13. From position 5 it would need positions 5 to 15 of a
    // 14-character code, so the code is invalid. Nine characters match no layout, and "99999999"
    // is no produced box.
    const Case cases[] = {
        {"number inside the code", 3, false, "XX12345678901Y", "12345678", ""},
        {"number runs into the printed plant code", 3, true, "XX12345678901Y", "12345678901", ""},
        {"plant code printed past the end", 5, true, "XXXX1234567890", "", "Código de barra inválido !"},
        {"length of no layout", 3, false, "123456789", "", "Caixa não localizada !"},
        {"unknown box", 3, false, "XX99999999901Y", "", "Caixa não localizada !"},
    };
    producedLabel(QStringLiteral("12345678"));
    producedLabel(QStringLiteral("12345678901"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // The layout and the flag are rewritten in every case, so no case depends on the one
        // before it; CODIGO_FABRICA sits at position 11 for 3 characters.
        layout(14, {{"NUMERO_CAIXA", c.numeroPos, 8}, {"CODIGO_FABRICA", 11, 3}});
        printsPlantCode(c.prints);
        TF_ConsultaEtiqueta& f = show(QString::fromLatin1(c.code));
        EXPECT_EQ(f.label().value("NUMERO_CAIXA").toString(), QString::fromLatin1(c.shown));
        EXPECT_EQ(alerts.join('|'), QString::fromUtf8(c.alert));
        // When nothing is found the window is emptied, so only the disabled details button is
        // checked.
        if (*c.shown)
            EXPECT_EQ(f.edtCodBar->text(), QString::fromLatin1(c.shown));
        else
            EXPECT_FALSE(f.B_DetalhesEtiqueta->isEnabled());
    }
}

// A GS1-128 box label names the plant's number in its serial (21), whatever the plant's layouts;
// a faulty scan is named and the label on display stays.
TEST_P(InquiryWindowTest, gs1ScansResolveByTheirSerial)
{
    producedLabel(QStringLiteral("0000001234"));
    layout(14, {{"NUMERO_CAIXA", 6, 10}});
    // The raw case reads "]C1", then (01) with its 14 digits, (3103) with its fixed six, then (21)
    // to the end. Fixed-length fields need no group separator, and the last field ends with the
    // scan.
    const struct
    {
        const char* name;
        QString scan;
        const char* shown;
        const char* alert;
    } cases[] = {
        {"raw with prefix", QStringLiteral("]C10107891234567895") + "3103012345" + "210000001234", "0000001234", ""},
        {"human readable", QStringLiteral("(01)07891234567895(21)0000001234"), "0000001234", ""},
        {"bad check digit", QStringLiteral("(01)07891234567896(21)0000001234"), "0000001234",
         "Código GS1-128 inválido: dígito verificador do GTIN (01) incorreto."},
        {"no serial", QStringLiteral("(01)07891234567895(10)L1"), "0000001234",
         "Código GS1-128 sem o número da etiqueta (21)."},
        {"serial of no box", QStringLiteral("(21)0000009999"), "", "Caixa não localizada !"},
    };
    // One window serves every case in turn. It starts on "0000001234". A faulty scan keeps
    // whatever label is shown, which is still that one, and only the serial of no box empties it.
    // The GTIN ending in 5 is the valid one; ending it in 6 fails the GS1 mod-10 check.
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // The scan is handed to ProcessarLeitura through DadosEntrada, without typing.
        f.DadosEntrada = c.scan;
        f.ProcessarLeitura();
        EXPECT_EQ(alerts.join('|'), QString::fromUtf8(c.alert));
        EXPECT_EQ(f.label().value("NUMERO_CAIXA").toString(), QString::fromLatin1(c.shown));
    }
}

// A hand scanner set up as a keyboard types the code key by key, the group separator as Ctrl+]
// carrying "\x1d": the code field keeps it (shown as "¦") and the serial names the label, with
// the symbology prefix or without it, raw or human-readable; a plant number that merely begins
// like an identifier is looked up through the plant's layouts as before.
TEST_P(InquiryWindowTest, gs1ScansTypedByAScannerKeepTheirSeparators)
{
    producedLabel(QStringLiteral("0000001234"));
    producedLabel(QStringLiteral("0000005678"));
    producedLabel(QStringLiteral("2100012345"));
    // A scan as written here: spaces between the fields for the eye, "|" for the group separator.
    auto keys = [](const char* written, QChar separator) {
        // One written scan gives both what is typed (separator 0x1D) and what the field must show
        // (0x00A6).
        return QString::fromLatin1(written).remove(u' ').replace(u'|', separator);
    };
    const struct
    {
        const char* name;
        const char* scan;
        const char* found;
    } cases[] = {
        {"raw with the prefix", "]C1 01 07891234567895 21 0000001234 | 3103 012345 11 261210", "0000001234"},
        {"raw without the prefix", "01 07891234567895 21 0000001234 | 3103 012345", "0000001234"},
        {"raw without the prefix, the serial last", "01 07891234567895 3103 012345 21 0000001234", "0000001234"},
        {"human readable", "(01)07891234567895(21)0000001234", "0000001234"},
        {"a plant number that begins like a serial", "2100012345", "2100012345"},
    };
    // In the raw scans a group separator follows the serial because (21) has variable length;
    // where the serial is last, the end of the scan ends it. The last case has no prefix and is
    // ten characters long, so the SetUp layout reads it as a plant number.
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000005678"));
    // Query mode shows the code read-only; the field is opened to the scanner here, as a window
    // that reads codes would have it.
    f.edtCodBar->setEnabled(true);
    f.edtCodBar->setReadOnly(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from "0000005678", which none of the scans names, so a label found by a
        // scan is always a change the test can see.
        f.DadosEntrada = QStringLiteral("0000005678");
        f.ProcessarLeitura();
        ASSERT_EQ(f.label().value("NUMERO_CAIXA").toString(), QStringLiteral("0000005678"));
        alerts.clear();
        f.edtCodBar->clear();
        typeScan(f.edtCodBar, keys(c.scan, QChar(0x1D)));
        EXPECT_EQ(f.edtCodBar->text(), keys(c.scan, QChar(0x00A6))); // "¦" where the separator is
        // Here the lookup is triggered by focus leaving the field through Tab, not by a direct
        // call.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);       // the scanner's Tab after the code
        QApplication::sendEvent(f.edtCodBar, &out);
        EXPECT_EQ(alerts, QStringList());
        EXPECT_EQ(f.label().value("NUMERO_CAIXA").toString(), QString::fromLatin1(c.found));
    }
}

// What a scanner sends for a GS1-128 symbol that libzint drew: a real decoder's reading, its
// symbology identifier first and the group separators kept.
QString scanOf(const QString& bracketed)
{
    // Grayscale8 is one byte per pixel, matching ZXing's Lum format; the margin around the drawing
    // rectangle leaves a white quiet zone.
    QImage image(1400, 300, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // The painter lives in its own scope, so drawing is finished before the image is read. A
        // failure returns a marker text that the caller's prefix assertion prints.
        if (!BarcodePainter::paint(p, QRectF(50, 30, 1300, 240), BarcodePainter::Symbology::Gs1_128, bracketed))
            return QStringLiteral("<not encoded>");
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    // bytesPerLine is passed as the row stride because QImage pads each scan line to a multiple of
    // 4 bytes.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    // The symbology identifier, "]C1" for GS1-128, goes before the text, as a scanner sends it.
    return r.isValid() ? QString::fromStdString(r.symbologyIdentifier() + r.text()) : QStringLiteral("<not decoded>");
}

TEST_P(InquiryWindowTest, gs1SymbolsDrawnAndDecodedResolveToTheirLabel)
{
    producedLabel(QStringLiteral("0000001234"));
    producedLabel(QStringLiteral("L-77"));
    const struct
    {
        const char* data;
        const char* shown;
    } cases[] = {
        {"[01]07891234567895[21]0000001234", "0000001234"},
        {"[01]07891234567895[10]LOTE9[21]L-77[3103]012345", "L-77"}, // variable fields in the middle
        {"[00]007898000000000013[21]0000001234", "0000001234"},
    };
    // The second symbol puts (21) between variable-length fields, so the decoder's group separator
    // must end the serial; the third names a (00) SSCC instead of a GTIN.
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const QString scan = scanOf(QString::fromLatin1(c.data));
        ASSERT_TRUE(scan.startsWith(QLatin1String("]C1"))) << scan.toStdString();
        alerts.clear();
        f.DadosEntrada = scan;
        f.ProcessarLeitura();
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
        EXPECT_EQ(f.label().value("NUMERO_CAIXA").toString(), QString::fromLatin1(c.shown));
    }
}

// A card's whole text, as the card shows it, is what a screen reader reads and what its tooltip
// shows; the one-line heading stays the display text.
TEST_P(InquiryWindowTest, eachCardsTextIsItsAccessibleTextAndTooltip)
{
    const qint64 id = producedLabel(QStringLiteral("0000001234"));
    blockedAndReleased(id);
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    const HistoryCardModel& m = *f.cards();
    // Three cards: production, block and release.
    ASSERT_EQ(m.rowCount(), 3);
    QStringList texts, headings;
    for (int r = 0; r < m.rowCount(); ++r) {
        texts << m.index(r).data(Qt::AccessibleTextRole).toString();
        headings << m.index(r).data(Qt::DisplayRole).toString();
        // The tooltip and the accessible text are the same whole text, and both equal
        // card(r).text().
        EXPECT_EQ(m.index(r).data(Qt::ToolTipRole).toString(), texts.last());
        EXPECT_EQ(texts.last(), m.card(r).text());
    }
    // What a screen reader is told of each card.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.ctrlgrdOperacao);
    // The list must answer as a table, so that each card is read as cell r of column 0.
    ASSERT_TRUE(list && list->tableInterface());
    for (int r = 0; r < m.rowCount(); ++r) {
        QAccessibleInterface* cell = list->tableInterface()->cellAt(r, 0);
        ASSERT_TRUE(cell) << r;
        EXPECT_EQ(cell->text(QAccessible::Name), texts[r]);
    }
    EXPECT_EQ(headings, (QStringList{"3 03/03/2026 11:00:00 Produção Desbloqueada",
                                     "2 02/03/2026 11:00:00 Produção Bloqueada", "1 02/03/2026 10:30:00 Produção"}));
    EXPECT_EQ(texts[0], QStringLiteral("3 03/03/2026 11:00:00 Produção Desbloqueada\n"
                                       "Usuário: QUALIDADE\n"
                                       "Setor Responsável: 1 - Garantia da Qualidade\n"
                                       "Motivo Desbloqueio: 2 - Liberado após reanálise"));
    EXPECT_EQ(texts[1], QStringLiteral("2 02/03/2026 11:00:00 Produção Bloqueada\n"
                                       "Usuário: QUALIDADE\n"
                                       "Setor Responsável: 1 - Garantia da Qualidade\n"
                                       "Motivo Bloqueio: 1 - Temperatura fora do padrão"));
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("1 02/03/2026 10:30:00 Produção\nO.P.: 300")))
        << texts[2].toStdString();
    // The lines in the order the card shows them: LINHA_1 and LINHA_4 on the first row, then 2, 3, 5, 6.
    HistoryCard card;
    card.sequencia = 9;
    card.data = QStringLiteral("01/01/2026");
    card.operacao = QStringLiteral("Op");
    card.linhas = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4"), QString(),
                   QStringLiteral("L6")};
    EXPECT_EQ(card.text(), QStringLiteral("9 01/01/2026 Op\nL1\nL4\nL2\nL3\nL6"));
}

// Ctrl+C copies the current card's text; Ctrl+A then Ctrl+C every card, newest first; the
// context menu's "Copiar" copies what is selected.
TEST_P(InquiryWindowTest, cardsAreCopiedByKeysAndByTheContextMenu)
{
    const qint64 id = producedLabel(QStringLiteral("0000001234"));
    blockedAndReleased(id);
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    const HistoryCardModel& m = *f.cards();
    ASSERT_EQ(m.rowCount(), 3);
    QStringList texts;
    for (int r = 0; r < m.rowCount(); ++r)
        texts << m.index(r).data(Qt::AccessibleTextRole).toString();
    QListView* view = f.ctrlgrdOperacao;
    QClipboard* clipboard = QApplication::clipboard();

    // The newest card is current when the window opens, so the first Ctrl+C copies it; Down moves
    // to the block card.
    clipboard->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), texts[0]);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), texts[1]);
    EXPECT_EQ(f.txtStatus->text(), QStringLiteral("Bloqueada")); // the status follows the current card
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // Select-all copies every card's text, newest first, with a blank line between cards.
    EXPECT_EQ(clipboard->text(), texts.join(QStringLiteral("\n\n")));

    // A click picks the oldest card; the context menu copies it.
    view->scrollTo(m.index(2));
    // scrollTo first, so the oldest card's rectangle is on screen where the click lands.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m.index(2)).center());
    ASSERT_EQ(view->currentIndex().row(), 2);
    clipboard->clear();
    QStringList offered;
    // The context menu runs its own loop and blocks sendEvent. This timer finds the open popup,
    // stops itself, records the actions offered, triggers Copiar and closes the menu.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        answer.stop();
        QAction* copiar = nullptr;
        for (QAction* a : menu->actions()) {
            offered << a->text();
            if (a->text() == QLatin1String("Copiar"))
                copiar = a;
        }
        if (copiar)
            copiar->trigger();
        menu->close();
    });
    answer.start();
    const QPoint at = view->visualRect(m.index(2)).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    EXPECT_EQ(offered, (QStringList{"Copiar", "Selecionar Tudo"}));
    EXPECT_EQ(clipboard->text(), texts[2]);
}

TEST_P(InquiryWindowTest, anInvalidCodeKeepsTheLabelAndAMissingBoxEmptiesTheWindow)
{
    producedLabel(QStringLiteral("0000001234"), QStringLiteral("RUA A - 01"));
    layout(14, {{"NUMERO_CAIXA", 6, 10}});
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    ASSERT_EQ(cards(), QStringList{"1 Produção"});

    // The layout needs positions 6 to 15, but the code has only 14 characters, so it is invalid;
    // the label on display stays.
    f.DadosEntrada = QStringLiteral("XXXXXXXXXX1234"); // the layout wants 10 digits from the 6th
    f.ProcessarLeitura();
    EXPECT_EQ(alerts, QStringList{"Código de barra inválido !"});
    EXPECT_EQ(f.label().value("NUMERO_CAIXA").toString(), QStringLiteral("0000001234"));
    EXPECT_EQ(cards(), QStringList{"1 Produção"});
    EXPECT_TRUE(f.B_DetalhesEtiqueta->isEnabled());

    // A ten-character number that the SetUp layout reads but that names no box empties every part
    // of the window.
    f.DadosEntrada = QStringLiteral("0000009999");
    f.ProcessarLeitura();
    EXPECT_EQ(alerts.last(), QStringLiteral("Caixa não localizada !"));
    EXPECT_TRUE(f.edtCodBar->text().isEmpty());
    EXPECT_TRUE(f.label().isEmpty());
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_FALSE(f.pnlStatus->isVisible());
    EXPECT_FALSE(f.B_DetalhesEtiqueta->isEnabled());
    EXPECT_TRUE(f.lblEndereco->text().isEmpty());
}

TEST_P(InquiryWindowTest, aMissingBoxDoesNotStackASecondAlert)
{
    // The first show already raises the not-found alert once.
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000009999"));
    ASSERT_EQ(alerts, QStringList{"Caixa não localizada !"});
    alerts.clear();
    int shownDuring = -1;
    whileAlert = [&] {
        f.DadosEntrada = QStringLiteral("0000008888");
        f.ProcessarLeitura(); // finds nothing while the first alert is still open
        shownDuring = int(alerts.size());
    };
    f.DadosEntrada = QStringLiteral("0000009999");
    f.ProcessarLeitura();
    // The nested lookup added no alert during the first one, and after it the total is still one.
    EXPECT_EQ(shownDuring, 1);
    EXPECT_EQ(alerts, QStringList{"Caixa não localizada !"});
}

TEST_P(InquiryWindowTest, f9LooksTheFieldUpAsALabelNumberAndF10Leaves)
{
    producedLabel(QStringLiteral("0000001234"));
    producedLabel(QStringLiteral("ABC")); // no layout has length 3: only F9 finds it
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    f.edtCodBar->setText(QStringLiteral(" ABC "));
    // F9 trims the field and looks it up as the label number itself, without any layout; the key
    // goes to the focused widget.
    pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F9);
    EXPECT_EQ(f.label().value("NUMERO_CAIXA").toString(), QStringLiteral("ABC"));
    EXPECT_TRUE(alerts.isEmpty());
    pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F10);
    EXPECT_FALSE(f.isVisible());
}

TEST_P(InquiryWindowTest, statusPanelColourFollowsTheLatestOperation)
{
    struct Case
    {
        const char* name;
        int bloqueado; // -1: no block history
        QColor colour;
        const char* status;
    };
    const Case cases[] = {
        {"produced", -1, green, "Produzida"}, {"blocked", 1, red, "Bloqueada"}, {"released", 0, green, "Desbloqueada"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbers "0000000001" to "0000000003": ten characters, read whole by the SetUp layout.
        const QString numero = QStringLiteral("00000000%1").arg(++n, 2, 10, QLatin1Char('0'));
        const qint64 id = producedLabel(numero);
        if (c.bloqueado >= 0) {
            LabelPlant::Block b;
            b.labels = {id};
            b.at = QDateTime(QDate(2026, 3, 2), QTime(11, 0)); // after the production at 10:30
            b.released = c.bloqueado == 0;
            plant->block(b);
        }
        TF_ConsultaEtiqueta& f = show(numero);
        EXPECT_EQ(statusColour(), c.colour);
        EXPECT_EQ(f.txtStatus->text(), QString::fromLatin1(c.status));
    }
    // Requisitioned: COR 2 paints the panel grey.
    const qint64 id = producedLabel(QStringLiteral("0000000099"));
    plant->exec("INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO (ID_REQUISICAO_PRODUTO, CODIGO_EMPRESA, DATA_MOVIMENTACAO)"
                " VALUES (1, 1, :D)",
                {{"D", QDateTime(QDate(2026, 3, 9), QTime(8, 0))}});
    plant->exec("INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO_ITEM (ID_REQUISICAO_PRODUTO_ITEM, ID_REQUISICAO_PRODUTO,"
                " ID_LOTE_ENTRADA, USUARIO) VALUES (1, 1, :L, 'ALMOX')",
                {{"L", id}});
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000000099"));
    EXPECT_EQ(statusColour(), grey);
    EXPECT_EQ(f.txtStatus->text(), QStringLiteral("Requisitada"));
    // The status text follows the card the user picks; the colour stays the latest operation's.
    f.ctrlgrdOperacao->setCurrentIndex(f.cards()->index(1));
    EXPECT_EQ(f.txtStatus->text(), QStringLiteral("Produzida"));
    EXPECT_EQ(statusColour(), grey);
}

TEST_P(InquiryWindowTest, theAddressReactsOnlyWhenItHasACaption)
{
    producedLabel(QStringLiteral("0000001234"), QStringLiteral("RUA A - 01"));
    producedLabel(QStringLiteral("0000001235"));
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    // Hovering a label with an address sets a pointing-hand override cursor and a bold font.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(f.lblEndereco, &enter);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(f.lblEndereco->font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.lblEndereco, &leave);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(f.lblEndereco->font().bold());
    // Leaving restores the cursor and the weight; the underline is kept.
    EXPECT_TRUE(f.lblEndereco->font().underline());

    // No addressing history: the alert, no window.
    QTest::mouseClick(f.lblEndereco, Qt::LeftButton);
    EXPECT_EQ(alerts, QStringList{"Etiqueta sem Histórico de Endereçamento!"});

    // A label without an address: its caption is empty, hovering sets no cursor, and a click does
    // nothing.
    TF_ConsultaEtiqueta& empty = show(QStringLiteral("0000001235"));
    EXPECT_TRUE(empty.lblEndereco->text().isEmpty());
    QApplication::sendEvent(empty.lblEndereco, &enter);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    alerts.clear();
    QTest::mouseClick(empty.lblEndereco, Qt::LeftButton);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_P(InquiryWindowTest, theAddressOpensItsHistory)
{
    const qint64 id = producedLabel(QStringLiteral("0000001234"), QStringLiteral("RUA A - 01"));
    // One addressing record for the label, so the click opens the addressing history window
    // instead of the alert.
    plant->exec("INSERT INTO QUARN_PCP.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA,"
                " ID_ENDERECO_ALMOXARIFADO, DATA, USUARIO) VALUES (1, :L, 1, :L, :D, 'CAMARISTA')",
                {{"L", id}, {"D", QDateTime(QDate(2026, 3, 2), QTime(12, 0))}});
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    bool opened = false;
    // The addressing window is closed from inside its modal loop, so the click returns.
    whenModalShown([&](QWidget* modal) {
        opened = qobject_cast<TF_ConsultaEtiquetaEnderecamento*>(modal) != nullptr;
        modal->close();
    });
    QTest::mouseClick(f.lblEndereco, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_P(InquiryWindowTest, detailsOfALabelWithoutTraceabilityWarn)
{
    producedLabel(QStringLiteral("0000001234"));
    TF_ConsultaEtiqueta& f = show(QStringLiteral("0000001234"));
    // The label has no traceability, so the warning goes to messages.
    f.B_DetalhesEtiqueta->click();
    EXPECT_EQ(messages, QStringList{"Etiqueta informada não possui detalhes!"});
}

// The toolbar button and a double click on the labels grid open the inquiry on the current row.
TEST_P(InquiryWindowTest, theWorkbenchOpensTheInquiryForTheCurrentLabel)
{
    producedLabel(QStringLiteral("0000001234"));
    producedLabel(QStringLiteral("0000001235"));
    // searchWarehouse10 fills the labels grid, and both seeded labels must be on it.
    searchWarehouse10();
    auto* grid = w<ui::DataGrid>("cxGridLoteEntrada");
    ASSERT_EQ(grid->model()->shownRowCount(), 2);
    auto* consulta = w<QToolButton>("B_ConsultaEtiqueta");
    ASSERT_TRUE(consulta->isEnabled());

    QStringList opened;
    auto record = [&](QWidget* modal) {
        if (auto* inquiry = qobject_cast<TF_ConsultaEtiqueta*>(modal))
            opened << inquiry->label().value("NUMERO_CAIXA").toString();
        modal->close();
    };
    // Row 1 is made current and its number kept, to compare with what the toolbar button opens.
    grid->setCurrentListRow(1);
    const QString second = grid->currentValue(QStringLiteral("NUMERO_CAIXA")).toString();
    // whenModalShown is armed before each action; record notes the number the inquiry opened on
    // and closes it, so the action returns.
    whenModalShown(record);
    QTest::mouseClick(consulta, Qt::LeftButton);
    // A person's double click: a click that makes the row current, then the double click.
    QTableView* view = grid->view();
    // The centre of column 1 in the first row serves for both the click and the double click.
    const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    const QString first = grid->currentValue(QStringLiteral("NUMERO_CAIXA")).toString();
    whenModalShown(record);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(opened, (QStringList{second, first}));
    EXPECT_TRUE(alerts.isEmpty());
}

// Each TEST_P runs once per entry of kBackends; HistoryCardDate is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, InquiryWindowTest, testing::ValuesIn(kBackends));

} // namespace
