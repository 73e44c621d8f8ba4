/*
 * Tests for the error dialog and the event guard. A fixture timer plays the user: while the dialog
 * is visible it records the memo text and clicks the button that closes it, so each shown message
 * lands in shown_ in order. Translate shows a worded message for database errors and keeps the raw
 * text as the technical message. An error carrying the upper-case accounting marker takes a
 * separate road: it opens a report hook and shows nothing. ui::guarded drops Abort and passes
 * other exceptions to the error handler, or to a plain message when no handler is set.
 */
#include <TF_Erro.h>

#include "PlantScratch.h"

#include <DbError.h>
#include <EventGuard.h>
#include <Messages.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

class ErrorDialog : public testing::TestWithParam<const char*>
{
protected:
    // Skipping inside SetUp also skips the test body. In that case neither the database nor the
    // timer is set up.
    void SetUp() override
    {
        plant_ = std::make_unique<PlantScratch>(GetParam());
        if (!plant_->available())
            GTEST_SKIP();
        // The component named Data_Base is the one the dialog's database lookups use.
        db_ = plant_->scratch().component(QStringLiteral("Data_Base"));
        // The lambda runs with the dialog as context and acts only while it is shown. It reads the
        // memo before clicking, because the click closes the dialog.
        QObject::connect(&timer_, &QTimer::timeout, &dialog_, [this] {
            if (dialog_.isVisible()) {
                shown_ << dialog_.Memo1->toPlainText();
                dialog_.SpeedButton1->click();
            }
        });
        // The 10 ms period fires from whatever event loop runs while the dialog is shown.
        timer_.start(10);
    }

    // Owns the scratch database. It must outlive db_, which is declared after it and so destroyed
    // first.
    std::unique_ptr<PlantScratch> plant_;
    std::unique_ptr<engine::Database> db_;
    TF_Erro dialog_;
    QTimer timer_;
    // The memo texts of the dialogs the timer closed, oldest first.
    QStringList shown_;
};

TEST_P(ErrorDialog, showsWhatTheDatabaseWordsAndKeepsTheRaisedText)
{
    // A unique violation raised by the backend itself.
    PlantScratch::exec(*db_, "INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
                             " VALUES (1, 1, 'Qualidade', 1)");
    // The first insert above holds the key, so this second insert must raise the backend's own
    // unique violation.
    try {
        PlantScratch::exec(*db_, "INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
                                 " VALUES (1, 1, 'Qualidade', 1)");
        FAIL() << "duplicate accepted";
    } catch (const engine::DbError& e) {
        // The user sees a worded message, checked below, while sMensagemTecnica keeps the
        // backend's raw text.
        dialog_.Translate(nullptr, e);
        EXPECT_EQ(dialog_.sMensagemTecnica, e.message());
    }
    // The module's own message passes through unchanged.
    dialog_.Translate(nullptr, ui::ModuleError(QStringLiteral("Tipo de dado inválido!")));
    ASSERT_EQ(shown_.size(), 2);
    EXPECT_EQ(shown_[0], QStringLiteral("Registro já cadastrado: já existe um registro com estes dados."));
    EXPECT_EQ(shown_[1], QStringLiteral("Tipo de dado inválido!"));

    // The clipboard gets the shown and technical texts of the last Translate call. For a module
    // error both are the same text.
    dialog_.Copiarinformaestcnicas1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\nTipo de dado inválido!\n\n"
                             "****** Mensagem Técnica ******\nTipo de dado inválido!\n"));
}

