/*
 * Tests the block-detail dialog against each backend in kBackends through BlockFixture. The tests
 * cover the toolbar and controls per mode, the checks run when a code field is left, the lookup
 * dialogs, the ordered checks behind B_Desbloqueio, what a release writes to the database and the
 * labels grid. Each test builds its own data with the fixture and opens a record in one of two
 * ways: through the protected open helper, or through Dialog::openForRecord with a whenModalShown
 * callback that drives the modal dialog. Results are read from MessageLog entries, focus, the
 * dialog result and fixture snapshots. Every test returns early when the fixture reports its
 * backend unavailable, so it then checks nothing.
 */
#include "BlockFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <GridFooter.h>
#include <RecordRelease.h>
#include <TF_BloqueioProducaoDetalheDocumento.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <optional>

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using Dialog = TF_BloqueioProducaoDetalheDocumento;

// Warning texts compared whole against MessageLog entries; each belongs to one release check, in
// the order releaseChecksInOrder runs them.
const QString sectorMissing =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Setor Responsável\".");
const QString reasonMissing =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Motivo Desbloqueio\".");
const QString parecerMissing =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer!.");
const QString parecerShort = QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário "
                                            "informar o Parecer com valor maior que 10 caracteres!.");
// Only a prefix: on a failed release the database's own error text follows it in the same message.
const QString releaseFailed = QStringLiteral("Falha ao gravar dados do Bloqueio!\r\n");

// Collects, in action order, the object name of each visible action whose widget is a QToolButton,
// adding " (disabled)" for a disabled button. Hidden actions and actions without a tool button are
// skipped, so a mode that hides B_Desbloqueio simply leaves it out of the list.
QStringList toolbar(Dialog& d)
{
    QStringList out;
    for (QAction* a : d.toolBar()->actions())
        if (auto* b = qobject_cast<QToolButton*>(d.toolBar()->widgetForAction(a)); b && a->isVisible())
            out << b->objectName() + (b->isEnabled() ? "" : " (disabled)");
    return out;
}

// The shown list: one field of every row, in the grid's order.
QStringList column(ui::DataGrid* grid, const char* field)
{
    QStringList out;
    // The field is resolved to a model column once. Each shown position r then goes through
    // listRow before displayText, so the list follows the order the grid shows rather than the
    // order rows were loaded.
    const int c = grid->model()->columnOf(QString::fromLatin1(field));
    for (int r = 0; r < grid->model()->shownRowCount(); ++r)
        out << grid->model()->displayText(grid->model()->listRow(r), c);
    return out;
}

// Parameterised by a backend name from kBackends, which every test hands to BlockFixture.
class DocumentDetailTest : public testing::TestWithParam<const char*>
{
protected:
    // Opens the record in a dialog the way the documents page does, without running it.
    static void open(Dialog& d, qint64 record)
    {
        d.openRecord(record);
        // -1 differs from both QDialog::Accepted (1) and Rejected (0), so a test can tell a
        // refusal that kept the dialog open from a release that closed it either way.
        d.setResult(-1);
    }
    // Sets the widgets' text directly without leaving the code fields, so their exit handlers
    // never run and the release itself must resolve the codes.
    static void fill(Dialog& d, const QString& sector, const QString& reason, const QString& parecer)
    {
        d.Edt_SetorResponsavel->setText(sector);
        d.Edt_MotivoBloqueio->setText(reason);
        d.DBMemo2->setPlainText(parecer);
    }
};

