// Hostile text through the windows' free-text fields: each case is stored or searched as the
// literal text, or refused with a message naming the field; no SQL error, nothing else changes.
#include "BlockFixture.h"
#include "LabelBuilderFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <DocumentsPage.h>
#include <ReturnsPage.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TF_BloqueioProducaoDetalheDocumento.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace {

// One hostile input; its name goes into each SCOPED_TRACE, so a failure reports which text broke
// which field or search mode.
struct Hostile
{
    const char* name;
    QString text;
};

// Every text is at least ten characters, so that it also passes as a parecer.
QList<Hostile> hostileTexts()
{
    // With a limit of 100, refusalFor refuses only the NUL and 5000-character cases. The search
    // tests below plant every other text as a stored document or description, and expect these two
    // to be refused.
    return {
        {"quotes", QStringLiteral("O'Brien \"NF\" 12'34 ''")},
        {"wildcards", QStringLiteral("100% NF_1 [a-z]* %_%")},
        {"backslashes", QStringLiteral("C:\\temp\\ \\% \\_ \\\\ fim\\")},
        {"parameters", QStringLiteral(":NUMERO_DOCUMENTO ::AGORA :1 :USUARIO ::")},
        {"second statement", QStringLiteral("x'; DELETE FROM QUARN_PCP.LOTE_ENTRADA; --")},
        {"quoted statement", QStringLiteral("\"); DROP TABLE QUARN.CLAUSULA_IN; /* x")},
        {"non-Latin", QStringLiteral("Lote 🐄🥩 ção 中文 Ωμέγα עברית")},
        {"control", QStringLiteral("tab\there\nnova linha \x1b[31m fim")}, // a memo turns a lone CR into a new line
        {"NUL", QStringLiteral("abc") + QChar(0) + QStringLiteral("def ghijk")},
        {"5000 characters", QString(5000, u'x')},
    };
}

// The tests compare whole strings against this, so the wording here and the message the windows
// show must match character for character, with the field caption in quotes.
QString nulRefusal(const QString& caption)
{
    return QStringLiteral("O campo \"%1\" contém um caractere nulo, que não pode ser gravado nem pesquisado. "
                          "Por favor verifique.")
        .arg(caption);
}

// Arguments go in as caption, limit, count; e.g. ("Número Documento", 100, 5000) for the
// 5000-character case in the document field.
QString lengthRefusal(const QString& caption, int max, int count)
{
    return QStringLiteral(
               "O campo \"%1\" aceita no máximo %2 caracteres; o texto informado tem %3. Por favor verifique.")
        .arg(caption)
        .arg(max)
        .arg(count);
}

// The refusal a field of this caption and size owes a text; empty when it must be stored.
QString refusalFor(const QString& text, const QString& caption, int max)
{
    // NUL is checked before length, so a text that has a NUL and is too long gets only the NUL
    // refusal.
    if (text.contains(QChar(0)))
        return nulRefusal(caption);
    // Counts code points, not UTF-16 units: "🐄" is 2 units in QString but counts 1, so 100 cows
    // (200 units) pass a 100-character limit.
    const int count = int(text.toUcs4().size());
    // A max of 0 or less turns the length check off. Otherwise a count above max is refused: 5000
    // > 100 gives the length refusal, while 100 gives an empty string, meaning the text must be
    // stored.
    return max > 0 && count > max ? lengthRefusal(caption, max, count) : QString();
}

// A text field of a writing dialog: how to put a label in the state it acts on, fill the
// dialog, confirm it, and read back what was stored.
struct WriteField
{
    const char* name;
    QString caption;
    // The limit in characters; it both sizes the "at the limit"/"one over" cases and builds the
    // expected refusal.
    int max;
    // Puts a fresh label in the state the dialog acts on.
    std::function<void(BlockFixture&, qint64 label)> prepare;
    // Writes `text` through the dialog for the label; returns the dialog's result.
    std::function<int(BlockFixture&, qint64 label, const QString& text)> write;
    // The stored values the text must reach, read back for the label.
    std::function<QStringList(BlockFixture&, qint64 label)> stored;
};

