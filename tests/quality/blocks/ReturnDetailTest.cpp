/*
 * Exercises the return-block detail dialog, which lists the labels still blocked under one return
 * record and releases the ticked ones with a sector, a reason and a parecer. Tests tick rows
 * through the grid model as a click would, fill the sector and reason code edits and the parecer,
 * and press Desbloquear, capturing messages through a hook or a MessageLog. The release is checked
 * in order: field checks, then selection, then the confirmation question, then the write. IN-list
 * key 10 of QUARN.CLAUSULA_IN holds the ticked ids only around the question and is empty after any
 * outcome. A failure must leave labels, history and record as they were, with no transaction open.
 */
#include "BlockFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <ReturnRelease.h>
#include <TF_BloqueioProducaoDetalheDevolucao.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

using Dialog = TF_BloqueioProducaoDetalheDevolucao;

// Messages are compared exactly, including their trailing punctuation; releaseFailed is only the
// prefix, and the database's text follows it.
const QString sectorMissing = QStringLiteral("ATENÇÃO! É necessário informar o campo \"Setor Responsável\".");
const QString reasonMissing = QStringLiteral("ATENÇÃO! É necessário informar o campo \"Motivo Desbloqueio\".");
const QString parecerMissing = QStringLiteral("ATENÇÃO! É necessário informar o campo Parecer para o Desbloqueio!.");
const QString parecerShort = QStringLiteral("ATENÇÃO! Para realizar o Desbloqueio, é necessário informar o Parecer com "
                                            "valor maior que 10 caracteres!.");
const QString noneTicked = QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");
const QString question = QStringLiteral("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?");
const QString releaseFailed = QStringLiteral("Falha ao gravar dados do Bloqueio!\r\n");

// Only visible actions are listed, so buttons the dialog hides do not appear.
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
    // Walks the shown rows through listRow, so rows a grid filter hides are left out and the order
    // is the grid's display order.
    const int c = grid->model()->columnOf(QString::fromLatin1(field));
    for (int r = 0; r < grid->model()->shownRowCount(); ++r)
        out << grid->model()->displayText(grid->model()->listRow(r), c);
    return out;
}

QStringList ids(const QList<qint64>& labels)
{
    QStringList out;
    for (qint64 id : labels)
        out << QString::number(id);
    return out;
}

// Ticks the shown rows holding these labels, as the user clicks them.
void tick(Dialog& d, const QList<qint64>& labels)
{
    // Looks labels up across all list rows, then maps each one to its shown row to set the tick
    // cell to 1, the same edit a click makes.
    ui::GridModel* m = d.Grid_LoteEntrada->model();
    const int id = m->columnOf("ID_LOTE_ENTRADA");
    for (int r = 0; r < m->listRowCount(); ++r)
        if (labels.contains(m->value(r, id).toLongLong()))
            m->setData(m->index(m->shownRow(r), m->tickColumn()), 1, Qt::EditRole);
}

QStringList totals(Dialog& d)
{
    // Quantity is formatted with two decimals and weight with three, both with a comma separator.
    return {d.Lbl_QtdeDevolucaoSelecionado->text(), d.Lbl_PesoDevolucaoSelecionado->text()};
}

// The return as its detail shows it.
QStringList shownRecord(Dialog& d)
{
    // The order is situation, result, report, order, note, species, series, document and parecer,
    // matching Step::shownBefore.
    return {d.DBText3->text(),       d.DBText2->text(),  d.DBText7->text(),  d.DBText8->text(),
            d.DBText9->text(),       d.DBText10->text(), d.DBText11->text(), d.Edt_NumeroDocumento->text(),
            d.DBMemo2->toPlainText()};
}

class ReturnDetailTest : public testing::TestWithParam<const char*>
{
protected:
    // Opens the record in a dialog the way the returns page does, without running it.
    static void open(Dialog& d, qint64 record)
    {
        // The result is set to -1 so a case can tell "still open" apart from Rejected, which is 0.
        d.openRecord(record);
        d.setResult(-1);
    }
    static void fill(Dialog& d, const QString& sector, const QString& reason, const QString& parecer)
    {
        d.Edt_SetorResponsavel->setText(sector);
        d.Edt_MotivoBloqueio->setText(reason);
        d.DBMemo2->setPlainText(parecer);
    }
    // Counts every row under key 10, whichever labels they hold.
    static qint64 key10(BlockFixture& f) { return f.count("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 10"); }
};

