// The end of a failed write: a lost connection goes on, untouched, to the error dialog; any other
// failure is shown with its text. The window's closing step runs on both roads, after the message.
#include <WriteFailure.h>

#include <DbError.h>
#include <Messages.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace {

TEST(WriteFailure, aLostConnectionGoesOnAndAnyOtherFailureIsShownWithItsText)
{
    QStringList log; // the messages shown and the closing step, in order
    ui::setMessageHook([&](ui::MessageKind kind, const QString& text) {
        log << (kind == ui::MessageKind::Error ? QStringLiteral("erro: ") : QStringLiteral("outro: ")) + text;
        return QMessageBox::Ok;
    });
    const QString failure = QStringLiteral("Falha ao gravar a Permissão de Desbloqueio!");
    struct Case
    {
        const char* code; // the backend's code of a database error; nullptr: another error
        const char* text;
        bool closing;  // the window passes a closing step
        bool rethrown; // reaches the caller's caller as the same engine::DbError
        QStringList expected;
    };
    const QString shown = QStringLiteral("erro: Falha ao gravar a Permissão de Desbloqueio!\r\n");
    const Case cases[] = {
        {"57P01", "terminating connection", true, true, {"fecha"}}, // the server shut down
        {"08006", "server closed the connection", false, true, {}},
        {"23505", "duplicate key value", true, false, {shown + "duplicate key value", "fecha"}},
        {"57014", "canceling statement", false, false, {shown + "canceling statement"}},
        {nullptr, "disco cheio", true, false, {shown + "disco cheio", "fecha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.clear();
        bool rethrown = false;
        try {
            try {
                if (!c.code)
                    throw std::runtime_error(c.text);
                throw engine::DbError(QString::fromLatin1(c.text), QString::fromLatin1(c.code));
            } catch (const std::exception& e) {
                reportWriteFailure(e, failure, nullptr,
                                   c.closing ? std::function<void()>([&] { log << QStringLiteral("fecha"); })
                                             : std::function<void()>());
            }
        } catch (const engine::DbError& e) {
            rethrown = true;
            EXPECT_TRUE(e.connectionLost());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped: " << e.what();
        }
        EXPECT_EQ(rethrown, c.rethrown);
        EXPECT_EQ(log, c.expected);
    }
    ui::setMessageHook(nullptr);
}

} // namespace