// Fills sector and reason with the fixture's codes, so that only the text under test can be
// refused. Mode 'B' takes the block reason and any other mode takes the release reason.
int blockDialog(BlockFixture& f, qint64 label, const char* mode, const QString& document, const QString& memo)
{
    f.fillKey(1, {label});
    TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode(mode));
    d.show();
    // -1 tells a dialog that refused and stayed open apart from Rejected (0) and Accepted (1); the
    // refusal branch expects exactly -1.
    d.setResult(-1);
    d.edtSetorResponsavel->setText(QString::number(BlockFixture::sectorCode));
    d.edtMotivoBloqueio->setText(
        QString::number(*mode == 'B' ? BlockFixture::blockReasonCode : BlockFixture::releaseReasonCode));
    // The document is typed only where the field is enabled, so in a mode that disables it the
    // document argument has no effect.
    if (d.Edt_NumeroDocumento->isEnabled())
        d.Edt_NumeroDocumento->setText(document);
    d.Memo_Observacao->setPlainText(memo);
    // Confirming either writes and accepts, or shows a warning and leaves the result at -1.
    d.B_Bloquear->click();
    return d.result();
}

// The column name is spliced in with arg(), and only the fixed literals from writeFields reach it;
// the label is bound as :L. The block record is reached through the label's history row.
QString recordOf(BlockFixture& f, qint64 label, const char* column)
{
    return f
        .scalar(QStringLiteral(
                    "SELECT B.%1 FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                    " ON H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA WHERE H.ID_LOTE_ENTRADA = :L")
                    .arg(QString::fromLatin1(column)),
                {{"L", label}})
        .toString();
}

// The latest history row of the label.
QString historyOf(BlockFixture& f, qint64 label, const char* column)
{
    // Sorting by history id descending with LIMIT 1 reads the newest row, so after prepare has
    // blocked the label, the unblock's own row is the one checked.
    return f
        .scalar(QStringLiteral("SELECT %1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L"
                               " ORDER BY ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1")
                    .arg(QString::fromLatin1(column)),
                {{"L", label}})
        .toString();
}

// The block fields need no preparation. Both parecer fields first block the label with f.block, so
// there is a block to release.
QList<WriteField> writeFields()
{
    return {
        {"block document", QStringLiteral("Número Documento"), 100, [](BlockFixture&, qint64) {},
         [](BlockFixture& f, qint64 label, const QString& text) {
             // The observation is fixed and ordinary, so a refusal can only come from the document
             // text.
             return blockDialog(f, label, "B", text, QStringLiteral("Observação comum"));
         },
         [](BlockFixture& f, qint64 label) {
             // The document must reach both the block record and the history row.
             return QStringList{recordOf(f, label, "NUMERO_DOCUMENTO"), historyOf(f, label, "NUMERO_DOCUMENTO")};
         }},
        {"block observation", QStringLiteral("Observação"), 2000, [](BlockFixture&, qint64) {},
         [](BlockFixture& f, qint64 label, const QString& text) {
             // A fixed, valid document keeps the observation the only text that can be refused.
             return blockDialog(f, label, "B", QStringLiteral("NF 1"), text);
         },
         [](BlockFixture& f, qint64 label) {
             // The same observation lands under two column names: OBSERVACAO in the record and
             // OBSERVACAO_PARECER in the history.
             return QStringList{recordOf(f, label, "OBSERVACAO"), historyOf(f, label, "OBSERVACAO_PARECER")};
         }},
        {"unblock parecer", QStringLiteral("Parecer"), 2000,
         [](BlockFixture& f, qint64 label) { f.block({label}, QStringLiteral("LAUDO 1")); },
         [](BlockFixture& f, qint64 label, const QString& text) { return blockDialog(f, label, "D", QString(), text); },
         [](BlockFixture& f, qint64 label) { return QStringList{historyOf(f, label, "OBSERVACAO_PARECER")}; }},
        {"record release parecer", QStringLiteral("Parecer"), 2000,
         [](BlockFixture& f, qint64 label) { f.block({label}, QStringLiteral("LAUDO 1")); },
         [](BlockFixture& f, qint64 label, const QString& text) {
             // The block record id is found through the history row that prepare created for this
             // label.
             const qint64 record = f.scalar("SELECT ID_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                            " WHERE ID_LOTE_ENTRADA = :L",
                                            {{"L", label}})
                                       .toLongLong();
             TF_BloqueioProducaoDetalheDocumento d;
             d.openRecord(record);
             // The same -1 sentinel as in blockDialog, set after openRecord so the refusal branch
             // can see that the dialog stayed open.
             d.setResult(-1);
             d.show();
             d.Edt_SetorResponsavel->setText(QString::number(BlockFixture::sectorCode));
             d.Edt_MotivoBloqueio->setText(QString::number(BlockFixture::releaseReasonCode));
             // DBMemo2 takes the text under test; sector and reason are fixed as in blockDialog.
             d.DBMemo2->setPlainText(text);
             d.B_Desbloqueio->click();
             return d.result();
         },
         [](BlockFixture& f, qint64 label) { return QStringList{recordOf(f, label, "PARECER_DESBLOQUEIO")}; }},
    };
}

// Row counts of the tables a write must leave alone, and the block data as text.
QStringList untouched(BlockFixture& f)
{
    // Each entry is "TABLE count". The lists are compared before and after the write, so a row
    // added to or removed from any listed table fails the test.
    QStringList out;
    for (const char* table : {"QUARN_PCP.LOTE_ENTRADA", "QUARN_PCP.SETOR_INDUSTRIA", "QUARN_PCP.MOTIVO_BLOQUEIO",
                              "QUARN_FIS.EMPRESA", "QUARN_VEN.PRODUTO", "QUARN_MAT.ALMOXARIFADO"})
        out << QString::fromLatin1(table) + u' ' +
                   QString::number(f.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))));
    return out;
}