TEST_P(ReturnDetailTest, controlsAndCaptions)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    Dialog d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Detalhes Bloqueio");
    // On an empty dialog, save and release are enabled while new is not.
    EXPECT_EQ(toolbar(d), (QStringList{"B_Novo (disabled)", "B_Grava", "B_Desbloqueio", "B_Sair"}));
    EXPECT_EQ(d.V_TipoOperacao, "D");

    // Every box's captions, in layout order, and its value labels.
    struct Box
    {
        const char* name;
        const char* title;
        QStringList captions;
        QStringList values;
    };
    const Box boxes[] = {
        {"GroupBox1",
         "  Bloqueio  ",
         {"Número Documento", "Data", "Usuário", "Setor Responsável", "Motivo", "Observação"},
         {"DBText1", "DBText5", "DBText4", "DBText6"}},
        {"GroupBox2", "  Situação  ", {"Resultado"}, {"DBText2", "DBText3"}},
        {"GroupBox3",
         " Devolução  ",
         {"Boletim Ocorrência", "Pedido", "Nota Devolução", "Espécie", "Série"},
         {"DBText7", "DBText8", "DBText9", "DBText10", "DBText11"}},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        auto* box = child<QGroupBox>(&d, b.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), QString::fromUtf8(b.title));
        QStringList captions, values;
        // Unnamed labels are read as captions by their text, and named ones as value labels by
        // their object name.
        for (QLabel* l : box->findChildren<QLabel*>())
            (l->objectName().isEmpty() ? captions : values)
                << (l->objectName().isEmpty() ? l->text() : l->objectName());
        EXPECT_EQ(captions, b.captions);
        EXPECT_EQ(values, b.values);
    }
    EXPECT_TRUE(d.DBText3->alignment() & Qt::AlignHCenter);
    for (const char* name : {"Edt_SetorResponsavel", "Edt_MotivoBloqueio"})
        EXPECT_NE(child<TNumEdit>(&d, name), nullptr) << name;
    for (const char* name : {"btnSetorResponsavel", "btnMotivoBloqueio"})
        EXPECT_NE(child<QToolButton>(&d, name), nullptr) << name;
    for (const char* name :
         {"lblSetorResponsavel", "lblMotivoBloqueio", "Label5", "Lbl_SetorResponsavel", "Lbl_MotivoBloqueio"})
        EXPECT_NE(child<QLabel>(&d, name), nullptr) << name;
    EXPECT_NE(child<QPlainTextEdit>(&d, "DBMemo1"), nullptr);
    EXPECT_EQ(d.DBMemo2->parentWidget(), child<QWidget>(&d, "Panel1"));
    EXPECT_EQ(d.Edt_NumeroDocumento->maxLength(), 100);
    // The stored observation shows at most the column's size; the parecer being typed is never cut,
    // a longer one is refused on confirming.
    d.DBMemo1->setPlainText(QString(2100, u'x'));
    EXPECT_EQ(d.DBMemo1->toPlainText().size(), 2000);
    d.DBMemo2->setPlainText(QString(2100, u'x'));
    EXPECT_EQ(d.DBMemo2->toPlainText().size(), 2100);
    d.DBMemo2->clear();

    // The bottom bar under the list.
    const std::pair<const char*, const char*> buttons[] = {{"SpeedButton7", "Selecionar Todos"},
                                                           {"SpeedButton8", "Desmarcar Todos"},
                                                           {"SpeedButton9", "Inverter Seleção"},
                                                           {"SpeedButton10", "Exportar para Excel"}};
    for (const auto& [name, hint] : buttons) {
        auto* b = child<QToolButton>(d.Pnl_Desbloqueio, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint));
    }
    auto* panel = child<QWidget>(&d, "Panel15");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(child<QLabel>(panel, "Lbl_QtdeDevolucaoSelecionado")->text(), "0,00");
    EXPECT_EQ(child<QLabel>(panel, "Lbl_PesoDevolucaoSelecionado")->text(), "0,000");
    QStringList panelCaptions;
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->objectName().isEmpty())
            panelCaptions << l->text();
    EXPECT_EQ(panelCaptions, (QStringList{"Quantidade Etiquetas Selecionadas", "Peso Selecionado"}));

    // The tick column in front of the document detail's columns.
    const QVector<ui::GridColumn>& columns = d.Grid_LoteEntrada->model()->columns();
    ASSERT_FALSE(columns.isEmpty());
    // The tick column comes first and can be neither filtered nor customised.
    EXPECT_EQ(columns[0].field, "SELECIONADO");
    EXPECT_FALSE(columns[0].filterable);
    EXPECT_FALSE(columns[0].customizable);
    QStringList fields;
    for (const ui::GridColumn& c : columns)
        fields << c.field;
    EXPECT_EQ(fields.mid(1, 3), (QStringList{"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "NUMERO_CAIXA"}));
    EXPECT_EQ(fields.last(), "OBSERVACAO_PARECER");
    d.close();
}

// The returns page's path, twice: 2 of 5 labels released, then the 3 left; each release closes with
// OK, stamps the record with its own data and leaves the rest listed.
TEST_P(ReturnDetailTest, partialReleasesUntilIntegral)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // A second sector, code 12, and a second reason, code 32, typed 'D', let the second step
    // release under different ids (3 and 5) than the first.
    f.exec("INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
           " VALUES (3, 12, 'Inspeção Federal', 1)");
    f.exec("INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
           " VALUES (5, 32, 'Reinspeção aprovada', 'D', 1)");
    QList<qint64> labels;
    for (int i = 0; i < 5; ++i)
        labels << f.addLabel();
    const qint64 record = f.blockReturn(labels, QStringLiteral("DEV 7/2026"));
    const QString user = f.scalar("SELECT USER FROM DUAL").toString();

    struct Step
    {
        QList<qint64> ticked;
        const char* sector;
        const char* reason;
        const char* parecer;
        int sectorId, reasonId;
        QStringList shownBefore; // situation, result, report, order, note, species, series, document, parecer
        QStringList listedBefore;
        QStringList result; // situation and result afterwards
    };
    // Step one ticks the second and third labels; step two ticks the three left, so together every
    // label is released exactly once.
    const Step steps[] = {
        {labels.mid(1, 2),
         "10",
         "30",
         "Duas caixas reinspecionadas e aprovadas",
         BlockFixture::sectorId,
         BlockFixture::releaseReasonId,
         {"PENDENTE DE ANÁLISE", "Não liberado", "1", "1", "4501", "NFE", "1", "DEV 7/2026", ""},
         ids(labels),
         {"ANALISADO", "Liberado parcial"}},
        {{labels[0], labels[3], labels[4]},
         "12",
         "32",
         "Restante liberado pela inspeção federal",
         3,
         5,
         {"ANALISADO", "Liberado parcial", "1", "1", "4501", "NFE", "1", "DEV 7/2026",
          "Duas caixas reinspecionadas e aprovadas"},
         ids({labels[0], labels[3], labels[4]}),
         {"ANALISADO", "Liberado Integral"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.parecer);
        // The previous release's stamp is set apart, so this one is seen replacing it.
        f.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = '2026-03-05 08:00:00',"
               " USUARIO_DESBLOQUEIO = 'FISCAL' WHERE DATA_DESBLOQUEIO IS NOT NULL");
        QWidget owner;
        MessageLog log;
        QStringList shown, listed, state;
        // The hook captures the dialog before acting on it, then ticks, fills and presses release
        // while the modal is open.
        whenModalShown([&](QWidget* modal) {
            auto* d = qobject_cast<Dialog*>(modal);
            ASSERT_NE(d, nullptr);
            shown = shownRecord(*d);
            listed = column(d->Grid_LoteEntrada, "ID_LOTE_ENTRADA");
            state << (d->Edt_NumeroDocumento->isEnabled() ? "number enabled" : "number disabled")
                  << (d->DBMemo1->isReadOnly() ? "observation read-only" : "observation editable")
                  << (d->isMaximized() ? "maximised" : "normal") << toolbar(*d).join(",");
            tick(*d, s.ticked);
            fill(*d, QString::fromLatin1(s.sector), QString::fromLatin1(s.reason), QString::fromUtf8(s.parecer));
            d->B_Desbloqueio->click();
            if (d->isVisible())
                d->reject(); // a release that did not close the dialog fails the step instead of hanging
        });
        // The database clock is read before and after, so the release stamp must fall between
        // them.
        const QDateTime before = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();
        const int result = Dialog::openForRecord(&owner, record);
        const QDateTime after = f.scalar("SELECT SYSDATE FROM DUAL").toDateTime();

        EXPECT_EQ(shown, s.shownBefore);
        EXPECT_EQ(listed, s.listedBefore);
        EXPECT_EQ(state, (QStringList{"number disabled", "observation read-only", "maximised",
                                      "B_Novo (disabled),B_Grava (disabled),B_Desbloqueio,B_Sair"}));
        EXPECT_EQ(log.texts, QStringList{question});
        EXPECT_EQ(result, QDialog::Accepted);
        // Key 10 must be emptied once the release is done.
        EXPECT_EQ(key10(f), 0);

        engine::Query rec(f.db());
        rec.setSql("SELECT * FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R");
        rec.setParam("R", record);
        rec.open();
        EXPECT_EQ(rec.field("ID_SETOR_INDUSTRIA").toInt(), s.sectorId);
        EXPECT_EQ(rec.field("ID_MOTIVO_BLOQUEIO").toInt(), s.reasonId);
        EXPECT_EQ(rec.field("PARECER_DESBLOQUEIO").toString(), QString::fromUtf8(s.parecer));
        EXPECT_EQ(rec.field("USUARIO_DESBLOQUEIO").toString(), user);
        EXPECT_EQ(rec.field("NUMERO_DOCUMENTO").toString(), "DEV 7/2026");
        const QDateTime stamp = rec.field("DATA_DESBLOQUEIO").toDateTime();
        EXPECT_TRUE(before <= stamp && stamp <= after) << stamp.toString().toStdString();
        for (qint64 label : s.ticked) {
            SCOPED_TRACE(label);
            EXPECT_EQ(f.flag(label), 0);
            // Each ticked label has exactly one release row carrying this step's sector, reason,
            // user, parecer and document, with the same moment stamped on the record.
            EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                              " AND BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA = :R AND ID_SETOR_INDUSTRIA = :S"
                              " AND ID_MOTIVO_BLOQUEIO = :M AND NUMERO_DOCUMENTO = 'DEV 7/2026' AND USUARIO = :U"
                              " AND DATA_OPERACAO = :D AND OBSERVACAO_PARECER = :P",
                              {{"L", label},
                               {"R", record},
                               {"S", s.sectorId},
                               {"M", s.reasonId},
                               {"U", user},
                               {"D", stamp},
                               {"P", QString::fromUtf8(s.parecer)}}),
                      1);
        }
        EXPECT_EQ(f.invariantBreaks(), QStringList());

        // A fresh dialog shows the new situation and lists only the labels whose flag is still 1.
        Dialog reopened;
        open(reopened, record);
        reopened.show();
        EXPECT_EQ((QStringList{reopened.DBText3->text(), reopened.DBText2->text()}), s.result);
        QStringList left;
        for (qint64 label : labels)
            if (f.flag(label) == 1)
                left << QString::number(label);
        EXPECT_EQ(column(reopened.Grid_LoteEntrada, "ID_LOTE_ENTRADA"), left) << "the labels still blocked";
        reopened.close();
    }
    // Across both steps each of the five labels got exactly one release row.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"), 5)
        << "one release row per label";
}

