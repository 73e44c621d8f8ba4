/*
 * Drives the block detail dialog on each backend in kBackends: inputs are set, the confirm button
 * is clicked, and the warnings caught by MessageLog, the dialog's result code and the database
 * rows are checked. Each parameterised test builds a BlockFixture and returns early when its
 * backend is unavailable, so that backend's run passes without checking anything. The ids to act
 * on are put in the IN-list with fillKey before the confirm click, key 1 for labels and key 9 for
 * records. The cases cover the captions per mode, the checks made before writing, code lookups on
 * leaving a field or pressing F3, a failed write, and labels another user blocked first.
 */
#include "BlockFixture.h"
#include "UiTestHelpers.h"

#include <EventGuard.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace {

// The refusal texts are compared whole against what MessageLog recorded, so a change in the
// dialog's wording, accents or punctuation must be copied here character for character.
const QString sectorRefused =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido. Por favor verifique.");
const QString reasonRefused =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. Por favor verifique.");
const QString documentRefused =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\".");
const QString parecerMissing =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer!.");
const QString parecerShort = QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário "
                                            "informar o Parecer com valor maior que 10 caracteres!.");
// These two keep the field name as one word with no space after the full stop, matching what the
// dialog shows when a code lookup finds nothing.
const QString sectorNotFound = QStringLiteral("ATENÇÃO! SetorResponsavel não localizada.Por favor verifique.");
const QString reasonNotFound = QStringLiteral("ATENÇÃO! MotivoBloqueio não localizada.Por favor verifique.");

class BlockDialogTest : public testing::TestWithParam<const char*>
{
protected:
    // Sets the four inputs with setText, so no key event and no field-exit lookup runs; the
    // confirm click then judges the raw text.
    static void fill(TF_BloqueioProducaoDetalhe& d, const QString& sector, const QString& reason,
                     const QString& document, const QString& memo)
    {
        d.edtSetorResponsavel->setText(sector);
        d.edtMotivoBloqueio->setText(reason);
        d.Edt_NumeroDocumento->setText(document);
        d.Memo_Observacao->setPlainText(memo);
    }
    // Counts history rows of every label, so one accepted write over a and b adds two.
    static qint64 history(BlockFixture& f)
    {
        return f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA");
    }
};