// Parameterized by backend name, which is passed straight to BlockFixture.
class HostileWriteTest : public testing::TestWithParam<const char*>
{
};

TEST_P(HostileWriteTest, dialogsStoreTheLiteralTextOrRefuseItNamingTheField)
{
    // The fixture is built on this case's backend.
    BlockFixture f(GetParam());
    // An unavailable backend returns early, so the test passes without checking anything there.
    if (!f.available())
        return;
    QList<Hostile> cases = hostileTexts();
    for (const WriteField& field : writeFields()) {
        // At the column's size in characters (an emoji is one) it is stored; one more is refused.
        QList<Hostile> sized = cases;
        // atLimit is field.max cows: exactly max characters but twice as many UTF-16 units. For
        // example, 100 cows (200 units) in the document field must be stored.
        QString atLimit;
        for (int i = 0; i < field.max; ++i)
            atLimit += QStringLiteral("🐄");
        // "one over" is max+1 plain letters; for the document field, 101 'y' must give
        // lengthRefusal(caption, 100, 101).
        sized << Hostile{"at the limit", atLimit} << Hostile{"one over", QString(field.max + 1, u'y')};
        for (const Hostile& c : sized) {
            SCOPED_TRACE(std::string(field.name) + " / " + c.name);
            // A fresh label per case keeps one case's block from changing the state the next case
            // acts on.
            const qint64 label = f.addLabel();
            field.prepare(f, label);
            // Snapshot, counts and the expected refusal are all taken before the write, so the
            // comparisons afterwards see only what the write changed.
            const QStringList before = f.snapshot();
            const QStringList others = untouched(f);
            const QString refusal = refusalFor(c.text, field.caption, field.max);
            // The log collects the texts and kinds of the messages shown while it lives, so it is
            // declared just before the write.
            MessageLog log;
            const int result = field.write(f, label, c.text);
            EXPECT_EQ(untouched(f), others);
            // The fixture's consistency checks must hold on both paths, stored and refused.
            EXPECT_EQ(f.invariantBreaks(), QStringList());
            // Refused: exactly one warning with the exact text, the dialog left open, and the
            // snapshot unchanged.
            if (!refusal.isEmpty()) {
                EXPECT_EQ(log.texts, QStringList{refusal});
                EXPECT_EQ(log.kinds, QList<ui::MessageKind>{ui::MessageKind::Warning});
                EXPECT_EQ(result, -1) << "the dialog stays open";
                EXPECT_EQ(f.snapshot(), before) << "nothing written";
                continue;
            }
            // Accepted without any message: every column the text must reach holds exactly the
            // text as typed.
            EXPECT_EQ(log.texts, QStringList());
            EXPECT_EQ(result, QDialog::Accepted);
            for (const QString& stored : field.stored(f, label))
                EXPECT_EQ(stored, c.text) << "stored as typed";
        }
    }
}

