/*
 * GUI tests of the label search window, each run once per backend in kBackends. Every test builds
 * its own labels, blocks, receptions or pallets through the plant fixture, opens the form, and
 * drives its widgets by object name with type, click, choose and tick. It then reads grid columns
 * and the collected messages. The label numbers these tests compare are "E" followed by the
 * label's id, as the plant hands them out, unless a test sets its own number. Most tests end by
 * requiring that no message was raised, so an unexpected warning fails them even when the grid is
 * right.
 */
#include "LabelBuilderFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <HoldTag.h>
#include <MaskedDateEdit.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <RadioGroup.h>

namespace {

using Label = LabelPlant::Label;

// Fixture for this file: the shared workbench test plus one lookup used to check that the form's
// buttons follow the search result.
class LabelSearch : public WorkbenchTest
{
protected:
    // Finds the widget by object name and reports whether it is enabled; the name must exist in
    // the form, since the result is used without a check.
    bool enabled(const char* button) { return w<QWidget>(button)->isEnabled(); }
};

TEST_P(LabelSearch, eachSituationTextComesFromTheLabelBuiltForIt)
{
    // status is the exact STATUS text expected, label is what the plant builds, and weighed adds a
    // weighing after the label is built.
    struct Case
    {
        const char* status;
        Label label;
        bool weighed = false;
    };
    // All builder defaults, which the form must show as "Produzida".
    Label produced;
    Label received;
    received.itemRecepcao = true;
    Label shipped;
    shipped.expedido = 1;
    shipped.itemPedido = true;
    Label sold = shipped;
    sold.liberadoSaida = 1;
    // Same flags as cancelled; only the weighing below turns "Cancelada" into "Consumida
    // Produção", so the two cases pin the weighing as the deciding input.
    Label consumed;
    consumed.cancelado = 1;
    Label cancelled;
    cancelled.cancelado = 1;
    Label requisitioned;
    requisitioned.expedido = 1;
    requisitioned.itemRecepcao = true;
    Label blocked;
    blocked.bloqueado = 1;
    // A NULL rather than 0 in the blocked column, to prove NULL counts as unblocked.
    Label nullFlag;
    nullFlag.bloqueado = QVariant();
    Label noText;
    noText.expedido = 1;
    const Case cases[] = {
        {"Produzida", produced},
        {"Recepcionada", received},
        {"Expedida", shipped},
        {"Vendida", sold},
        {"Consumida Produção", consumed, true},
        {"Cancelada", cancelled},
        {"Requisitada", requisitioned},
        {"Bloqueada", blocked},
        {"Produzida", nullFlag}, // a NULL blocked flag reads as unblocked
        {"", noText},            // shipped without order or reception item: no rule applies
    };
    // Keyed by box number, so the check below does not depend on the grid's row order.
    QMap<QString, QString> expected;
    for (const Case& c : cases) {
        const qint64 id = plant->label(c.label);
        // Weighing is recorded only after the label exists, because it needs the id.
        if (c.weighed)
            plant->weighing(id);
        expected.insert(QStringLiteral("E%1").arg(id), QString::fromUtf8(c.status));
    }
    // A label with no flags that is only returned must read "Devolvida".
    const qint64 returned = plant->label();
    plant->returned(returned);
    expected.insert(QStringLiteral("E%1").arg(returned), QStringLiteral("Devolvida"));
    // Received and then returned: reception wins, so the text stays "Recepcionada" rather than
    // "Devolvida".
    Label receivedAndReturned = received;
    const qint64 both = plant->label(receivedAndReturned);
    plant->returned(both);
    expected.insert(QStringLiteral("E%1").arg(both), QStringLiteral("Recepcionada"));

    form();
    choose("RdG_Situacao", 2);          // "Todos"
    choose("RdG_SituacaoEtiquetas", 1); // "Todas"
    // Fills company 1 and warehouse 10 and searches.
    searchWarehouse10();
    const QStringList numbers = column("NUMERO_CAIXA"), statuses = column("STATUS");
    // Equal sizes mean no label went missing and none was listed twice; the messages are printed
    // if they differ.
    ASSERT_EQ(numbers.size(), expected.size()) << messages.join(u'|').toStdString();
    // Each row is looked up by its own box number, so rows may come in any order.
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(statuses[i], expected.value(numbers[i])) << numbers[i].toStdString();
    // Block columns stay empty on unblocked rows; SIF and market fall back as they should.
    const QStringList markets = column("MERCADO_DESTINO");
    // All rows fall back to the same market, "MI", none being set by the builder.
    EXPECT_EQ(QSet<QString>(markets.begin(), markets.end()), QSet<QString>{QStringLiteral("MI")});
    // SIF falls back to "4321" on the first row.
    EXPECT_EQ(column("SIF").first(), QStringLiteral("4321"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// Company is checked before warehouse, and neither failing search may open the grid.
TEST_P(LabelSearch, companyAndWarehouseAreCompulsory)
{
    plant->label();
    form();
    // First click with both empty: only the company warning is raised.
    click("B_Localizar");
    type("edtEmpresa", QStringLiteral("1"));
    // With company filled, the same click now raises the warehouse warning.
    click("B_Localizar");
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Atenção! Informe o campo Empresa!"),
                                     QStringLiteral("Atenção! Informe o campo Almoxarifado!")}));
    EXPECT_FALSE(form().labelGrid()->model()->isOpen());
}

TEST_P(LabelSearch, situationAndActiveLabelsNarrowTheList)
{
    // Four labels in warehouse 10 with distinct states, and one in warehouse 11 that no case may
    // list.
    const qint64 free = plant->label();
    Label b;
    b.bloqueado = 1;
    const qint64 blocked = plant->label(b);
    Label s;
    s.expedido = 1;
    s.itemPedido = true;
    const qint64 shipped = plant->label(s);
    const qint64 deboned = plant->label();
    plant->weighing(deboned);
    Label other;
    other.almoxarifado = 11;
    plant->label(other);
    // Builds the expected box numbers sorted, matching the sorted grid column, so order is
    // ignored.
    auto ids = [](std::initializer_list<qint64> l) {
        QStringList out;
        for (qint64 id : l)
            out << QStringLiteral("E%1").arg(id);
        std::sort(out.begin(), out.end());
        return out;
    };
    // situacao and etiquetas are radio indexes; bloquear and desbloquear are the enabled states
    // expected for those two buttons.
    struct Case
    {
        int situacao, etiquetas;
        QStringList expected;
        bool bloquear, desbloquear;
    } cases[] = {
        {0, 0, ids({free}), true, false},
        {1, 0, ids({blocked}), false, true},
        {2, 0, ids({free, blocked}), true, true},
        {0, 1, ids({free, shipped, deboned}), true, false},
        {2, 1, ids({free, blocked, shipped, deboned}), true, true},
    };
    // The radio clicks below search by themselves, so company and warehouse are typed once before
    // the loop.
    form();
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("10"));
    for (const Case& c : cases) {
        choose("RdG_Situacao", c.situacao); // each click searches again
        // Etiquetas index 1 widens the list to shipped and the weighed label, never to warehouse
        // 11.
        choose("RdG_SituacaoEtiquetas", c.etiquetas);
        QStringList got = column("NUMERO_CAIXA");
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.situacao << "/" << c.etiquetas;
        EXPECT_EQ(enabled("B_Bloquear"), c.bloquear) << c.situacao << "/" << c.etiquetas;
        EXPECT_EQ(enabled("B_Desbloquear"), c.desbloquear) << c.situacao << "/" << c.etiquetas;
        // Label lookup stays enabled whatever the filter, as the list is never empty here.
        EXPECT_TRUE(enabled("B_ConsultaEtiqueta"));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_P(LabelSearch, blockDateIncludesTheWholeLastDay)
{
    // Four labels blocked at the edges of 1 March to test that the end date covers its whole day.
    const qint64 morning = plant->label(), lastSecond = plant->label(), nextDay = plant->label(),
                 released = plant->label();
    plant->block({morning}, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // The last second of the day must still fall inside a range that ends on 1 March.
    plant->block({lastSecond}, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    // Midnight of the next day must fall outside it.
    plant->block({nextDay}, QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    plant->block({released}, QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    // Blocked within range but then set back to BLOQUEADO = 0: not listed, even with situation set
    // to all.
    plant->exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :L", {{"L", released}});
    form();
    choose("RdG_Situacao", 2);
    tick("ckbDataBloqueio");
    w<MaskedDateEdit>("edtDataBloqueioIni")->setDate(QDate(2026, 3, 1));
    w<MaskedDateEdit>("edtDataBloqueioFim")->setDate(QDate(2026, 3, 1));
    searchWarehouse10();
    QStringList got = column("NUMERO_CAIXA");
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (QStringList{QStringLiteral("E%1").arg(morning), QStringLiteral("E%1").arg(lastSecond)}));
    // Both listed rows carry the block's document "DOC-1".
    EXPECT_EQ(column("NUMERO_DOCUMENTO"), (QStringList{QStringLiteral("DOC-1"), QStringLiteral("DOC-1")}));
    // With blocked rows listed, the block details button is enabled.
    EXPECT_TRUE(enabled("Spb_DetalhesBloqueio"));
}

TEST_P(LabelSearch, dateRangesAreCheckedBeforeAnyQuery)
{
    plant->label();
    // box is the checkbox to tick; base plus "Ini" or "Fim" names the two date edits; a default
    // QDate leaves an edit blank; warning is the only message expected.
    struct Case
    {
        const char* box;
        const char* base;
        QDate from, to;
        const char* warning;
        const char* focus;
    } cases[] = {
        {"ckbDataBloqueio",
         "edtDataBloqueio",
         {},
         {2026, 3, 1},
         "ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.",
         "edtDataBloqueioIni"},
        {"ckbDataBloqueio",
         "edtDataBloqueio",
         {2026, 3, 1},
         {},
         "ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.",
         "edtDataBloqueioFim"},
        {"ckbDataProducao",
         "edtDataProducao",
         {2026, 3, 5},
         {2026, 3, 1},
         "ATENÇÃO! A Data Produção Final deverá ser maior ou igual a Data Produção Inicial. Por favor verifique.",
         "edtDataProducaoFim"},
        {"ckbDataAbate",
         "edtDataAbate",
         {},
         {},
         "ATENÇÃO! É necessário informar a Data Abate Inicial. Por favor verifique.",
         "edtDataAbateIni"},
    };
    for (const Case& c : cases) {
        click("B_LimparFiltro"); // keeps the company, empties the warehouse
        // Company and warehouse are retyped so that only the date check can fail.
        type("edtEmpresa", QStringLiteral("1"));
        type("edtAlmoxarifado", QStringLiteral("10"));
        tick(c.box);
        w<MaskedDateEdit>((QByteArray(c.base) + "Ini").constData())->setDate(c.from);
        w<MaskedDateEdit>((QByteArray(c.base) + "Fim").constData())->setDate(c.to);
        // Cleared just before the search, so only its own warnings are compared.
        messages.clear();
        click("B_Localizar");
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.warning)});
        // A failed date check must leave the grid unopened.
        EXPECT_FALSE(form().labelGrid()->model()->isOpen()) << c.warning;
    }
}

TEST_P(LabelSearch, productionAndSlaughterRangesAndTheLineSwitch)
{
    // Early has production 27 February and slaughter 25 February; late has production 3 March and
    // no production line.
    Label early;
    early.producao = QDate(2026, 2, 27);
    early.abate = QDateTime(QDate(2026, 2, 25), QTime(0, 0));
    const qint64 e = plant->label(early);
    Label late;
    late.producao = QDate(2026, 3, 3);
    late.linha = QVariant();
    const qint64 l = plant->label(late);
    form();
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("10"));

    tick("ckbDataProducao");
    w<MaskedDateEdit>("edtDataProducaoIni")->setDate(QDate(2026, 3, 3));
    w<MaskedDateEdit>("edtDataProducaoFim")->setDate(QDate(2026, 3, 3));
    click("B_Localizar");
    // Only late falls on 3 March.
    EXPECT_EQ(column("NUMERO_CAIXA"), QStringList{QStringLiteral("E%1").arg(l)});
    // A label with no line shows the fixed text "SEM LINHA DE PRODUÇÃO".
    EXPECT_EQ(column("DS_LINHA_PRODUCAO"), QStringList{QStringLiteral("SEM LINHA DE PRODUÇÃO")});
    // Unticked so the next range is tested alone.
    tick("ckbDataProducao", false);

    tick("ckbDataAbate");
    EXPECT_TRUE(w<MaskedDateEdit>("edtDataAbateIni")->isBlank()); // the slaughter range starts blank
    w<MaskedDateEdit>("edtDataAbateIni")->setDate(QDate(2026, 2, 25));
    w<MaskedDateEdit>("edtDataAbateFim")->setDate(QDate(2026, 2, 25));
    click("B_Localizar");
    // Only early was slaughtered on 25 February.
    EXPECT_EQ(column("NUMERO_CAIXA"), QStringList{QStringLiteral("E%1").arg(e)});
    tick("ckbDataAbate", false);

    // Only labels without a line, whatever the line field held.
    type("edtLinhaProd", QStringLiteral("7"));
    tick("ckbxListarSomenteProdSemLinha");
    // The switch disables the line field and shows "<Todas>", yet the 7 typed earlier stays in it.
    EXPECT_FALSE(w<QWidget>("edtLinhaProd")->isEnabled());
    EXPECT_EQ(text("lblLinhaProd"), QStringLiteral("<Todas>"));
    click("B_Localizar");
    EXPECT_EQ(column("NUMERO_CAIXA"), QStringList{QStringLiteral("E%1").arg(l)});
    tick("ckbxListarSomenteProdSemLinha", false);
    type("edtLinhaProd", QStringLiteral("7"));
    click("B_Localizar");
    EXPECT_EQ(column("NUMERO_CAIXA"), QStringList{QStringLiteral("E%1").arg(e)});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_P(LabelSearch, returnSwitchLeavesOwnReturnBlocksToTheReturnsTab)
{
    const qint64 plain = plant->label();
    const qint64 ret = plant->label();
    // The returned call's result ties the block below to the return, making it that return's own
    // block.
    const qint64 bo = plant->returned(ret);
    plant->block({ret}, QDateTime(QDate(2026, 3, 5), QTime(9, 0)), QStringLiteral("DEV-1"), bo);
    struct Case
    {
        // value is stored as the return switch; expected is the sorted list; returnsTab says
        // whether tab 2 is visible.
        QVariant value;
        QStringList expected;
        bool returnsTab;
    } cases[] = {
        {0, {QStringLiteral("E%1").arg(plain), QStringLiteral("E%1").arg(ret)}, false},
        {1, {QStringLiteral("E%1").arg(plain)}, true},
        {2, {}, false}, // neither branch of the switch holds
    };
    for (const Case& c : cases) {
        // Set before the window is built, and a new window is made per case, so each one reads the
        // current value.
        plant->setReturnSwitch(c.value);
        plant->exec("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
        TF_BloqueioProducao window;
        window.show();
        EXPECT_EQ(window.V_AtivaBloqueioDevolucao, c.value.toInt());
        EXPECT_EQ(window.PgC_ControleQualidade->isTabVisible(2), c.returnsTab);
        // This window is driven directly rather than through the fixture's form, so its widgets
        // are reached by member or by name.
        window.findChild<RadioGroup*>(QStringLiteral("RdG_Situacao"))->setItemIndex(2);
        window.edtEmpresa->setText(QStringLiteral("1"));
        window.findChild<TNumEdit*>(QStringLiteral("edtAlmoxarifado"))->setText(QStringLiteral("10"));
        window.B_Localizar->click();
        QStringList got;
        ui::GridModel* m = window.labelGrid()->model();
        // Only rows the grid shows are gathered.
        m->forEachShown([&](int r) { got << m->value(r, QStringLiteral("NUMERO_CAIXA")).toString(); });
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.value.toInt();
    }
}

TEST_P(LabelSearch, originFiltersMustBelongToTheReception)
{
    // Two receptions, each with one traced item carrying its own document, lot and SIF.
    const qint64 r1 = plant->reception(501), r2 = plant->reception(502);
    const qint64 item1 = plant->tracedItem(r1, QStringLiteral("NF-77"), QStringLiteral("L-9"), QStringLiteral("555"));
    const qint64 item2 = plant->tracedItem(r2, QStringLiteral("NF-88"), QStringLiteral("L-8"), QStringLiteral("666"));
    Label traced;
    traced.recepcaoOrigem = r1;
    traced.rastreioOrigem = item1;
    // Only this label is traced to reception 501; the untraced one after it must never be listed.
    const qint64 t = plant->label(traced);
    plant->label();
    struct Case
    {
        const char* field;
        QString value;
        // Each of the four origin fields is tried once with reception 502's value, which must warn
        // naming 501, and once with 501's own value, which must list the traced label.
        QString warning; // empty: the search runs and lists the traced label
    } cases[] = {
        {"edtRastreioOrigem", QString::number(item2),
         QStringLiteral("Atenção! O Rastreio Origem \"%1\" não pertence a Ordem de Recebimento \"501\"!").arg(item2)},
        {"edtDocumento", QStringLiteral("NF-88"),
         QStringLiteral("Atenção! O Documento Origem \"NF-88\" não pertence a Ordem de Recebimento \"501\"!")},
        {"edtLoteOrigem", QStringLiteral("L-8"),
         QStringLiteral("Atenção! O Lote Origem \"L-8\" não pertence a Ordem de Recebimento \"501\"!")},
        {"edtSIFOrigem", QStringLiteral("666"),
         QStringLiteral("Atenção! O SIF Origem \"666\" não pertence a Ordem de Recebimento \"501\"!")},
        {"edtRastreioOrigem", QString::number(item1), {}},
        {"edtDocumento", QStringLiteral("NF-77"), {}},
        {"edtLoteOrigem", QStringLiteral("L-9"), {}},
        {"edtSIFOrigem", QStringLiteral("555"), {}},
    };
    form();
    clickLabel("lblMostrarRastreioOrigem");
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("10"));
    for (const Case& c : cases) {
        // All origin fields are cleared so each case fills exactly one beside the reception.
        for (const char* f :
             {"edtOrdemRecebimento", "edtRastreioOrigem", "edtDocumento", "edtLoteOrigem", "edtSIFOrigem"})
            w<QLineEdit>(f)->clear();
        type("edtOrdemRecebimento", QStringLiteral("501"));
        type(c.field, c.value);
        messages.clear();
        click("B_Localizar");
        // No warning expected: the search runs and lists only the traced label.
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << c.field << messages.join(u'|').toStdString();
            EXPECT_EQ(column("NUMERO_CAIXA"), QStringList{QStringLiteral("E%1").arg(t)}) << c.field;
        } else {
            EXPECT_EQ(messages, QStringList{c.warning});
            // A mismatch stops the search before the grid opens.
            EXPECT_FALSE(form().labelGrid()->model()->isOpen());
        }
    }
    // Without a reception the traced item is not verified.
    w<QLineEdit>("edtOrdemRecebimento")->clear();
    // Without a reception the item from reception 502 raises nothing and the search runs, but no
    // label is traced to it, so the grid is open and empty.
    w<QLineEdit>("edtSIFOrigem")->clear();
    type("edtRastreioOrigem", QString::number(item2));
    messages.clear();
    click("B_Localizar");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(form().labelGrid()->model()->isOpen());
    EXPECT_TRUE(column("NUMERO_CAIXA").isEmpty());
}

TEST_P(LabelSearch, labelFieldFillsTheFiltersAndListsTheLabel)
{
    Label twin;
    twin.numero = QStringLiteral("7890001");
    twin.produto = 101;
    // Box 7890001 exists in warehouse 10 here and in warehouse 11 below.
    const qint64 a = plant->label(twin);
    twin.almoxarifado = 11;
    plant->label(twin); // same number in another warehouse
    Label gone;
    gone.numero = QStringLiteral("7890002");
    gone.expedido = 1;
    gone.itemPedido = true;
    plant->label(gone);
    form();
    tick("ckbEtiqueta");
    // Typing the number fills company, warehouse and product from the label found and lists it.
    type("edtEtiqueta", QStringLiteral("7890001"));
    EXPECT_EQ(w<TNumEdit>("edtEmpresa")->value(), 1);
    EXPECT_EQ(w<TNumEdit>("edtAlmoxarifado")->value(), 10);
    // Product 101 appears in the field as its code 5002, with the description "Acém".
    EXPECT_EQ(w<TNumEdit>("edtProduto")->value(), 5002);
    EXPECT_EQ(text("txtProduto"), QStringLiteral("Acém"));
    EXPECT_EQ(column("ID_LOTE_ENTRADA"), QStringList{QString::number(a)});
    // The count is 1: the same box number in warehouse 11 is outside the filled filters.
    EXPECT_EQ(column("QUANTIDADE_ETIQUETA"), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // A shipped box is not found: the company, warehouse and product are emptied.
    type("edtEtiqueta", QStringLiteral("7890002"));
    // A shipped box is not found: a warning, the three filters reset to 0 and the label field
    // emptied.
    EXPECT_EQ(messages, QStringList{QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique.")});
    EXPECT_EQ(w<TNumEdit>("edtEmpresa")->value(), 0);
    EXPECT_EQ(w<TNumEdit>("edtAlmoxarifado")->value(), 0);
    EXPECT_EQ(w<TNumEdit>("edtProduto")->value(), 0);
    EXPECT_EQ(text("lblEmpresa"), QStringLiteral("<Todas>"));
    EXPECT_TRUE(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
}

// The code printed on a hold tag, read into the label field, opens that record's detail.
TEST_P(LabelSearch, aHoldTagsCodeInTheLabelFieldOpensItsRecord)
{
    // A block record holding one new label and the document "LAUDO 55".
    LabelPlant::Block held;
    held.labels << plant->label();
    held.documento = QStringLiteral("LAUDO 55");
    const qint64 record = plant->block(held);
    form();
    tick("ckbEtiqueta");
    QString opened;
    // The modal is closed inside the callback so the typing below can return; its class name and
    // document are kept for the check.
    whenModalShown([&](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ') +
                 modal->findChild<QLineEdit*>(QStringLiteral("Edt_NumeroDocumento"))->text();
        modal->close();
    });
    // The code printed for the record, typed into the label field, opens that record.
    type("edtEtiqueta", HoldTag::code(record));
    EXPECT_EQ(opened, QStringLiteral("TF_BloqueioProducaoDetalheDocumento LAUDO 55"));
    EXPECT_TRUE(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // A code for an id no block has (record + 100) gives a warning naming that id and opens
    // nothing.
    type("edtEtiqueta", HoldTag::code(record + 100));
    EXPECT_EQ(messages, QStringList{QStringLiteral("ATENÇÃO! Bloqueio %1 não localizado. Por favor verifique.")
                                        .arg(record + 100)});
}

// A GS1-128 label read into the field searches the label its serial (21) names, or the pallet its
// SSCC (00) names; a faulty scan is named, clears the field and searches nothing.
TEST_P(LabelSearch, gs1ScansInTheLabelFieldSearchWhatTheyName)
{
    Label box;
    box.numero = QStringLiteral("7890001");
    const qint64 a = plant->label(box);
    form();
    tick("ckbEtiqueta");
    // Human-readable scan: (01) GTIN, then (21) serial 7890001, which lists label a.
    type("edtEtiqueta", QStringLiteral("(01)07891234567895(21)7890001"));
    EXPECT_EQ(column("ID_LOTE_ENTRADA"), QStringList{QString::number(a)});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // A pallet's label names the pallet by its SSCC.
    Label onPallet;
    onPallet.pallet = 77;
    const qint64 b = plant->label(onPallet);
    // Gives pallet 77 the SSCC the next scan names.
    plant->exec("UPDATE QUARN_PCP.PALLET SET SSCC = '078980000000000778' WHERE ID_PALLET = 77");
    click("B_LimparFiltro");
    tick("ckbEtiqueta");
    // Raw scan with the "]C1" prefix: 00 followed by the SSCC finds the pallet and lists its
    // label.
    type("edtEtiqueta", QStringLiteral("]C100078980000000000778"));
    EXPECT_EQ(column("ID_LOTE_ENTRADA"), QStringList{QString::number(b)});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    click("B_LimparFiltro");
    tick("ckbEtiqueta");
    // An SSCC no pallet has raises a warning naming it.
    type("edtEtiqueta", QStringLiteral("(00)078980000000000785"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("ATENÇÃO! Pallet do SSCC 078980000000000785 não localizado. "
                                                   "Por favor verifique.")});
    messages.clear();

    // A box label without a serial: its GTIN and lot (the production order) fill those filters.
    Label other;
    other.produto = 100;
    plant->label(other);
    Label ofProduct;
    ofProduct.produto = 101;
    const qint64 c = plant->label(ofProduct);
    // The GTIN is set on product 101 only, so the other label of product 100 must not be listed.
    plant->exec("UPDATE QUARN_VEN.PRODUTO SET GTIN = '17898000050022' WHERE SEQUENCIAL_PRODUTO = 101");
    click("B_LimparFiltro");
    tick("ckbEtiqueta");
    // GTIN plus lot 300 fills product 5002 and production order 300 and lists only c.
    type("edtEtiqueta", QStringLiteral("(01)17898000050022(10)300"));
    EXPECT_EQ(column("ID_LOTE_ENTRADA"), QStringList{QString::number(c)});
    EXPECT_EQ(w<TNumEdit>("edtProduto")->value(), 5002);
    EXPECT_EQ(w<TNumEdit>("edtOrdemProducao")->value(), 300);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The same GTIN with lot 301 finds no label and warns naming both values.
    type("edtEtiqueta", QStringLiteral("(01)17898000050022(10)301"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("ATENÇÃO! Nenhuma etiqueta do GTIN 17898000050022 no lote 301. "
                                                   "Por favor verifique.")});
    messages.clear();

    click("B_LimparFiltro");
    tick("ckbEtiqueta");
    // The GTIN differs from the valid one only in its last digit, so the check digit fails and the
    // field is emptied.
    type("edtEtiqueta", QStringLiteral("(01)07891234567896(21)7890001"));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Código GS1-128 inválido: dígito verificador do GTIN (01) incorreto.")});
    EXPECT_TRUE(w<QLineEdit>("edtEtiqueta")->text().isEmpty());
}

// A hand scanner set up as a keyboard types the code key by key and the group separator as
// Ctrl+] carrying "\x1d"; the field keeps it (shown as "¦") and the search finds the label the
// serial names, with the symbology prefix or without it, raw or human-readable. A plant label
// number that merely begins like an identifier is still the plant's own.
TEST_P(LabelSearch, gs1ScansTypedByAScannerKeepTheirSeparators)
{
    Label box;
    box.numero = QStringLiteral("7890001");
    const qint64 a = plant->label(box);
    Label serialLike;
    // This number and the next are plant numbers that merely begin like a serial (21) and a GTIN
    // (01).
    serialLike.numero = QStringLiteral("2100012345"); // parses whole as a serial, but is no GS1 scan
    const qint64 b = plant->label(serialLike);
    Label gtinLike;
    gtinLike.numero = QStringLiteral("0100000012");
    const qint64 c = plant->label(gtinLike);
    form();
    // A scan as written here: spaces between the fields for the eye, "|" for the group separator.
    auto keys = [](const char* written, QChar separator) {
        // Example: "01 0789 | 31" becomes "010789\x1d31" when called with 0x1D as the separator.
        return QString::fromLatin1(written).remove(u' ').replace(u'|', separator);
    };
    // scan is written as keys produces it; found is the label id the search must list.
    const struct
    {
        const char* name;
        const char* scan;
        qint64 found;
    } cases[] = {
        {"raw with the prefix", "]C1 01 07891234567895 21 7890001 | 3103 012345 11 261210", a},
        {"raw without the prefix", "01 07891234567895 21 7890001 | 3103 012345 11 261210", a},
        {"raw without the prefix, the serial last", "01 07891234567895 3103 012345 21 7890001", a},
        {"human readable", "(01)07891234567895(21)7890001(3103)012345", a},
        {"a plant number that begins like a serial", "2100012345", b},
        {"a plant number that begins like a GTIN", "0100000012", c},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        click("B_LimparFiltro");
        tick("ckbEtiqueta");
        auto* edit = w<QLineEdit>("edtEtiqueta");
        // Typed key by key as the scanner would, with 0x1D where "|" is written.
        typeScan(edit, keys(k.scan, QChar(0x1D)));
        EXPECT_EQ(edit->text(), keys(k.scan, QChar(0x00A6)));  // "¦" where the separator is
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason); // the scanner's Tab after the code
        QApplication::sendEvent(edit, &out);
        // The search on focus loss lists exactly the label the case names, whatever form the scan
        // took.
        EXPECT_EQ(column("ID_LOTE_ENTRADA"), QStringList{QString::number(k.found)});
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
}

TEST_P(LabelSearch, palletInTheLabelFieldListsThePalletThenClearsIt)
{
    Label onPallet;
    onPallet.pallet = 77;
    // Two labels on pallet 77 and one off it.
    const qint64 a = plant->label(onPallet), b = plant->label(onPallet);
    plant->label();
    struct Case
    {
        const char* how;
    } cases[] = {{"leaving the field"}, {"Localizar"}};
    for (const Case& c : cases) {
        click("B_LimparFiltro");
        tick("ckbEtiqueta");
        if (QByteArray(c.how) == "Localizar") {
            // setText fills the field without leaving it, so only the Localizar click searches.
            w<QLineEdit>("edtEtiqueta")->setText(QStringLiteral("P77"));
            click("B_Localizar");
        } else {
            type("edtEtiqueta", QStringLiteral("P77"));
        }
        // Both ways list the two pallet labels, then empty the label field and reset the pallet
        // filter to 0 and "<Todas>".
        EXPECT_EQ(column("ID_LOTE_ENTRADA"), (QStringList{QString::number(a), QString::number(b)})) << c.how;
        EXPECT_TRUE(w<QLineEdit>("edtEtiqueta")->text().isEmpty()) << c.how;
        EXPECT_EQ(w<TNumEdit>("edtPallet")->value(), 0) << c.how;
        EXPECT_EQ(text("txtPallet"), QStringLiteral("<Todas>")) << c.how;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_P(LabelSearch, emptyResultLeavesButtonsDisabledAndTotalsAtZero)
{
    plant->label();
    form();
    // The only label is unblocked, so situation 1 finds nothing.
    choose("RdG_Situacao", 1); // no blocked label
    searchWarehouse10();
    // The grid is opened even though the search found nothing, unlike a search stopped by a
    // warning.
    EXPECT_TRUE(form().labelGrid()->model()->isOpen());
    EXPECT_EQ(form().labelGrid()->model()->shownRowCount(), 0);
    for (const char* b : {"B_Bloquear", "B_Desbloquear", "B_ConsultaEtiqueta", "Spb_DetalhesBloqueio"})
        EXPECT_FALSE(enabled(b)) << b;
    // Totals read zero in the form's comma-decimal format, with two and three decimals.
    EXPECT_EQ(text("Lbl_QtdeSelecionado"), QStringLiteral("0,00"));
    EXPECT_EQ(text("Lbl_PesoSelecionado"), QStringLiteral("0,000"));
    EXPECT_TRUE(messages.isEmpty());
}

// Runs every test above once for each backend in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, LabelSearch, testing::ValuesIn(kBackends));

} // namespace