// "Desbloquear" in its order: the field checks, the selection, the question; nothing is written
// before "Sim", and IN-list key 10 holds the ticked labels only while the question is asked.
TEST_P(ReturnDetailTest, releaseChecksSelectionAndQuestionInOrder)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), c = f.addLabel();
    const qint64 record = f.blockReturn({a, b, c}, QStringLiteral("DEV 7/2026"));
    struct Case
    {
        QString sector, reason, parecer;
        QList<qint64> ticked;
        QMessageBox::StandardButton answer;
        QStringList messages;
        const char* focus; // empty: not checked
        int result;        // -1: still open
        // Holds the count of a and c rows under key 10, plus ten times the count of b's row, so
        // for example 2 means both ticked labels are listed and b is not.
        qint64 listedAtQuestion;
    };
    // Case order follows the check order. Whitespace alone counts as a missing parecer, nine
    // characters left after trimming are too short, and ten are enough.
    const Case cases[] = {
        {"", "30", "Parecer do laboratório", {a}, QMessageBox::Yes, {sectorMissing}, "Edt_SetorResponsavel", -1, 0},
        {"10", "0", "Parecer do laboratório", {a}, QMessageBox::Yes, {reasonMissing}, "Edt_MotivoBloqueio", -1, 0},
        {"10", "30", " \t\n ", {a}, QMessageBox::Yes, {parecerMissing}, "DBMemo2", -1, 0},
        {"10", "30", "  123456789  ", {a}, QMessageBox::Yes, {parecerShort}, "DBMemo2", -1, 0},
        {"10", "30", "  1234567890  ", {}, QMessageBox::Yes, {noneTicked}, "", -1, 0},
        {"10", "30", "  1234567890  ", {a, c}, QMessageBox::No, {question}, "", -1, 2},
        {"10", "30", "  1234567890  ", {a, c}, QMessageBox::Yes, {question}, "", QDialog::Accepted, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((k.sector + "/" + k.reason + "/" + k.parecer + "/" + QString::number(k.ticked.size()) +
                      (k.answer == QMessageBox::Yes ? " Sim" : " Não"))
                         .toStdString());
        // Key 10 is pre-filled with b, so a stale list would show up as 10 in listedAtQuestion or
        // as b being released.
        f.fillKey(10, {b}); // a leftover list is never read
        const QStringList before = f.snapshot();
        QStringList messages;
        qint64 listedAtQuestion = 0;
        ui::setMessageHook([&](ui::MessageKind kind, const QString& text) {
            messages << text;
            // Warnings and errors are answered with Ok; only the confirmation question is answered
            // with the case's choice and counts key 10.
            if (kind != ui::MessageKind::Confirmation)
                return QMessageBox::Ok;
            listedAtQuestion =
                f.count("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO IN (:A, :C)",
                        {{"A", a}, {"C", c}}) +
                10 * f.count("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO = :B", {{"B", b}});
            return k.answer;
        });
        Dialog d;
        open(d, record);
        d.show();
        tick(d, k.ticked);
        fill(d, k.sector, k.reason, k.parecer);
        // Focus is put on the grid first, so the focus check proves the dialog moved it to the
        // field at fault.
        d.Grid_LoteEntrada->view()->setFocus();
        d.B_Desbloqueio->click();
        ui::setMessageHook(nullptr);

        EXPECT_EQ(messages, k.messages);
        EXPECT_EQ(d.result(), k.result);
        // An empty focus name means focus is not checked for that case.
        if (*k.focus) {
            EXPECT_EQ(d.focusWidget() ? d.focusWidget()->objectName() : QString(), QString::fromLatin1(k.focus));
        }
        EXPECT_EQ(listedAtQuestion, k.listedAtQuestion) << "the ticked labels, and only them, under key 10";
        if (k.result == QDialog::Accepted) {
            // The flags sum to 1 with b still 1, so a and c were released and b, which was not
            // ticked, was not.
            EXPECT_EQ(f.flag(a) + f.flag(b) + f.flag(c), 1);
            EXPECT_EQ(f.flag(b), 1);
            EXPECT_EQ(key10(f), 0) << "emptied after the release";
        } else {
            EXPECT_EQ(f.snapshot(), before) << "nothing written";
            if (k.answer == QMessageBox::No) {
                EXPECT_EQ(key10(f), 0) << "emptied after the question";
            }
        }
        d.close();
    }
}