// The documents page's number search: each text finds its own record and only it, in every mode
// that takes the text whole; a decoy where % and _ stand for other characters is never found.
class HostileDocumentSearchTest : public WorkbenchTest
{
protected:
    // The grid model of the documents page, read directly rather than through the widgets.
    ui::GridModel& model() { return *form().TbS_DocumentosBloqueados->grid()->model(); }
    // Returns an empty list when the model is not open, so a search that never ran compares
    // unequal to {text}.
    QStringList documents()
    {
        QStringList out;
        if (!model().isOpen())
            return out;
        // Values come out in shown-row order.
        const int c = model().columnOf(QStringLiteral("NUMERO_DOCUMENTO"));
        model().forEachShown([&](int r) { out << model().value(r, c).toString(); });
        return out;
    }
};

QString decoyOf(QString text)
{
    return text.replace(u'%', u'Q').replace(u'_', u'W').replace(u'\\', u'B');
}

// Only the caption of refusalFor is blank here, because only whether the result is empty matters.
TEST_P(HostileDocumentSearchTest, findsExactlyTheLiteralDocument)
{
    QList<Hostile> stored;
    for (const Hostile& c : hostileTexts())
        if (refusalFor(c.text, QString(), 100).isEmpty())
            stored << c;
    // Eight stored texts plus five decoys take minutes 0 to 12, so each block gets its own time
    // and QTime(8, minute) stays valid.
    int minute = 0;
    for (const Hostile& c : stored) {
        LabelPlant::Block b;
        b.documento = c.text;
        b.at = QDateTime(QDate(2026, 3, 2), QTime(8, minute++));
        // b is fresh on each pass, so the text's block holds one new label; the decoy's block
        // replaces that list with another new label.
        b.labels << plant->label();
        plant->block(b);
        if (decoyOf(c.text) != c.text) {
            b.documento = decoyOf(c.text);
            b.labels = {plant->label()};
            b.at = QDateTime(QDate(2026, 3, 2), QTime(8, minute++));
            plant->block(b);
        }
    }
    // The record count is taken before the searches, to show afterwards that searching wrote
    // nothing.
    const qint64 records = plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toLongLong();
    type("edtEmpresa", QStringLiteral("1"));
    form().PgC_ControleQualidade->setCurrentIndex(1);
    tick("CkB_Documentos");
    // Each mode must list only the exact record: "Contendo", "Iniciado" and "Finalizado" must not
    // reach the decoy either.
    for (const char* mode : {"=", "Contendo", "Iniciado", "Finalizado"}) {
        w<QComboBox>("ComboOperador")->setCurrentText(QString::fromLatin1(mode));
        for (const Hostile& c : hostileTexts()) {
            SCOPED_TRACE(std::string(mode) + " / " + c.name);
            // Cleared per case, so each expectation sees only the messages of this search.
            messages.clear();
            type("Edt_Documento", c.text); // leaving the field searches
            // The search refuses the same texts the write refuses: the NUL and the 5000-character
            // cases.
            const QString refusal = refusalFor(c.text, QStringLiteral("Número Documento"), 100);
            if (!refusal.isEmpty()) {
                EXPECT_EQ(messages, QStringList{refusal});
                continue;
            }
            EXPECT_EQ(messages, QStringList());
            EXPECT_EQ(documents(), QStringList{c.text});
        }
    }
    // Searching must leave the block records as they were.
    EXPECT_EQ(plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toLongLong(), records);
}