// For each mode, checks which toolbar buttons show. Then, on a fresh unshown dialog, checks
// captions, control types, edit limits and the full column layout of the labels grid.
TEST_P(DocumentDetailTest, controlsToolbarAndLabelColumns)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    struct Case
    {
        const char* mode;
        QStringList toolbar;
    };
    const Case cases[] = {
        {"D", {"B_Novo (disabled)", "B_Grava", "B_Desbloqueio", "B_Sair"}},
        {"B", {"B_Novo (disabled)", "B_Grava", "B_Sair"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Dialog d;
        EXPECT_EQ(d.V_TipoOperacao, "D") << "the mode after creation";
        // A new dialog starts in mode "D"; each case overwrites the mode before show(), and the
        // toolbar read afterwards differs by mode.
        d.V_TipoOperacao = QString::fromLatin1(c.mode);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Detalhes Bloqueio");
        // B_Desbloqueio appears only in mode "D"; B_Novo is listed but disabled in both modes.
        EXPECT_EQ(toolbar(d), c.toolbar);
        EXPECT_EQ(d.B_Desbloqueio->text(), "&Desbloquear");
        EXPECT_EQ(d.Grid_LoteEntrada->model()->isOpen(), c.mode == QLatin1String("D")) << "the list opens in D only";
        d.close();
    }

    // The static layout checks need no record and no show().
    Dialog d;
    const std::pair<const char*, const char*> captions[] = {{"lblSetorResponsavel", "Setor Responsável"},
                                                            {"lblMotivoBloqueio", "Motivo Desbloqueio"},
                                                            {"Label5", "Parecer"}};
    // child<QLabel> gives null for a missing name; the ternary turns that into "<missing>", so the
    // failure names the label instead of dereferencing null.
    for (const auto& [name, text] : captions)
        EXPECT_EQ(child<QLabel>(&d, name) ? child<QLabel>(&d, name)->text() : QString("<missing>"),
                  QString::fromUtf8(text))
            << name;
    for (const char* name : {"Edt_SetorResponsavel", "Edt_MotivoBloqueio"})
        EXPECT_NE(child<TNumEdit>(&d, name), nullptr) << name;
    for (const char* name : {"btnSetorResponsavel", "btnMotivoBloqueio"})
        EXPECT_NE(child<QToolButton>(&d, name), nullptr) << name;
    for (const char* name : {"Lbl_SetorResponsavel", "Lbl_MotivoBloqueio", "DBText1", "DBText5", "DBText4", "DBText6"})
        EXPECT_NE(child<QLabel>(&d, name), nullptr) << name;
    for (const char* name : {"Panel1", "Pnl_Desbloqueio"})
        EXPECT_NE(child<QFrame>(&d, name), nullptr) << name;
    EXPECT_EQ(d.Edt_SetorResponsavel->decimals(), 0);
    EXPECT_FALSE(d.Edt_SetorResponsavel->showSeparator());
    EXPECT_EQ(d.GroupBox1->title(), "  Bloqueio  ");
    EXPECT_EQ(d.Edt_NumeroDocumento->maxLength(), 100);
    EXPECT_TRUE(d.Edt_NumeroDocumento->isReadOnly());
    EXPECT_TRUE(d.DBMemo1->isReadOnly());
    EXPECT_FALSE(d.DBMemo2->isReadOnly());
    // Only the Qt::TabFocus bit of the focus policy is tested, so these read-only widgets may
    // still take focus by click.
    for (QWidget* w : {static_cast<QWidget*>(d.Edt_NumeroDocumento), static_cast<QWidget*>(d.DBMemo1)})
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString() << ": no tab stop";
    // The stored observation shows at most the column's size; the parecer being typed is never cut,
    // a longer one is refused on confirming.
    d.DBMemo1->setPlainText(QString(2100, u'x'));
    // 2100 characters set, 2000 kept: DBMemo1 cuts at that size.
    EXPECT_EQ(d.DBMemo1->toPlainText().size(), 2000);
    d.DBMemo2->setPlainText(QString(2100, u'x'));
    EXPECT_EQ(d.DBMemo2->toPlainText().size(), 2100);
    d.DBMemo2->clear();
    // The parecer memo always shows its vertical scroll bar.
    EXPECT_EQ(d.DBMemo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(d.Grid_LoteEntrada->view()->objectName(), "View_LoteEntrada");

    // Splits the column definitions by visibility while keeping model order, so the expected lists
    // also pin the column order. Shown columns print as field plus caption; hidden ones print as
    // the field, marked " (fixed)" when not customizable.
    QStringList shown, hidden;
    for (const ui::GridColumn& c : d.Grid_LoteEntrada->model()->columns()) {
        if (c.visible)
            shown << c.field + " " + c.caption;
        else
            hidden << c.field + (c.customizable ? "" : " (fixed)");
    }
    EXPECT_EQ(shown, (QStringList{"CODIGO_PRODUTO Código",
                                  "DESCRICAO_PRODUTO Descrição Produto",
                                  "NUMERO_CAIXA Etiqueta",
                                  "QUANTIDADE_ETIQUETA Quantidade",
                                  "PESO Peso",
                                  "STATUS Status",
                                  "DESCRICAO_ENDERECO Endereço",
                                  "DESCRICAO_CAMARA Câmara",
                                  "ID_PALLET Pallet",
                                  "ID_TABELA_PCP Ordem Produção",
                                  "ID_ORDEM_VENDA Ordem Venda",
                                  "MERCADO_DESTINO Mercado Destino",
                                  "DATA_PRODUCAO Data Produção",
                                  "DATA_ABATE Data Abate",
                                  "CODIGO_RASTREABILIDADE Rastreabilidade",
                                  "SIF SIF",
                                  "DATA_BLOQUEIO Data Bloqueio",
                                  "USUARIO_BLOQUEIO Usuário Bloqueio",
                                  "DESCRICAO_SETOR_INDUSTRIA Setor Bloqueio",
                                  "DESCRICAO_MOTIVO_BLOQUEIO Motivo Bloqueio",
                                  "ID_RECEPCAO_PRODUTO Recepção",
                                  "ID_BOLETIM_OCORRENCIA_DEV B.O.",
                                  "DS_LINHA_PRODUCAO Linha de Produção"}));
    // Of the four hidden columns, only ID_BLOQUEIO_LOTE_ENTRADA is marked not customizable.
    EXPECT_EQ(hidden, (QStringList{"ID_LOTE_ENTRADA", "SITUACAO_BLOQUEIO", "ID_BLOQUEIO_LOTE_ENTRADA (fixed)",
                                   "OBSERVACAO_PARECER"}));
    // PESO uses the format ",0.000"; later tests see it rendered as "20,500" per label and
    // "82,000" as a total.
    EXPECT_EQ(d.Grid_LoteEntrada->model()->columns()[d.Grid_LoteEntrada->model()->columnOf("PESO")].format, ",0.000");
}

// Leaving a code field: each refusal warns, clears the description and keeps the focus in the field.
TEST_P(DocumentDetailTest, leavingACodeFieldChecksIt)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // An empty message means the code is accepted; description is what the description label must
    // hold afterwards, and it is empty for every refusal and for code 0.
    struct Case
    {
        bool sector;
        const char* code;
        const char* message; // empty: accepted
        const char* description;
    };
    const Case cases[] = {
        {true, "0", "", ""},
        {true, "99", "Setor Responsável inválido ou não cadastrado.", ""},
        {true, "11", "Setor Responsável Expedição antiga inativo no sistema.", ""},
        {true, "10", "", "Garantia da Qualidade"},
        {false, "0", "", ""},
        {false, "99", "Motivo Desbloqueio inválido ou não cadastrado.", ""},
        {false, "21", "Motivo Desbloqueio Embalagem violada inativo no sistema.", ""},
        {false, "20", "Motivo Bloqueio Temperatura fora do padrão não é do tipo de Desbloqueio.", ""},
        {false, "30", "", "Laudo aprovado"},
    };
    // One shown dialog serves every case. Each case therefore reseeds the label and moves the
    // focus away first, so nothing left from the previous case can pass for a result.
    Dialog d;
    d.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector ? "sector " : "reason ") + c.code);
        TNumEdit* edit = c.sector ? d.Edt_SetorResponsavel : d.Edt_MotivoBloqueio;
        QLabel* description = c.sector ? d.Lbl_SetorResponsavel : d.Lbl_MotivoBloqueio;
        // Seeding a text proves the handler overwrites it: an accepted 0 and every refusal must
        // leave it empty.
        description->setText("descrição anterior");
        // The focus is parked on DBMemo2, so a focusWidget() equal to the edit after a refusal can
        // only come from the handler moving it back.
        d.DBMemo2->setFocus();
        edit->setText(QString::fromLatin1(c.code));
        // Created per case, so its texts and kinds hold only what this one exit raised.
        MessageLog log;
        // The exit handler is called directly, inside ui::guarded, rather than being triggered by
        // a focus change.
        ui::guarded([&] { c.sector ? d.Edt_SetorResponsavelExit() : d.Edt_MotivoBloqueioExit(); });
        EXPECT_EQ(description->text(), QString::fromUtf8(c.description));
        if (*c.message) {
            EXPECT_EQ(log.texts, QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(log.kinds, QList<ui::MessageKind>{ui::MessageKind::Warning});
            EXPECT_EQ(d.focusWidget(), edit) << "the focus goes back to the field";
        } else {
            EXPECT_EQ(log.texts, QStringList());
        }
    }
    d.close();
}