// Sets the session company to 1 and leaves one pending finding for it. Translating a CTB_ONLINE
// error then records the findings before calling the report hook, so the hook sees one row. It
// shows no message and leaves sMensagemTecnica alone. Afterwards the recorded and pending tables
// are both empty.
TEST_P(ErrorDialog, accountingRoadRecordsShowsAndClears)
{
    // Findings a refused posting left behind, for the session's company.
    PlantScratch::exec(*db_, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
    PlantScratch::exec(*db_, "INSERT INTO QUARN_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA,"
                             " DESCRICAO_ERRO) VALUES (1, 1, :D, 'Conta contábil inexistente')",
                       {{"D", QDateTime(QDate(2026, 12, 1), QTime(8, 0))}});
    int reportRows = -1;
    // The hook is static. It is cleared right after use so other tests never reach it.
    TF_Erro::setAccountingReport([&](QWidget*) {
        reportRows = PlantScratch::scalar(*db_, "SELECT COUNT(*) FROM QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt();
    });
    // Preset so the test can see that the accounting road does not overwrite it.
    dialog_.sMensagemTecnica = QStringLiteral("anterior");
    dialog_.Translate(nullptr, engine::DbError(QStringLiteral("ORA-20001: CTB_ONLINE lançamento recusado")));
    TF_Erro::setAccountingReport(nullptr);

    EXPECT_EQ(reportRows, 1);        // recorded before the report opened
    EXPECT_TRUE(shown_.isEmpty());   // no message of its own
    EXPECT_EQ(dialog_.sMensagemTecnica, QStringLiteral("anterior"));
    EXPECT_EQ(PlantScratch::scalar(*db_, "SELECT COUNT(*) FROM QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
    EXPECT_EQ(PlantScratch::scalar(*db_, "SELECT COUNT(*) FROM QUARN_FIS.INCONSISTENCIA_PENDENTE").toInt(), 0);

    // The marker in lower case takes the ordinary road.
    dialog_.Translate(nullptr, ui::ModuleError(QStringLiteral("falha ctb_online")));
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_[0], QStringLiteral("falha ctb_online"));
}

// The connection is pointed at a SQLite file that cannot exist. Wording the message needs the
// database, so Translate lets the DbError escape. It does so after storing the technical text and
// before showing anything.
TEST_P(ErrorDialog, failingMessageFunctionLeavesTheHandler)
{
    db_->close();
    db_->setParams({QStringLiteral("SERVER NAME=/nonexistent/folder/x.db")}); // the database is gone
    db_->setDriverName(QStringLiteral("SQLITE"));
    EXPECT_THROW(dialog_.Translate(nullptr, ui::ModuleError(QStringLiteral("qualquer"))), engine::DbError);
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(dialog_.sMensagemTecnica, QStringLiteral("qualquer"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ErrorDialog, testing::ValuesIn(kBackends));

// With no error translated yet, both sections are empty but keep their headers and line breaks.
TEST(ErrorDialogClipboard, beforeAnyError)
{
    TF_Erro dialog;
    dialog.Copiarinformaestcnicas1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\n\n\n****** Mensagem Técnica ******\n\n"));
}

// Abort never reaches the handler. ModuleError and DbError reach it in throw order with their
// message text; the SQL state does not appear.
TEST(EventGuard, dropsAbortAndRoutesTheRest)
{
    QStringList handled;
    ui::setErrorHandler([&](const std::exception& e) { handled << ui::errorText(e); });
    ui::guarded([] { throw ui::Abort(); });
    ui::guarded([] { throw ui::ModuleError(QStringLiteral("Extensão de arquivo não suportada!")); });
    ui::guarded([] { throw engine::DbError(QStringLiteral("texto do banco"), QStringLiteral("23505")); });
    ui::resetErrorHandler();
    EXPECT_EQ(handled, (QStringList{"Extensão de arquivo não suportada!", "texto do banco"}));

    // Before the module is synchronised: a plain critical message.
    QStringList plain;
    // Returning Ok stands for the user's answer. Only Error messages are collected.
    ui::setMessageHook([&](ui::MessageKind kind, const QString& text) {
        if (kind == ui::MessageKind::Error)
            plain << text;
        return QMessageBox::Ok;
    });
    // After resetErrorHandler no handler is set, so guarded falls back to a plain critical
    // message.
    ui::guarded([] { throw ui::ModuleError(QStringLiteral("antes do DBSync")); });
    ui::setMessageHook(nullptr);
    EXPECT_EQ(plain, QStringList{"antes do DBSync"});
}

} // namespace
