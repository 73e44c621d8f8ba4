#include "BlockFixture.h"
#include "UiTestHelpers.h"

#include <Query.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

class BlockDialogRunTest : public testing::TestWithParam<const char*>
{
protected:
    static QList<qint64> key(BlockFixture& f, int k)
    {
        QList<qint64> ids;
        engine::Query q(f.db());
        q.setSql(QStringLiteral("SELECT NUMERO FROM QUARN.CLAUSULA_IN WHERE CHAVE = :K ORDER BY NUMERO"));
        q.setParam(QStringLiteral("K"), k);
        for (q.open(); !q.eof(); q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }
};

// The entry the workbench and the recall open the dialog through: the request's ids, and only they,
// are in the IN-list under its target's key, the other key emptied, by the time its question is
// asked; No opens nothing; Yes opens the dialog in the request's mode, and what the user confirms
// there writes those ids.
TEST_P(BlockDialogRunTest, handsOnExactlyTheRequestsIdsAndOpensInItsMode)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 a = f.addLabel(), b = f.addLabel(), stale = f.addLabel(), c = f.addLabel(), d = f.addLabel();
    const qint64 record = f.block({c, d}, QStringLiteral("LAUDO CD"));
    auto flags = [&] { return QList<int>{f.flag(a), f.flag(b), f.flag(stale), f.flag(c), f.flag(d)}; };

    // Answered No: the ids are handed on, nothing is written.
    {
        f.fillKey(1, {a, b});
        f.fillKey(9, {record});
        BlockRequest request = BlockFixture::dialogMode("B");
        request.ids = {stale};
        request.question = QStringLiteral("Confirma o Bloqueio dos Produtos selecionados?");
        const QStringList before = f.snapshot();
        MessageLog no(QMessageBox::No);
        EXPECT_FALSE(TF_BloqueioProducaoDetalhe::run(nullptr, request));
        EXPECT_EQ(no.texts, QStringList{request.question});
        EXPECT_EQ(key(f, 1), QList<qint64>{stale});
        EXPECT_EQ(key(f, 9), QList<qint64>());
        EXPECT_EQ(f.snapshot(), before);
    }

    struct Case
    {
        const char* what;
        const char* mode;
        BlockTarget target;
        QVector<qint64> ids;
        QString document;         // handed to the dialog
        QList<qint64> key1, key9; // while the dialog is open
        QList<int> flags;         // a, b, stale, c, d afterwards
    };
    const Case cases[] = {
        {"block labels", "B", BlockTarget::Labels, {a, b}, "", {a, b}, {}, {1, 1, 0, 1, 1}},
        {"unblock labels", "D", BlockTarget::Labels, {b}, "", {b}, {}, {1, 0, 0, 1, 1}},
        {"release records", "D", BlockTarget::Records, {record}, "LAUDO CD", {}, {record}, {1, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Left by an earlier action: acted on, they would change a or the stale label.
        f.fillKey(1, {a, stale});
        f.fillKey(9, {record + 100});
        const bool block = *k.mode == 'B';
        BlockRequest request = BlockFixture::dialogMode(k.mode, k.target);
        request.ids = k.ids;
        request.numeroDocumento = k.document;
        request.question = QStringLiteral("Confirma?");
        QStringList seen;
        QList<qint64> key1, key9;
        whenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = {dialog->windowTitle(), QString::number(dialog->V_CodigoEmpresa()),
                    dialog->Edt_NumeroDocumento->text()};
            key1 = key(f, 1);
            key9 = key(f, 9);
            QTest::keyClicks(dialog->edtSetorResponsavel, QStringLiteral("10"));
            QTest::keyClicks(dialog->edtMotivoBloqueio, block ? QStringLiteral("20") : QStringLiteral("30"));
            if (dialog->Edt_NumeroDocumento->isEnabled())
                QTest::keyClicks(dialog->Edt_NumeroDocumento, QStringLiteral("LAUDO AB"));
            QTest::keyClicks(dialog->Memo_Observacao, QStringLiteral("Laudo do laboratorio"));
            QTest::mouseClick(dialog->B_Bloquear, Qt::LeftButton);
        });
        MessageLog log;
        EXPECT_TRUE(TF_BloqueioProducaoDetalhe::run(nullptr, request));
        EXPECT_EQ(log.texts, QStringList{request.question});
        EXPECT_EQ(seen, (QStringList{block ? "Bloquear Produção" : "Desbloquear Produção",
                                     QString::number(BlockFixture::company), k.document}));
        EXPECT_EQ(key1, k.key1);
        EXPECT_EQ(key9, k.key9);
        EXPECT_EQ(flags(), k.flags);
    }
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 'LAUDO AB'"
                      " AND CODIGO_EMPRESA = 1 AND DATA_DESBLOQUEIO IS NULL"),
              1);
    EXPECT_EQ(f.invariantBreaks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Backends, BlockDialogRunTest, testing::ValuesIn(kBackends));

} // namespace