// Needs no database, so it is a plain test rather than one per backend.
TEST(BlockDialogCaptions, followTheMode)
{
    struct Case
    {
        const char* mode;
        const char* title;
        const char* button;
        const char* hint;
        const char* reason;
        const char* memo;
        bool documentEnabled;
    };
    const Case cases[] = {
        {"B", "Bloquear Produção", "&Bloquear", "Bloquear Produção", "Motivo Bloqueio", "Observação", true},
        {"D", "Desbloquear Produção", "Des&bloquear", "Desbloquear Produção", "Motivo Desbloqueio", "Parecer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        {
            // A dialog built with no request must start in block mode; it is destroyed before the
            // dialog for the mode under test is built.
            TF_BloqueioProducaoDetalhe fresh;
            EXPECT_EQ(fresh.objectName(), "F_BloqueioProducaoDetalhe");
            EXPECT_EQ(fresh.tipoOperacao(), "B") << "the mode after creation";
        }
        TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode(c.mode));
        d.show();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(d.B_Bloquear->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(d.B_Bloquear->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(d.lblMotivoBloqueio->text(), QString::fromUtf8(c.reason));
        EXPECT_EQ(d.Lbl_ObservacaoParecer->text(), QString::fromUtf8(c.memo));
        EXPECT_EQ(d.Edt_NumeroDocumento->isEnabled(), c.documentEnabled);
        // The document field's base is white exactly when it is enabled, so unblock mode both
        // disables and greys it.
        EXPECT_EQ(d.Edt_NumeroDocumento->palette().color(QPalette::Base) == QColor(Qt::white), c.documentEnabled);
        // Never cut while typed: a text longer than the column is refused on confirming.
        d.Edt_NumeroDocumento->setText(QString(150, u'x'));
        EXPECT_EQ(d.Edt_NumeroDocumento->text().size(), 150);
        d.close();
    }
}

// Every refusal keeps the dialog open and writes nothing; the accepted inputs write and close with OK.
TEST_P(BlockDialogTest, checksBeforeWriting)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel();
    struct Case
    {
        const char* mode;
        QString sector, reason, document, memo;
        QString message; // empty: accepted
    };
    // Cases share one fixture and run in order. Sector 11 and reason 21 exist but are inactive, so
    // they fail the lookup rather than the emptiness check, and a code of 0 counts as empty. The
    // document is judged by its trimmed text, so three spaces are refused; so is the parecer: nine
    // characters inside spaces are refused, ten pass. The two accepted cases come last, and the
    // queries after the loop rely on both.
    const Case cases[] = {
        {"B", "", "20", "LAUDO", "", sectorRefused},
        {"B", "0", "20", "LAUDO", "", sectorRefused},
        {"B", "11", "20", "LAUDO", "", sectorNotFound}, // inactive sector
        {"B", "99", "20", "LAUDO", "", sectorNotFound},
        {"B", "10", "", "LAUDO", "", reasonRefused},
        {"B", "10", "21", "LAUDO", "", reasonNotFound}, // inactive reason
        {"B", "10", "30", "LAUDO", "", reasonNotFound}, // a release reason in block mode
        {"B", "10", "20", "   ", "", documentRefused},
        {"D", "10", "20", "", "Laudo aprovado", reasonNotFound}, // a block reason in unblock mode
        {"D", "10", "30", "", "  \t ", parecerMissing},
        {"D", "10", "30", "", "  123456789  ", parecerShort},
        {"B", "10", "20", "  NF 123  ", "", ""},
        {"D", "10", "30", "", "  1234567890  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.sector.toStdString() + "/" + c.reason.toStdString() + "/" +
                     c.document.toStdString() + "/" + c.memo.toStdString());
        // Key 1 is refilled each case, so the two accepted cases act on a and b.
        f.fillKey(1, {a, b});
        const qint64 before = history(f);
        MessageLog log;
        TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode(c.mode));
        // A refusal leaves the result untouched, so -1 set beforehand tells it apart from both
        // Accepted and Rejected.
        d.setResult(-1);
        fill(d, c.sector, c.reason, c.document, c.memo);
        // click() runs the handler at once on a dialog that is never shown, so the checks, the
        // write and any message are done when it returns.
        d.B_Bloquear->click();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(log.texts, QStringList{c.message});
            EXPECT_EQ(log.kinds, QList<ui::MessageKind>{ui::MessageKind::Warning});
            EXPECT_EQ(d.result(), -1) << "the dialog stays open";
            EXPECT_EQ(history(f), before);
        } else {
            EXPECT_EQ(log.texts, QStringList());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            // Two rows: one each for a and b.
            EXPECT_EQ(history(f), before + 2);
        }
    }
    // The document number passed by its trimmed text and was stored as typed.
    EXPECT_EQ(f.scalar("SELECT NUMERO_DOCUMENTO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA").toString(), "  NF 123  ");
    // Both history rows of the block keep the padded document as well.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                      " WHERE BLOQUEADO = 1 AND NUMERO_DOCUMENTO = '  NF 123  '"),
              2);
    // The unblock's history rows keep the parecer with its surrounding spaces.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                      " WHERE BLOQUEADO = 0 AND OBSERVACAO_PARECER = '  1234567890  '"),
              2);
}

TEST_P(BlockDialogTest, leavingACodeFieldDescribesItAndTheLookupOffersActiveCodesOfTheMode)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // A local lookup is made the shared instance so F3 opens this one; it is cleared at the end
    // because it goes out of scope with the test.
    TF_PesquisaGlobal5 lookup;
    TF_PesquisaGlobal5::setInstance(&lookup);
    MessageLog log;
    TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode("D"));
    d.show();

    d.edtSetorResponsavel->setText("10");
    // Calling edtExit directly stands in for focus leaving the sector field.
    d.edtExit(d.edtSetorResponsavel);
    EXPECT_TRUE(d.validou);
    EXPECT_EQ(d.txtSetorResponsavel->text(), "Garantia da Qualidade");
    EXPECT_EQ(d.idSetorIndustria(), BlockFixture::sectorId);

    // F3 in the reason field opens the lookup on the release reasons; picking one checks it.
    QStringList offered;
    // Records every row the lookup offers as code and description, then picks the first row and
    // confirms, which should carry its code back into the reason field.
    whenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TF_PesquisaGlobal5*>(modal);
        auto* m = dialog->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            offered << m->index(r, 0).data().toString() + " " + m->index(r, 1).data().toString();
        dialog->DBGrid1->setCurrentIndex(m->index(0, 0));
        dialog->B_OK->click();
    });
    pressKey(d.edtMotivoBloqueio, Qt::Key_F3);
    // Only the active release reason is offered in unblock mode: block reason 20 and inactive
    // reason 21 are left out.
    EXPECT_EQ(offered, QStringList{"30 Laudo aprovado"});
    EXPECT_EQ(d.edtMotivoBloqueio->text(), "30");
    EXPECT_EQ(d.txtMotivoBloqueio->text(), "Laudo aprovado");
    EXPECT_EQ(d.idMotivoBloqueio(), BlockFixture::releaseReasonId);

    // A code that is gone clears the description and the id.
    d.edtSetorResponsavel->setText("11");
    d.edtSetorResponsavel->setFocus();
    ui::guarded([&] { d.edtExit(d.edtSetorResponsavel); });
    EXPECT_EQ(log.texts, QStringList{sectorNotFound});
    EXPECT_EQ(d.txtSetorResponsavel->text(), "");
    // The refused code also drops the id back to 0, not only the description.
    EXPECT_EQ(d.idSetorIndustria(), 0);
    EXPECT_TRUE(d.validou) << "a refused code leaves the last result";
    d.close();
    TF_PesquisaGlobal5::setInstance(nullptr);
}