// A lookup on either code field lists only the codes that can be picked. The sector list holds
// only 10; the reason list holds only 30, leaving out 20, 21 and the inactive 31 inserted here.
// The pick then fills the field and its description.
TEST_P(DocumentDetailTest, lookupsOfferActiveCodesAndCheckThePick)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // Adds an inactive reason with code 31, which must not appear among the offered reason codes.
    f.exec("INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
           " VALUES (4, 31, 'Laudo antigo', 'D', 0)");
    TF_PesquisaGlobal5 lookup;
    // Registers this lookup object so that the modal lookup the dialog shows is this one. It is
    // cleared at the end so that later tests cannot reach this destroyed local.
    TF_PesquisaGlobal5::setInstance(&lookup);
    Dialog d;
    d.show();
    struct Case
    {
        TNumEdit* edit;
        bool f3; // F3 in the field, or a click on the button
        QStringList offered;
        const char* description;
    };
    const Case cases[] = {
        {d.Edt_SetorResponsavel, false, {"10 Garantia da Qualidade"}, "Garantia da Qualidade"},
        {d.Edt_MotivoBloqueio, true, {"30 Laudo aprovado"}, "Laudo aprovado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        QStringList offered;
        // Runs when the lookup shows modally. It records each row as the code from column 0 and
        // the description from column 1, selects row 0 and confirms with B_OK, so the pick is
        // always the first offered code.
        whenModalShown([&](QWidget* modal) {
            auto* dialog = static_cast<TF_PesquisaGlobal5*>(modal);
            auto* m = dialog->DBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r)
                offered << m->index(r, 0).data().toString() + " " + m->index(r, 1).data().toString();
            dialog->DBGrid1->setCurrentIndex(m->index(0, 0));
            dialog->B_OK->click();
        });
        // The sector case uses the button and the reason case uses F3 in the field, so both ways
        // of opening the lookup are exercised.
        if (c.f3)
            pressKey(c.edit, Qt::Key_F3);
        else
            (c.edit == d.Edt_SetorResponsavel ? d.btnSetorResponsavel : d.btnMotivoBloqueio)->click();
        EXPECT_EQ(offered, c.offered);
        // The field receives the text before the first space of the first offered entry, e.g. "10"
        // from "10 Garantia da Qualidade". The description label is filled as well, as happens
        // when the field is left.
        EXPECT_EQ(c.edit->text(), c.offered.value(0).section(' ', 0, 0));
        EXPECT_EQ((c.edit == d.Edt_SetorResponsavel ? d.Lbl_SetorResponsavel : d.Lbl_MotivoBloqueio)->text(),
                  QString::fromUtf8(c.description));
    }
    d.close();
    TF_PesquisaGlobal5::setInstance(nullptr);
}