// Ticks and totals: a single tick, the three buttons, and quantities summed over every ticked row.
TEST_P(ReturnDetailTest, selectionButtonsAndTotals)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), c = f.addLabel();
    const double weights[] = {10, 20, 30};
    // The three labels weigh 10, 20 and 30, so the weight totals below can be traced row by row.
    int i = 0;
    for (qint64 label : {a, b, c})
        f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET PESO = :P WHERE ID_LOTE_ENTRADA = :L",
               {{"P", weights[i++]}, {"L", label}});
    const qint64 record = f.blockReturn({a, b, c}, QStringLiteral("DEV 7/2026"));
    Dialog d;
    open(d, record);
    d.show();
    EXPECT_EQ(totals(d), (QStringList{"0,00", "0,000"}));
    EXPECT_EQ(column(d.Grid_LoteEntrada, "SELECIONADO"), QStringList(3, "0"));

    struct Case
    {
        const char* action;
        std::function<void()> act;
        QStringList ticks;
        QStringList totals;
    };
    // The cases run in sequence, each acting on the ticks the previous one left.
    const Case cases[] = {
        {"tick the second", [&] { tick(d, {b}); }, {"0", "1", "0"}, {"1,00", "20,000"}},
        {"Selecionar Todos", [&] { d.SpeedButton7->click(); }, {"1", "1", "1"}, {"3,00", "60,000"}},
        {"Inverter Seleção, all ticked", [&] { d.SpeedButton9->click(); }, {"0", "0", "0"}, {"0,00", "0,000"}},
        {"Inverter Seleção, none ticked", [&] { d.SpeedButton9->click(); }, {"1", "1", "1"}, {"3,00", "60,000"}},
        {"Desmarcar Todos", [&] { d.SpeedButton8->click(); }, {"0", "0", "0"}, {"0,00", "0,000"}},
        {"tick the first and third, then invert",
         [&] {
             tick(d, {a, c});
             // With a and c ticked, inverting leaves only b, giving totals of 1 label and 20 kg.
             d.MarcarEtiquetasDevolucao(2);
         },
         {"0", "1", "0"},
         {"1,00", "20,000"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        k.act();
        EXPECT_EQ(column(d.Grid_LoteEntrada, "SELECIONADO"), k.ticks);
        EXPECT_EQ(totals(d), k.totals);
    }
    d.close();

    // Two rows of one label number count each its QUANTIDADE_ETIQUETA (2), adjacent or not; rows a
    // grid filter hides are neither ticked nor counted nor listed for the release.
    f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET NUMERO_CAIXA = '7TWIN' WHERE ID_LOTE_ENTRADA IN (:A, :B)",
           {{"A", a}, {"B", b}});
    Dialog twins;
    open(twins, record);
    twins.show();
    twins.SpeedButton7->click();
    // All three ticked count 2 + 2 + 1 = 5 labels, and the weight stays 10 + 20 + 30 = 60.
    EXPECT_EQ(totals(twins), (QStringList{"5,00", "60,000"}));
    ui::GridModel* m = twins.Grid_LoteEntrada->model();
    twins.SpeedButton8->click();
    // With only the 7TWIN rows shown, selecting all ticks a and b: 4 labels weighing 30.
    m->setFilter(m->columnOf("NUMERO_CAIXA"), {"7TWIN"});
    twins.SpeedButton7->click();
    EXPECT_EQ(totals(twins), (QStringList{"4,00", "30,000"}));
    // Only the two shown ticked labels are written under key 10; the hidden row c is not.
    EXPECT_EQ(twins.PreencherEtiquetasSelecionadas(), 2);
    EXPECT_EQ(
        f.count("SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO IN (:A, :B)", {{"A", a}, {"B", b}}),
        2);
    EXPECT_EQ(key10(f), 2);
    twins.close();
}

