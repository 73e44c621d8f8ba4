// A label search on a plant big enough to take a while, stopped with Esc as soon as its first rows
// show: the list stays closed with its buttons off and its totals at zero, no message is shown,
// and the next search on the same connection lists every label.
#include "GeneratedPlantFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <Messages.h>
#include <RadioGroup.h>
#include <TF_BloqueioProducao.h>
#include <TNumEdit.h>
#include <WorkProgress.h>

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class LongSearchTest : public testing::TestWithParam<const char*>
{
protected:
    // Every message is recorded and answered with Yes, so none waits for a user and the test can
    // require that none appeared.
    void SetUp() override
    {
        ui::setMessageHook([this](ui::MessageKind, const QString& text) {
            messages << text;
            return QMessageBox::Yes;
        });
    }
    // Clearing the hook keeps later tests from writing into this fixture's messages after it is
    // gone.
    void TearDown() override { ui::setMessageHook(nullptr); }

    QStringList messages;
};

TEST_P(LongSearchTest, aSearchStoppedWhileItsRowsComeLeavesTheListClosedAndTheNextSearchWorks)
{
    GeneratedPlant plant(GetParam(), 100000);
    // Without the generated plant for this backend the test returns early and passes with no
    // checks.
    if (!plant.available())
        return;
    // Warehouses of company 1 are ordered by their label count, largest first, so the search
    // covers the busiest one.
    const qint64 warehouse =
        plant.scalar(QStringLiteral("SELECT LE.CODIGO_ALMOXARIFADO FROM QUARN_PCP.LOTE_ENTRADA LE"
                                    " JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                                    " WHERE AL.CODIGO_EMPRESA = 1 GROUP BY LE.CODIGO_ALMOXARIFADO ORDER BY COUNT(*) DESC"))
            .toLongLong();
    const qint64 labels =
        plant.scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE CODIGO_ALMOXARIFADO = %1")
                         .arg(warehouse))
            .toLongLong();
    // Enough labels that the search is still bringing rows when its first batch arrives.
    ASSERT_GT(labels, 10000);

    TF_BloqueioProducao w;
    w.resize(1366, 768);
    w.show();
    w.findChild<RadioGroup*>(QStringLiteral("RdG_Situacao"))->setItemIndex(2);
    w.findChild<RadioGroup*>(QStringLiteral("RdG_SituacaoEtiquetas"))->setItemIndex(1);
    w.edtEmpresa->setText(QStringLiteral("1"));
    w.findChild<TNumEdit*>(QStringLiteral("edtAlmoxarifado"))->setText(QString::number(warehouse));
    ui::DataGrid* grid = w.labelGrid();

    // A first list, ticked, so that closing it has something to undo.
    w.B_Localizar->click();
    ASSERT_EQ(grid->model()->rowCount(), labels);
    // Ticking row 0 makes the quantity total non-zero, so the later 0,00 check proves that the
    // stopped search reset it.
    grid->model()->setTicked(0, true);
    ASSERT_NE(w.findChild<QLabel*>(QStringLiteral("Lbl_QtdeSelecionado"))->text(), QStringLiteral("0,00"));

    int rowsWhenStopped = 0;
    // On the first rowsInserted the row count is kept and Esc is sent to the grid view; the zero
    // test lets this happen once even if more batches arrive.
    const auto stop = QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (rowsWhenStopped == 0) {
            rowsWhenStopped = grid->model()->rowCount();
            pressKey(grid->view(), Qt::Key_Escape);
        }
    });
    w.B_Localizar->click();
    // The slot captures locals by reference, so it is disconnected before the next search can
    // reach it.
    QObject::disconnect(stop);

    // A positive count shows Esc came while rows were still arriving, not after the search had
    // ended.
    EXPECT_GT(rowsWhenStopped, 0);
    EXPECT_FALSE(grid->model()->isOpen());
    EXPECT_FALSE(grid->model()->isLoading());
    EXPECT_EQ(grid->model()->rowCount(), 0);
    for (const char* button : {"B_Bloquear", "B_Desbloquear", "B_ConsultaEtiqueta", "Spb_DetalhesBloqueio"})
        EXPECT_FALSE(w.findChild<QToolButton*>(QString::fromLatin1(button))->isEnabled()) << button;
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Lbl_QtdeSelecionado"))->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Lbl_PesoSelecionado"))->text(), QStringLiteral("0,000"));
    EXPECT_FALSE(grid->progress()->isVisible());
    // A null override cursor shows that the busy cursor was taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // Same window and same plant: a full list now shows the stopped search left nothing behind
    // that blocks the next one.
    w.B_Localizar->click();
    EXPECT_TRUE(grid->model()->isOpen());
    EXPECT_EQ(grid->model()->rowCount(), labels);
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("B_ConsultaEtiqueta"))->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LongSearchTest, testing::ValuesIn(kBackends));

} // namespace