// The checks of "Desbloquear" in their order; each refusal keeps the dialog open, moves the focus and writes nothing.
TEST_P(DocumentDetailTest, releaseChecksInOrder)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // One label blocked under a single record. Each case opens a new dialog on that same record,
    // which stays open for release until the last case releases it.
    const qint64 record = f.block({f.addLabel()}, QStringLiteral("LAUDO 12/2026"));
    struct Case
    {
        QString sector, reason, parecer;
        QString message; // empty: released
        const char* focus;
    };
    // Cases follow the check order: sector, then reason, then parecer present, then parecer
    // length. The first case supplies a valid reason and parecer but no sector, which shows the
    // sector is checked first.
    const Case cases[] = {
        {"", "30", "Parecer do laboratório", sectorMissing, "Edt_SetorResponsavel"},
        {"0", "", "", sectorMissing, "Edt_SetorResponsavel"},
        {"10", "0", "", reasonMissing, "Edt_MotivoBloqueio"},
        {"10", "30", " \t\n ", parecerMissing, "DBMemo2"},
        {"10", "30", "  123456789  ", parecerShort, "DBMemo2"},
        {"10", "30", "  1234567890  ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.sector + "/" + c.reason + "/" + c.parecer).toStdString());
        // Taken before the dialog opens; after a refusal it must match exactly, which shows the
        // refusal wrote nothing.
        const QStringList before = f.snapshot();
        MessageLog log;
        Dialog d;
        open(d, record);
        d.show();
        fill(d, c.sector, c.reason, c.parecer);
        // The focus starts on the grid, so the focus widget expected after a refusal can only have
        // been set by the failing check.
        d.Grid_LoteEntrada->view()->setFocus();
        d.B_Desbloqueio->click();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(log.texts, QStringList{c.message});
            EXPECT_EQ(log.kinds, QList<ui::MessageKind>{ui::MessageKind::Warning});
            EXPECT_EQ(d.result(), -1) << "the dialog stays open";
            EXPECT_EQ(d.focusWidget() ? d.focusWidget()->objectName() : QString(), QString::fromLatin1(c.focus));
            EXPECT_EQ(f.snapshot(), before);
        } else {
            EXPECT_EQ(log.texts, QStringList());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            // The query needs no WHERE clause because this test creates only one block record. The
            // stored text keeps its surrounding spaces: trimming applies only to the checks.
            EXPECT_EQ(f.scalar("SELECT PARECER_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toString(), c.parecer)
                << "stored as typed";
        }
        d.close();
    }
}

// The documents page's path: the record shown read-only, its labels listed, the release writes and closes with OK.
TEST_P(DocumentDetailTest, releaseClosesTheRecordAndReleasesItsLabelsStillBlockedUnderIt)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // a and b stay blocked under record. released and reblocked are unblocked after that block,
    // and reblocked is then blocked again under second together with other. That leaves a and b as
    // the only labels whose current block is record.
    const qint64 a = f.addLabel(), b = f.addLabel(), released = f.addLabel(), reblocked = f.addLabel(),
                 other = f.addLabel();
    // b weighs 12.25; a keeps the fixture's weight of 20.5, which labelListShowsTheRecordsLabels
    // shows as "20,500".
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET PESO = 12.25 WHERE ID_LOTE_ENTRADA = :B", {{"B", b}});
    const qint64 record = f.block({a, b, released, reblocked}, QStringLiteral("LAUDO 12/2026"),
                                  QStringLiteral("Temperatura da câmara acima do limite"));
    // A fixed block date gives DBText1 an exact expected text, which the dialog shows day first.
    f.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_BLOQUEIO = '2026-03-05 14:07:09'");
    f.unblock({released, reblocked});
    const qint64 second = f.block({reblocked, other}, QStringLiteral("LAUDO 13/2026"));
    const QString user = f.scalar("SELECT USER FROM DUAL").toString();
    auto rows = [&](qint64 label) {
        return f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L",
                       {{"L", label}});
    };
    // History counts taken before the release; the three labels not currently under record must
    // keep these counts.
    const qint64 releasedRows = rows(released), reblockedRows = rows(reblocked), otherRows = rows(other);
    // This SYSDATE reading and the one after openForRecord bound the release time stored in
    // DATA_DESBLOQUEIO.
    const QDateTime before = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();

    QWidget owner;
    MessageLog log;
    QStringList shown, labels, footer, state;
    // Runs once openForRecord shows the dialog modally. It records the displayed fields, the
    // grid's label ids, the two footers and the read-only styling. It then types codes 10 and 30,
    // leaves each field through its exit handler, sets a parecer and clicks B_Desbloqueio, which
    // closes the modal dialog.
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<Dialog*>(modal);
        ASSERT_NE(d, nullptr);
        shown = QStringList{d->Edt_NumeroDocumento->text(),
                            d->DBMemo1->toPlainText(),
                            d->DBText1->text(),
                            d->DBText5->text(),
                            d->DBText4->text(),
                            d->DBText6->text(),
                            d->DBMemo2->toPlainText()};
        labels = column(d->Grid_LoteEntrada, "ID_LOTE_ENTRADA");
        const ui::GridModel* m = d->Grid_LoteEntrada->model();
        footer = QStringList{m->summaryText(m->columnOf("PESO")), m->summaryText(m->columnOf("QUANTIDADE_ETIQUETA"))};
        // The active button face colour; the number and observation must use it as their base
        // colour, which is printed as "face" and otherwise as "window".
        const QColor face = d->palette().color(QPalette::Active, QPalette::Button);
        state << (d->Edt_NumeroDocumento->isEnabled() ? "number enabled" : "number disabled")
              << (d->Edt_NumeroDocumento->palette().color(QPalette::Base) == face ? "face" : "window")
              << (d->DBMemo1->isReadOnly() ? "observation read-only" : "observation editable")
              << (d->DBMemo1->palette().color(QPalette::Base) == face ? "face" : "window")
              << (d->isMaximized() ? "maximised" : "normal") << d->V_TipoOperacao << toolbar(*d).join(",");
        d->Edt_SetorResponsavel->setText("10");
        d->Edt_SetorResponsavelExit();
        d->Edt_MotivoBloqueio->setText("30");
        d->Edt_MotivoBloqueioExit();
        d->DBMemo2->setPlainText("Reinspeção aprovada pelo SIF");
        d->B_Desbloqueio->click();
    });
    // Returns the modal result after the callback has released the record.
    const int result = Dialog::openForRecord(&owner, record);
    const QDateTime after = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();

    // DBText4 and DBText6 show code and description of the block's own sector and reason, 10 and
    // 20. DBMemo2 starts empty because no parecer has been typed yet.
    EXPECT_EQ(shown, (QStringList{"LAUDO 12/2026", "Temperatura da câmara acima do limite", "05/03/2026 14:07:09", user,
                                  "10 Garantia da Qualidade", "20 Temperatura fora do padrão", ""}));
    EXPECT_EQ(labels, (QStringList{QString::number(a), QString::number(b)}))
        << "only the labels whose current block is this record";
    // Two rows: 20.5 plus 12.25 gives "32,750", and the quantity footer reads "2", one per row.
    EXPECT_EQ(footer, (QStringList{"32,750", "2"}));
    // Opened through openForRecord, the dialog is maximised in mode D, and B_Grava is disabled
    // here, unlike the B_Grava of a dialog merely shown in the first test.
    EXPECT_EQ(state, (QStringList{"number disabled", "face", "observation read-only", "face", "maximised", "D",
                                  "B_Novo (disabled),B_Grava (disabled),B_Desbloqueio,B_Sair"}));
    EXPECT_EQ(log.texts, QStringList()) << "no question, no message";
    EXPECT_EQ(result, QDialog::Accepted);

    engine::Query rec(f.db());
    rec.setSql("SELECT * FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R");
    rec.setParam("R", record);
    rec.open();
    // The stored ids are the fixture's own ids, not the codes 10 and 30 that were typed.
    EXPECT_EQ(rec.field("ID_SETOR_INDUSTRIA").toInt(), BlockFixture::sectorId);
    EXPECT_EQ(rec.field("ID_MOTIVO_BLOQUEIO").toInt(), BlockFixture::releaseReasonId);
    EXPECT_EQ(rec.field("NUMERO_DOCUMENTO").toString(), "LAUDO 12/2026") << "the document number is kept";
    EXPECT_EQ(rec.field("OBSERVACAO").toString(), "Temperatura da câmara acima do limite");
    EXPECT_EQ(rec.field("PARECER_DESBLOQUEIO").toString(), "Reinspeção aprovada pelo SIF");
    EXPECT_EQ(rec.field("USUARIO_DESBLOQUEIO").toString(), user);
    const QDateTime closed = rec.field("DATA_DESBLOQUEIO").toDateTime();
    // The release time lies between the two SYSDATE readings taken around the modal run.
    EXPECT_TRUE(before <= closed && closed <= after) << closed.toString().toStdString();

    // For a and b: the flag is cleared, and exactly one history row carries the release's values,
    // dated with the record's DATA_DESBLOQUEIO. Added to the row from the block, that makes two
    // rows per label.
    for (qint64 label : {a, b}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(f.flag(label), 0);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                          " AND BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA = :R AND ID_SETOR_INDUSTRIA = 1"
                          " AND ID_MOTIVO_BLOQUEIO = 3 AND NUMERO_DOCUMENTO = 'LAUDO 12/2026' AND USUARIO = :U"
                          " AND DATA_OPERACAO = :D AND OBSERVACAO_PARECER = 'Reinspeção aprovada pelo SIF'",
                          {{"L", label}, {"R", record}, {"U", user}, {"D", closed}}),
                  1);
        EXPECT_EQ(rows(label), 2);
    }
    EXPECT_EQ(rows(released), releasedRows) << "released before: untouched";
    EXPECT_EQ(rows(reblocked), reblockedRows) << "its current block is the second record";
    EXPECT_EQ(f.flag(reblocked), 1);
    EXPECT_EQ(rows(other), otherRows);
    // second keeps no release date: only record was closed.
    EXPECT_TRUE(f.scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                         " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                         {{"R", second}})
                    .isNull());
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