// Only labels still blocked with this record as their current block are listed.
TEST_P(ReturnDetailTest, listShowsOnlyLabelsStillBlockedUnderThisRecord)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), released = f.addLabel(), moved = f.addLabel(),
                 foreign = f.addLabel();
    // Label a and b stay blocked under the record, released is released by an earlier partial
    // release, moved ends up blocked under another record, and foreign belongs to another return.
    const qint64 record = f.blockReturn({a, b, released, moved}, QStringLiteral("DEV 7/2026"));
    f.blockReturn({foreign}, QStringLiteral("DEV 8/2026"));
    // Key 10 picks which label the earlier ReturnRelease run releases.
    f.fillKey(10, {released});
    RecordReleaseRequest earlier;
    earlier.idBloqueioLoteEntrada = record;
    earlier.idSetorIndustria = BlockFixture::sectorId;
    earlier.idMotivoBloqueio = BlockFixture::releaseReasonId;
    earlier.parecerDesbloqueio = QStringLiteral("Primeira análise");
    ReturnRelease::run(f.db(), earlier);
    f.unblock({moved});
    f.block({moved}, QStringLiteral("LAUDO 3/2026"));

    Dialog d;
    open(d, record);
    d.show();
    ui::DataGrid* g = d.Grid_LoteEntrada;
    EXPECT_EQ(column(g, "ID_LOTE_ENTRADA"), ids({a, b}));
    EXPECT_EQ(column(g, "SELECIONADO"), QStringList(2, "0"));
    EXPECT_EQ(column(g, "STATUS"), QStringList(2, "Bloqueada"));
    EXPECT_EQ(column(g, "ID_BOLETIM_OCORRENCIA_DEV"), QStringList(2, "1"));
    EXPECT_EQ(column(g, "ID_BLOQUEIO_LOTE_ENTRADA"), QStringList(2, QString::number(record)));
    EXPECT_EQ(g->model()->summaryText(g->model()->columnOf("PESO")), "41,000");
    // The quantity summary counts one per listed row, two in all.
    EXPECT_EQ(g->model()->summaryText(g->model()->columnOf("QUANTIDADE_ETIQUETA")), "2");
    d.close();
}