TEST_P(BlockDialogTest, aFailedWriteShowsTheDatabaseTextAndClosesWithCancel)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), c = f.addLabel();
    // c is blocked first, under its own record, so the release case has a record whose label's
    // history insert will fail.
    f.fillKey(1, {c});
    {
        TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode("B")); // c blocked under a record with a document
        fill(d, "10", "20", "LAUDO", "");
        d.B_Bloquear->click();
        ASSERT_EQ(d.result(), QDialog::Accepted);
    }
    // From here history inserts for b and c fail: the block case reaches b directly, the release
    // case reaches c through its record.
    f.failHistoryInsertOf({b, c});
    struct Case
    {
        const char* mode;
        int documentType;
        const char* reason;
        const char* message;
    };
    const Case cases[] = {
        {"B", 0, "20", "Falha ao Bloquear os Produtos da Produção!"},
        {"D", 1, "30", "Falha ao Desbloquear os Produtos da Produção!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        f.fillKey(1, {a, b});
        // Key 9 names record id 1 for the release case; the block case works from key 1.
        f.fillKey(9, {1});
        const QStringList before = f.snapshot();
        MessageLog log;
        TF_BloqueioProducaoDetalhe d(
            BlockFixture::dialogMode(k.mode, k.documentType == 1 ? BlockTarget::Records : BlockTarget::Labels));
        fill(d, "10", QString::fromLatin1(k.reason), "LAUDO", "Parecer do laboratório");
        d.B_Bloquear->click();
        ASSERT_EQ(log.texts.size(), 1);
        EXPECT_EQ(log.kinds.value(0), ui::MessageKind::Error);
        // The message is the fixed failure text, a CRLF, then the database's own error text, which
        // must carry the simulated failure.
        EXPECT_TRUE(log.texts[0].startsWith(QString::fromUtf8(k.message) + "\r\n")) << log.texts[0].toStdString();
        EXPECT_TRUE(log.texts[0].contains("falha simulada no histórico")) << log.texts[0].toStdString();
        // Rejected, an unchanged snapshot and no open transaction together show the whole write
        // was undone.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_FALSE(f.db().inTransaction());
    }
}

// Another workstation blocked the ticked labels between the search and the confirmation: the
// block writes nothing, not even an empty record, and the user is told why.
TEST_P(BlockDialogTest, labelsAlreadyBlockedByAnotherUserLeaveNoEmptyRecord)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel();
    // Stands for the other workstation: a and b are blocked under one record before this dialog
    // confirms.
    f.block({a, b}, QStringLiteral("LAUDO DA OUTRA ESTAÇÃO"));
    f.fillKey(1, {a, b});
    const QStringList before = f.snapshot();

    MessageLog log;
    TF_BloqueioProducaoDetalhe d(BlockFixture::dialogMode("B"));
    fill(d, "10", "20", "LAUDO", "");
    d.B_Bloquear->click();
    ASSERT_EQ(log.texts.size(), 1);
    EXPECT_EQ(log.kinds.value(0), ui::MessageKind::Warning);
    EXPECT_EQ(log.texts[0], QStringLiteral("Nenhuma etiqueta foi bloqueada: as etiquetas selecionadas já foram "
                                           "bloqueadas por outro usuário."));
    EXPECT_EQ(d.result(), QDialog::Accepted) << "the workbench searches again and shows who holds them";
    EXPECT_EQ(f.snapshot(), before);
    // Still one record, the other station's.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, BlockDialogTest, testing::ValuesIn(kBackends));

} // namespace