// Codes typed into fields not yet left are resolved at release time, without the state and type
// tests; a code that resolves to nothing, or any failing statement, ends in the error with the
// database's text, Cancel and nothing written.
TEST_P(DocumentDetailTest, codesAreResolvedAtReleaseAndFailuresWriteNothing)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // guarded has its own record, failing, and its history insert is made to fail. The release of
    // failing therefore meets a failing statement, and the test expects nothing to remain written.
    const qint64 a = f.addLabel(), b = f.addLabel(), guarded = f.addLabel();
    const qint64 record = f.block({a, b}, QStringLiteral("LAUDO 12/2026"));
    const qint64 failing = f.block({guarded}, QStringLiteral("LAUDO 14/2026"));
    f.failHistoryInsertOf({guarded});
    struct Case
    {
        const char* what;
        qint64 record;
        const char* sector;
        const char* reason;
        const char* errorPart; // empty: released; otherwise a part of the database's text
        int sectorId, reasonId;
    };
    // Code 99 yields a database error naming the id column that found nothing. Sector 11 and
    // reason 20, both refused when their field is left, are accepted here and store sector id 2
    // and the block reason's id.
    const Case cases[] = {
        {"unknown sector", record, "99", "30", "ID_SETOR_INDUSTRIA", 0, 0},
        {"unknown reason", record, "10", "99", "ID_MOTIVO_BLOQUEIO", 0, 0},
        {"history refused", failing, "10", "30", "falha simulada no histórico", 0, 0},
        {"inactive sector and block reason", record, "11", "20", "", 2, BlockFixture::blockReasonId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = f.snapshot();
        MessageLog log;
        Dialog d;
        open(d, c.record);
        d.show();
        // fill leaves the exit handlers unrun, so the codes reach the release without the field
        // checks.
        fill(d, QString::fromLatin1(c.sector), QString::fromLatin1(c.reason), "Parecer do laboratório");
        d.B_Desbloqueio->click();
        if (*c.errorPart) {
            // Exactly one message is expected, so the checks that index the first text cannot read
            // past the end.
            ASSERT_EQ(log.texts.size(), 1);
            EXPECT_EQ(log.kinds.value(0), ui::MessageKind::Error);
            EXPECT_TRUE(log.texts[0].startsWith(releaseFailed)) << log.texts[0].toStdString();
            EXPECT_GT(log.texts[0].size(), releaseFailed.size()) << "the database's text follows";
            EXPECT_TRUE(log.texts[0].contains(QString::fromUtf8(c.errorPart), Qt::CaseInsensitive))
                << log.texts[0].toStdString();
            // A failed release closes with Rejected instead of keeping -1, leaves the snapshot
            // unchanged and leaves no transaction open.
            EXPECT_EQ(d.result(), QDialog::Rejected);
            EXPECT_EQ(f.snapshot(), before);
            EXPECT_FALSE(f.db().inTransaction());
        } else {
            EXPECT_EQ(log.texts, QStringList());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            // count runs any single-value query, so here it returns the stored id itself rather
            // than a number of rows.
            EXPECT_EQ(f.count("SELECT ID_SETOR_INDUSTRIA FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                              " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                              {{"R", c.record}}),
                      c.sectorId);
            EXPECT_EQ(f.count("SELECT ID_MOTIVO_BLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                              " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                              {{"R", c.record}}),
                      c.reasonId);
            EXPECT_EQ(f.flag(a) + f.flag(b), 0);
        }
        d.close();
    }
}