// A failure half-way, or a code that resolves to nothing, ends in the error with the database's
// text and Cancel; labels, history and record stay as they were, and key 10 is empty.
TEST_P(ReturnDetailTest, failuresWriteNothingAndEmptyTheList)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), guarded = f.addLabel();
    const qint64 record = f.blockReturn({a, b, guarded}, QStringLiteral("DEV 7/2026"));
    // Label guarded's history insert fails, which is what breaks the first case.
    f.failHistoryInsertOf({guarded});
    struct Case
    {
        const char* what;
        const char* sector;
        const char* reason;
        const char* errorPart;
    };
    // Codes 99 are given for the sector and then the reason, codes the fixture has no row for, so
    // the database error names the offending column.
    const Case cases[] = {
        {"history refused", "10", "30", "falha simulada no histórico"},
        {"unknown sector", "99", "30", "ID_SETOR_INDUSTRIA"},
        {"unknown reason", "10", "99", "ID_MOTIVO_BLOQUEIO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = f.snapshot();
        MessageLog log;
        Dialog d;
        open(d, record);
        d.show();
        // Selecting all includes guarded, so the first case reaches its failing insert.
        d.SpeedButton7->click();
        fill(d, QString::fromLatin1(c.sector), QString::fromLatin1(c.reason), "Parecer do laboratório");
        d.B_Desbloqueio->click();
        // Exactly two messages are expected: the question, answered by the log, then the error.
        ASSERT_EQ(log.texts.size(), 2);
        EXPECT_EQ(log.texts[0], question);
        EXPECT_EQ(log.kinds.value(1), ui::MessageKind::Error);
        EXPECT_TRUE(log.texts[1].startsWith(releaseFailed)) << log.texts[1].toStdString();
        EXPECT_TRUE(log.texts[1].contains(QString::fromUtf8(c.errorPart), Qt::CaseInsensitive))
            << log.texts[1].toStdString();
        // The dialog closes with Rejected rather than staying open at -1.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_EQ(key10(f), 0);
        EXPECT_FALSE(f.db().inTransaction());
        d.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReturnDetailTest, testing::ValuesIn(kBackends));

} // namespace
