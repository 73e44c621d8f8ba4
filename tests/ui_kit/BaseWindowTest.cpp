/*
 * Checks the base window's toolbar and keyboard handling on a sample descendant with three line
 * edits, a multi-line memo and a grid passed to markClassicGrid. Enter moves the focus field by
 * field and wraps; inside the classic grid it moves across columns instead. Esc runs the leave
 * button's handler, which SampleWindow overrides to count calls. The fixture shows and activates
 * the window first, because keyboard focus only reaches an active window.
 */
#include <TF_Single_Form5.h>

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class SampleWindow : public TF_Single_Form5
{
public:
    SampleWindow()
    {
        setWindowTitle(QStringLiteral("Amostra"));
        // All children are placed in clientArea() and stacked in this order, which is the order
        // Enter is expected to follow.
        auto* layout = new QVBoxLayout(clientArea());
        for (const char* name : {"edtPrimeiro", "edtSegundo", "edtTerceiro"}) {
            auto* e = new QLineEdit(clientArea());
            e->setObjectName(QString::fromLatin1(name));
            layout->addWidget(e);
        }
        memo = new QPlainTextEdit(clientArea());
        memo->setObjectName(QStringLiteral("memObservacao"));
        layout->addWidget(memo);
        // Three columns by two rows, enough for the column-wrapping test.
        model.setColumnCount(3);
        model.setRowCount(2);
        grid = new QTableView(clientArea());
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setModel(&model);
        markClassicGrid(grid);
        layout->addWidget(grid);
    }

    // A descendant whose leave button does more.
    void B_SairClick() override
    {
        ++leaveCount;
        // Calls the base handler so the window still closes after counting.
        TF_Single_Form5::B_SairClick();
    }

    QPlainTextEdit* memo = nullptr;
    QTableView* grid = nullptr;
    QStandardItemModel model;
    int leaveCount = 0;
};

class BaseWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        // The focus tests cannot work without an active window, so setup stops here if it never
        // activates.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget* focused() { return QApplication::focusWidget(); }

    SampleWindow window;
};

TEST_F(BaseWindow, toolbarAndCaptions)
{
    auto* sair = child<QToolButton>(&window, "B_Sair");
    ASSERT_NE(sair, nullptr);
    EXPECT_EQ(sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(sair->size(), QSize(65, 26));
    EXPECT_NE(child<QWidget>(&window, "Panel_ToolBar"), nullptr);
    EXPECT_EQ(child<QWidget>(&window, "Panel_ToolBar")->height(), 37);
}

TEST_F(BaseWindow, enterMovesThroughTheFieldsAndWraps)
{
    auto* first = child<QLineEdit>(&window, "edtPrimeiro");
    first->setFocus();
    // Lets the focus change take effect before the key is sent.
    QApplication::processEvents();
    const char* expected[] = {"edtSegundo", "edtTerceiro", "memObservacao"};
    for (const char* name : expected) {
        QTest::keyClick(focused(), Qt::Key_Return);
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(focused()->objectName(), QString::fromLatin1(name));
    }
    // A multi-line text takes Enter as a new line and keeps the focus.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), window.memo);
    EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("\n"));

    // Enter in the last field wraps to the first.
    window.grid->setFocusPolicy(Qt::NoFocus);
    auto* third = child<QLineEdit>(&window, "edtTerceiro");
    window.memo->setFocusPolicy(Qt::NoFocus);
    third->setFocus();
    QApplication::processEvents();
    QTest::keyClick(third, Qt::Key_Return);
    EXPECT_EQ(focused(), first);
}

TEST_F(BaseWindow, enterInAClassicGridMovesTheColumnAndWraps)
{
    window.grid->setFocus();
    window.grid->setCurrentIndex(window.model.index(0, 1));
    QApplication::processEvents();
    // From column 1, Enter moves to column 2; with three columns, the next Enter wraps to 0.
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 2);
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 0); // from the last column back to the first
    EXPECT_EQ(focused(), window.grid);
}

TEST_F(BaseWindow, escapeDoesWhatTheLeaveButtonDoes)
{
    child<QLineEdit>(&window, "edtSegundo")->setFocus();
    QApplication::processEvents();
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_EQ(window.leaveCount, 1);
    EXPECT_FALSE(window.isVisible());

    // Modal: Esc closes with Cancel.
    SampleWindow modal;
    // exec() runs its own event loop and blocks, so Esc is sent by a timer 50 ms after the loop
    // starts.
    QTimer::singleShot(50, &modal, [&modal] { QTest::keyClick(&modal, Qt::Key_Escape); });
    EXPECT_EQ(modal.exec(), QDialog::Rejected);
    EXPECT_EQ(modal.leaveCount, 1);
}

} // namespace