// Released by another workstation after the dialog read it: the release finds nothing open, writes
// nothing and the dialog still closes with OK.
TEST_P(DocumentDetailTest, aRecordReleasedMeanwhileWritesNothing)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 record = f.block({f.addLabel(), f.addLabel()}, QStringLiteral("LAUDO 12/2026"));
    MessageLog log;
    Dialog d;
    open(d, record);
    d.show();
    // The grid loads its two rows before the other release, so the dialog still shows a record
    // that is no longer open.
    ASSERT_EQ(d.Grid_LoteEntrada->model()->listRowCount(), 2);
    // The concurrent release calls RecordRelease::run on the fixture's connection with ids rather
    // than typed codes.
    RecordReleaseRequest elsewhere;
    elsewhere.idBloqueioLoteEntrada = record;
    elsewhere.idSetorIndustria = BlockFixture::sectorId;
    elsewhere.idMotivoBloqueio = BlockFixture::releaseReasonId;
    elsewhere.parecerDesbloqueio = QStringLiteral("Liberado em outra estação");
    RecordRelease::run(f.db(), elsewhere);
    // Taken after the concurrent release, so an unchanged snapshot shows that the dialog's own
    // release added nothing.
    const QStringList before = f.snapshot();

    fill(d, "10", "30", "Parecer do laboratório");
    d.B_Desbloqueio->click();
    EXPECT_EQ(log.texts, QStringList());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(f.snapshot(), before);
    d.close();
}