// The returns page takes its document text the same way: literal, or refused naming the field.
TEST_P(HostileDocumentSearchTest, returnsPageFindsExactlyTheLiteralDocument)
{
    plant->setReturnSwitch(1);
    plant->exec("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
    plant->order(20, QDate(2026, 2, 1));
    int minute = 0;
    // Each call reports on order 20 at its own minute from 9:00, then blocks a new label with the
    // given document tied to that report.
    auto returned = [&](const QString& documento) {
        const QDateTime when(QDate(2026, 3, 5), QTime(9, minute++));
        const qint64 report = plant->report({20, "I", 1, true, when});
        plant->block({plant->label()}, when, documento, report);
    };
    // The same filtering as the documents test: refused texts are not planted, and a decoy is
    // planted only where it differs.
    for (const Hostile& c : hostileTexts()) {
        if (!refusalFor(c.text, QString(), 100).isEmpty())
            continue;
        returned(c.text);
        if (decoyOf(c.text) != c.text)
            returned(decoyOf(c.text));
    }
    type("edtEmpresa", QStringLiteral("1"));
    form().PgC_ControleQualidade->setCurrentIndex(2);
    tick("CkB_DocumentoDevolucao");
    // Read from the returns page's grid model, as documents() does for the documents page.
    ui::GridModel& m = *form().TbS_Devolucoes->grid()->model();
    for (const char* mode : {"=", "Contendo", "Iniciado", "Finalizado"}) {
        w<QComboBox>("ComboOperadorDevolucao")->setCurrentText(QString::fromLatin1(mode));
        for (const Hostile& c : hostileTexts()) {
            SCOPED_TRACE(std::string(mode) + " / " + c.name);
            messages.clear();
            type("Edt_DocumentoDevolucao", c.text); // leaving the field searches
            const QString refusal = refusalFor(c.text, QStringLiteral("Número Documento"), 100);
            if (!refusal.isEmpty()) {
                EXPECT_EQ(messages, QStringList{refusal});
                continue;
            }
            EXPECT_EQ(messages, QStringList());
            QStringList found;
            // An unopened model leaves found empty, which fails the comparison with {c.text}.
            if (m.isOpen())
                m.forEachShown([&](int r) { found << m.value(r, QStringLiteral("NUMERO_DOCUMENTO")).toString(); });
            EXPECT_EQ(found, QStringList{c.text});
        }
    }
}

// The lookup dialog's word search: "Contendo" finds exactly the row holding the text, so the
// dialog picks it by itself; a text no row holds finds nothing; a NUL is refused.
TEST_P(HostileWriteTest, lookupSearchFindsExactlyTheLiteralRow)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // Codes step by 2: the text takes the even code and its decoy the next one; e.g. "quotes" gets
    // 100 (101 unused) and "wildcards" gets 102 with its decoy at 103.
    int code = 100;
    QHash<QString, int> codes;
    for (const Hostile& c : hostileTexts()) {
        if (!refusalFor(c.text, QString(), 100).isEmpty())
            continue;
        // Only planted texts are recorded, so the else branch below is left with the
        // 5000-character case.
        codes.insert(c.text, code);
        f.exec("INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
               " VALUES (:ID, :C, :D, 1)",
               {{"ID", code}, {"C", code}, {"D", c.text}});
        if (decoyOf(c.text) != c.text)
            f.exec("INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
                   " VALUES (:ID, :C, :D, 1)",
                   {{"ID", code + 1}, {"C", code + 1}, {"D", decoyOf(c.text)}});
        code += 2;
    }
    TF_PesquisaGlobal5 lookup;
    for (const Hostile& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        // Stays -1 when the dialog closed itself after the search, having picked the single row.
        int found = -1;
        // Runs once the lookup is shown modally. It searches with "Contendo" and, if the dialog is
        // still open, records how many rows were left and cancels.
        whenModalShown([&](QWidget* modal) {
            auto* d = static_cast<TF_PesquisaGlobal5*>(modal);
            d->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            d->Word_Search->setText(c.text);
            d->B_Localiza->click();
            if (d->isVisible()) {
                found = d->DBGrid1->model()->rowCount();
                d->B_Cancela->click();
            }
        });
        // The chosen value is null when the dialog was cancelled or refused the text.
        const QVariant chosen =
            lookup.Open(QStringLiteral("SELECT CODIGO_SETOR, DESCRICAO FROM QUARN_PCP.SETOR_INDUSTRIA"), 1, 2, 3,
                        pgStyle::pgWordSearch, QString());
        // NUL: refused with caption "Pesquisa" and nothing chosen. Planted text: no message and
        // its own code chosen; found only shows up in the failure output. Anything else: no row
        // found and nothing chosen.
        if (c.text.contains(QChar(0))) {
            EXPECT_EQ(log.texts, QStringList{nulRefusal(QStringLiteral("Pesquisa"))});
            EXPECT_TRUE(chosen.isNull());
        } else if (codes.contains(c.text)) {
            EXPECT_EQ(log.texts, QStringList());
            EXPECT_EQ(chosen.toInt(), codes.value(c.text)) << "rows left: " << found;
        } else {
            EXPECT_EQ(log.texts, QStringList());
            EXPECT_EQ(found, 0) << "no row holds it";
            EXPECT_TRUE(chosen.isNull());
        }
    }
}

