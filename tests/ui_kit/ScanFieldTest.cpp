#include <ScanField.h>

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QString gs(QChar(0x1D));
const QString mark(QChar(ui::ScanField::separatorMark));

// What a keyboard-wedge scanner types for "]C1 01 GTIN 21 serial <GS> 3103 weight".
const QString scan = QStringLiteral("]C1010789123456789521CX000981") + gs + QStringLiteral("3103012345");

// A plain line edit drops the separator as unprintable: the fault a scan field mends.
TEST(ScanFieldTest, aPlainLineEditLosesTheSeparator)
{
    QLineEdit edit;
    typeScan(&edit, scan);
    EXPECT_EQ(edit.text(), QStringLiteral("]C1010789123456789521CX0009813103012345"));
}

TEST(ScanFieldTest, theSeparatorTypedAsAKeyStaysAsAVisibleMark)
{
    QLineEdit edit;
    ui::ScanField::install(&edit);
    typeScan(&edit, scan);
    EXPECT_EQ(edit.text(), QStringLiteral("]C1010789123456789521CX000981") + mark + QStringLiteral("3103012345"));

    // Where the platform gives Ctrl+] without a text, the key is still the separator.
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("10L42"));
    QTest::keyClick(&edit, Qt::Key_BracketRight, Qt::ControlModifier);
    QTest::keyClicks(&edit, QStringLiteral("21X"));
    EXPECT_EQ(edit.text(), QStringLiteral("10L42") + mark + QStringLiteral("21X"));

    // The mark goes where the cursor is, like any typed character.
    edit.setText(QStringLiteral("10L4221X"));
    edit.setCursorPosition(5);
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_BracketRight, gs, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("10L42") + mark + QStringLiteral("21X"));
    EXPECT_EQ(edit.cursorPosition(), 6);
}

// The mark is seen: the fonts of the scan fields draw it, where "␝" would be a blank.
TEST(ScanFieldTest, theMarkIsInTheFontsOfTheScanFields)
{
    QFont narrow(QStringLiteral("Arial Narrow")); // the inquiry's code field
    narrow.setPixelSize(40);
    for (const QFont& font : {QFont(), QFont(QStringLiteral("Verdana")), QFont(QStringLiteral("Tahoma")),
                              QFont(QStringLiteral("MS Sans Serif")), narrow})
        EXPECT_TRUE(QFontMetrics(font).inFontUcs4(ui::ScanField::separatorMark)) << font.family().toStdString();
}

// "]" typed with AltGr (Ctrl+Alt on some platforms) is a bracket; a read-only field takes nothing.
TEST(ScanFieldTest, onlyTheSeparatorKeyIsTakenAndOnlyWhereTypingIs)
{
    QLineEdit edit;
    ui::ScanField::install(&edit);
    QTest::keyClick(&edit, Qt::Key_BracketRight, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(edit.text().contains(mark));
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("]C1"));
    EXPECT_EQ(edit.text(), QStringLiteral("]C1"));

    edit.setReadOnly(true);
    typeScan(&edit, gs);
    EXPECT_EQ(edit.text(), QStringLiteral("]C1"));
}

// A window's Ctrl+] shortcut does not take the key from a scan field.
TEST(ScanFieldTest, theSeparatorIsTheFieldsNotAShortcuts)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    window.addAction(action);
    QSignalSpy fired(action, &QAction::triggered);
    ui::ScanField::install(edit);
    window.show();
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    typeScan(edit, QStringLiteral("10A") + gs + QStringLiteral("21B"));
    EXPECT_EQ(edit->text(), QStringLiteral("10A") + mark + QStringLiteral("21B"));
    EXPECT_EQ(fired.count(), 0);

    // In a field that takes no scans the shortcut has the key, as before.
    auto* plain = new QLineEdit(&window);
    layout->addWidget(plain);
    plain->show();
    plain->setFocus();
    typeScan(plain, QStringLiteral("10A") + gs + QStringLiteral("21B"));
    EXPECT_EQ(plain->text(), QStringLiteral("10A21B"));
    EXPECT_EQ(fired.count(), 1);
}

} // namespace