// The list shows the record's labels with the derived columns of the module's label lists; its SIF
// is the line's, else the company's (not the label's own).
TEST_P(DocumentDetailTest, labelListShowsTheRecordsLabels)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    f.exec("UPDATE QUARN_FIS.EMPRESA SET SIF = '999'");
    f.exec("INSERT INTO QUARN_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA, SIF)"
           " VALUES (7, 'Desossa', 1, '1234')");
    // A second product with code 400, which sorts ahead of the fixture's product 501.
    f.exec("INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (2, 400, 'Alcatra')");
    const qint64 late = f.addLabel(), early = f.addLabel(), otherProduct = f.addLabel(), twin = f.addLabel();
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET DATA_PRODUCAO = '2026-02-27 00:00:00', ID_LINHA_PRODUCAO = 7,"
           " CODIGO_SIF = '555' WHERE ID_LOTE_ENTRADA = :L",
           {{"L", early}});
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET SEQUENCIAL_PRODUTO = 2 WHERE ID_LOTE_ENTRADA = :L",
           {{"L", otherProduct}});
    // twin copies late's NUMERO_CAIXA, so those two share a box number and read quantity 2, while
    // the others read 1.
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET NUMERO_CAIXA = (SELECT X.NUMERO_CAIXA FROM QUARN_PCP.LOTE_ENTRADA X"
           " WHERE X.ID_LOTE_ENTRADA = :L) WHERE ID_LOTE_ENTRADA = :T",
           {{"L", late}, {"T", twin}});
    const qint64 record = f.block({late, early, otherProduct, twin}, QStringLiteral("LAUDO 12/2026"),
                                  QStringLiteral("Amostra reprovada"));
    const QString user = f.scalar("SELECT USER FROM DUAL").toString();

    Dialog d;
    open(d, record);
    d.show();
    ui::DataGrid* g = d.Grid_LoteEntrada;
    // otherProduct comes first (code 400 before 501). Among the 501 labels, early comes next
    // because of its production date, and late and twin follow in label order.
    EXPECT_EQ(column(g, "ID_LOTE_ENTRADA"), (QStringList{QString::number(otherProduct), QString::number(early),
                                                         QString::number(late), QString::number(twin)}))
        << "by product code, production date and label";
    EXPECT_EQ(column(g, "CODIGO_PRODUTO"), (QStringList{"400", "501", "501", "501"}));
    EXPECT_EQ(column(g, "STATUS"), QStringList(4, "Bloqueada"));
    // Only early has a production line, so only early shows that line's 1234. The rest fall back
    // to the company's 999, and early's own 555 is not used.
    EXPECT_EQ(column(g, "SIF"), (QStringList{"999", "1234", "999", "999"}));
    // A label with a line shows the line's id and description joined by " - "; a label without one
    // shows a fixed text.
    EXPECT_EQ(column(g, "DS_LINHA_PRODUCAO"),
              (QStringList{"SEM LINHA DE PRODUÇÃO", "7 - Desossa", "SEM LINHA DE PRODUÇÃO", "SEM LINHA DE PRODUÇÃO"}));
    EXPECT_EQ(column(g, "MERCADO_DESTINO"), QStringList(4, "MI"));
    EXPECT_EQ(column(g, "QUANTIDADE_ETIQUETA"), (QStringList{"1", "1", "2", "2"}));
    EXPECT_EQ(column(g, "USUARIO_BLOQUEIO"), QStringList(4, user));
    EXPECT_EQ(column(g, "DESCRICAO_SETOR_INDUSTRIA"), QStringList(4, "Garantia da Qualidade"));
    EXPECT_EQ(column(g, "DESCRICAO_MOTIVO_BLOQUEIO"), QStringList(4, "Temperatura fora do padrão"));
    EXPECT_EQ(column(g, "SITUACAO_BLOQUEIO"), QStringList(4, "1"));
    EXPECT_EQ(column(g, "ID_BLOQUEIO_LOTE_ENTRADA"), QStringList(4, QString::number(record)));
    EXPECT_EQ(column(g, "OBSERVACAO_PARECER"), QStringList(4, "Amostra reprovada"));
    EXPECT_EQ(column(g, "PESO"), QStringList(4, "20,500"));
    // Four weights of 20.5 sum to "82,000". The quantity footer reads "4", the number of rows, not
    // 1+1+2+2=6.
    EXPECT_EQ(g->model()->summaryText(g->model()->columnOf("PESO")), "82,000");
    EXPECT_EQ(g->model()->summaryText(g->model()->columnOf("QUANTIDADE_ETIQUETA")), "4");
    // The footer is visible even though the dialog is shown without running modally.
    EXPECT_TRUE(g->footer()->isVisible());
    d.close();
}