// The labels page: the label field finds exactly the box numbered with the text; the other text
// filters (compared whole) run without an error and find nothing no box holds; a NUL is refused.
class HostileLabelSearchTest : public WorkbenchTest
{
};

TEST_P(HostileLabelSearchTest, labelFieldAndTextFiltersTakeTheTextLiterally)
{
    // Label numbers hold 30 characters.
    const QString numbers[] = {
        QStringLiteral("O'B \"NF\" 1'"),       QStringLiteral("10%_\\x"),       QStringLiteral(":NUMERO_CAIXA::"),
        QStringLiteral("x';DELETE FROM T;--"), QStringLiteral("🐄 ção 中文 Ωμ"), QStringLiteral("a\tb\x1b[0mc"),
    };
    for (const QString& n : numbers) {
        LabelPlant::Label l;
        l.numero = n;
        plant->label(l);
    }
    // The decoy differs from "10%_\\x" only where % and _ stand; a wildcard match would list it
    // too.
    LabelPlant::Label decoy;
    decoy.numero = QStringLiteral("10XY\\x");
    plant->label(decoy);
    // The label count is taken before the searches, to show afterwards that nothing was written.
    const qint64 labels = plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA").toLongLong();
    form();
    tick("ckbEtiqueta");
    for (const QString& n : numbers) {
        SCOPED_TRACE(n.toStdString());
        messages.clear();
        // Each number must list exactly its own box and raise no message.
        type("edtEtiqueta", n); // leaving the field finds the box and lists it
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(column("NUMERO_CAIXA"), QStringList{n});
    }
    messages.clear();
    // The label field applies no length refusal: 5000 nines simply find no box and give the
    // not-found warning.
    type("edtEtiqueta", QString(5000, u'9'));
    EXPECT_EQ(messages, QStringList{QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique.")});
    messages.clear();
    type("edtEtiqueta", QStringLiteral("E1") + QChar(0));
    EXPECT_EQ(messages, QStringList{nulRefusal(QStringLiteral("Etiqueta"))});
    // Unticked, so the label field no longer narrows the filter searches that follow.
    tick("ckbEtiqueta", false);

    clickLabel("lblMostrarRastreioOrigem");
    // Each filter is paired with the caption its NUL refusal must name.
    const std::pair<const char*, QString> filters[] = {{"edtRastreabilidade", QStringLiteral("Rastreabilidade")},
                                                       {"edtSIF", QStringLiteral("SIF")},
                                                       {"edtDocumento", QStringLiteral("Documento")},
                                                       {"edtLoteOrigem", QStringLiteral("Lote Origem")}};
    for (const auto& [name, caption] : filters) {
        for (const Hostile& c : hostileTexts()) {
            SCOPED_TRACE(std::string(name) + " / " + c.name);
            // Company and warehouse are typed again for every case, before the search.
            type("edtEmpresa", QStringLiteral("1"));
            type("edtAlmoxarifado", QStringLiteral("10"));
            // setText, unlike type(), does not leave the field, so the search runs only on
            // B_Localizar.
            w<QLineEdit>(name)->setText(c.text);
            messages.clear();
            click("B_Localizar");
            // NUL: refused naming the filter. Any other text, the 5000-character one included: the
            // grid opens without an error and lists no box.
            if (c.text.contains(QChar(0))) {
                EXPECT_EQ(messages, QStringList{nulRefusal(caption)});
            } else {
                EXPECT_EQ(messages, QStringList());
                EXPECT_TRUE(form().labelGrid()->model()->isOpen());
                EXPECT_EQ(column("NUMERO_CAIXA"), QStringList());
            }
            // Cleared, so the next case and the next filter start with only their own text.
            w<QLineEdit>(name)->clear();
        }
    }
    // The searches must leave the label table's row count unchanged.
    EXPECT_EQ(plant->scalar("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA").toLongLong(), labels);
}

// Each suite runs once for every backend in kBackends; the document and label searches share the
// same list.
INSTANTIATE_TEST_SUITE_P(Backends, HostileWriteTest, testing::ValuesIn(kBackends));
INSTANTIATE_TEST_SUITE_P(Backends, HostileLabelSearchTest, testing::ValuesIn(kBackends));
INSTANTIATE_TEST_SUITE_P(Backends, HostileDocumentSearchTest, testing::ValuesIn(kBackends));

} // namespace