// The detail names the origins its record holds, each kind in its own words, several joined; the
// label is hidden when the record holds none. Released from the detail, the record reads as released.
TEST_P(DocumentDetailTest, theDetailNamesTheOriginsItsRecordHoldsAndTheirRelease)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    using originhold::Kind;
    // One origin of each kind, reused by several block records.
    const originhold::Origin lot = f.addOrigin(Kind::SlaughterLot), reception = f.addOrigin(Kind::Reception),
                             order = f.addOrigin(Kind::ProductionOrder);
    // Blocks one new label with the block reason and, when one is given, an origin hold. The
    // request starts from unblockRequest with its operation switched to Block. The newest block id
    // is then returned through MAX.
    auto blockHolding = [&](std::optional<originhold::Origin> origin) {
        f.fillKey(1, {f.addLabel()});
        BlockWriteRequest r = BlockFixture::unblockRequest(BlockTarget::Labels, QStringLiteral("Recolhimento"));
        r.operation = BlockOperation::Block;
        r.idMotivoBloqueio = BlockFixture::blockReasonId;
        r.numeroDocumento = QStringLiteral("RECOLHIMENTO");
        r.origin = origin;
        BlockWrite::run(f.db(), r);
        return f.count("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
    };
    const qint64 both = blockHolding(lot);
    // A second hold row of kind 'O' for ID_TABELA_PCP 300 is added to the lot-held record, giving
    // it two origins.
    f.exec("INSERT INTO QUARN_PCP.BLOQUEIO_ORIGEM (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA, TIPO_ORIGEM,"
           " ID_TABELA_PCP, CODIGO_EMPRESA) VALUES (900, :R, 'O', 300, 1)",
           {{"R", both}});
    struct Case
    {
        const char* what;
        qint64 record;
        QString shown; // empty: hidden
    };
    // Each kind names its origin in its own wording. Two holds are joined with ", ", lot first and
    // order second, and a record with no hold hides the label.
    const Case cases[] = {
        {"slaughter lot", blockHolding(lot), "Origem bloqueada: Lote de Abate 25/01/2026-1"},
        {"reception", blockHolding(reception), "Origem bloqueada: Recepção 77"},
        {"production order", blockHolding(order), "Origem bloqueada: Ordem de Produção 300"},
        {"two holds", both, "Origem bloqueada: Lote de Abate 25/01/2026-1, Ordem de Produção 300"},
        {"no hold", blockHolding(std::nullopt), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog d;
        open(d, c.record);
        EXPECT_EQ(d.lblOrigemBloqueada->text(), c.shown);
        // isVisibleTo(&d) measures visibility relative to the dialog, which these cases never
        // show.
        EXPECT_EQ(d.lblOrigemBloqueada->isVisibleTo(&d), !c.shown.isEmpty());
    }

    // Released as a user releases it: codes and parecer typed, "Desbloquear" clicked.
    const qint64 record = cases[0].record;
    QWidget owner;
    MessageLog log;
    QString beforeRelease;
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<Dialog*>(modal);
        ASSERT_NE(d, nullptr);
        beforeRelease = d->lblOrigemBloqueada->text();
        const std::pair<QWidget*, QString> typed[] = {{d->Edt_SetorResponsavel, QStringLiteral("10")},
                                                      {d->Edt_MotivoBloqueio, QStringLiteral("30")},
                                                      {d->DBMemo2, QStringLiteral("Lote analisado e liberado")}};
        // Key clicks go into each field after it takes focus, so the code fields are left by focus
        // changes as a user would leave them, rather than by direct exit calls.
        for (const auto& [field, text] : typed) {
            field->setFocus();
            QTest::keyClicks(field, text);
        }
        QTest::mouseClick(d->B_Desbloqueio, Qt::LeftButton);
    });
    EXPECT_EQ(Dialog::openForRecord(&owner, record), QDialog::Accepted);
    EXPECT_EQ(log.texts, QStringList());
    EXPECT_EQ(beforeRelease, "Origem bloqueada: Lote de Abate 25/01/2026-1");
    EXPECT_FALSE(f.scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                          " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                          {{"R", record}})
                     .isNull());
    EXPECT_EQ(
        f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_ORIGEM WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R", {{"R", record}}),
        1)
        << "the hold ends with its record, its row stays";
    // A fresh dialog on the released record shows the same origin in its released wording, still
    // visible.
    Dialog released;
    open(released, record);
    EXPECT_EQ(released.lblOrigemBloqueada->text(), "Origem liberada: Lote de Abate 25/01/2026-1");
    EXPECT_TRUE(released.lblOrigemBloqueada->isVisibleTo(&released));
}

// Runs every test once for each backend in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentDetailTest, testing::ValuesIn(kBackends));

} // namespace
