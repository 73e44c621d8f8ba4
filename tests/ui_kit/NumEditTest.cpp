#include <TNumEdit.h>

#include "UiTestHelpers.h"

#include <QtPrinters.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {

struct KeyCase
{
    const char* what;
    int decimals;
    const char* text;
    int caret;        // -1: the whole text selected
    QChar key;        // 8 = Backspace
    const char* expected;
    bool beeps;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.what;
}

class NumEditKeys : public testing::TestWithParam<KeyCase>
{
};

TEST_P(NumEditKeys, keyStepsWithBrazilianSeparators)
{
    const KeyCase& c = GetParam();
    TNumEdit edit;
    edit.setDecimals(c.decimals);
    edit.setText(QString::fromUtf8(c.text));
    if (c.caret < 0)
        edit.selectAll();
    else {
        edit.deselect();
        edit.setCursorPosition(c.caret);
    }
    QSignalSpy beeps(&edit, &TNumEdit::beeped);
    if (c.key == QChar(8))
        QTest::keyClick(&edit, Qt::Key_Backspace);
    else
        QTest::keyClick(&edit, c.key.toLatin1());
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(beeps.count() > 0, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditKeys,
    testing::Values(
        KeyCase{"comma refused without decimals", 0, "12", 2, u',', "12", true},
        KeyCase{"full stop refused without decimals", 0, "12", 2, u'.', "12", true},
        KeyCase{"a letter is refused", 0, "12", 2, u'a', "12", true},
        KeyCase{"digit appended", 0, "12", 2, u'3', "123", false},
        KeyCase{"nothing in front of the minus sign", 0, "-5", 0, u'7', "-5", true},
        KeyCase{"minus removes the sign", 0, "-5", 0, u'-', "5", false},
        KeyCase{"minus adds the sign, caret follows", 0, "5", 1, u'-', "-5", false},
        KeyCase{"minus on zero changes nothing", 0, "0", 1, u'-', "0", false},
        KeyCase{"minus replaces a selected text", 0, "0", -1, u'-', "-", false},
        KeyCase{"digit in a full decimal part drops the last", 2, "1,23", 3, u'9', "1,29", false},
        KeyCase{"digit at the end of a full decimal part", 2, "1,23", 4, u'9', "1,23", true},
        KeyCase{"backspace inside the decimals", 2, "1,23", 3, QChar(8), "1,3", false},
        KeyCase{"backspace at the end", 2, "1,23", 4, QChar(8), "1,2", false},
        KeyCase{"separator cuts the text to fit the decimals", 2, "1234", 1, u',', "1,23", false},
        KeyCase{"full stop becomes the decimal comma", 2, "12", 2, u'.', "12,", false},
        KeyCase{"second separator jumps behind the first", 2, "1,2", 0, u',', "1,2", false}));

TEST(NumEdit, parsingAndNotations)
{
    const struct
    {
        const char* text;
        long double value;
    } cases[] = {{"", 0}, {"1.234,5", 1234.5L}, {"-12", -12}, {"12-", 12}, {"1,2,3", 1.23L}, {"1.234", 1234}, {"-0", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(double(TNumEdit::parse(QString::fromUtf8(c.text), u',')), double(c.value)) << c.text;

    TNumEdit edit;
    edit.setDecimals(2);
    EXPECT_EQ(edit.fixedText(1234.5L), QStringLiteral("1234,50"));
    EXPECT_EQ(edit.numberText(1234.5L), QStringLiteral("1.234,50"));
    EXPECT_EQ(edit.numberText(-1234567.0L), QStringLiteral("-1.234.567,00"));
    edit.setObjectName("edtEmpresa");
    edit.setText("edtEmpresa");
    EXPECT_EQ(double(edit.value()), 0.0); // the text right after creation reads 0
    edit.setText(QString());
    edit.setDecimals(0);
    EXPECT_EQ(edit.faceText(), QStringLiteral("0"));
}

class NumEditFocus : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        first = new TNumEdit(&window);
        second = new TNumEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    TNumEdit* first = nullptr;
    TNumEdit* second = nullptr;
};

TEST_F(NumEditFocus, companyFieldFaces)
{
    first->setDecimals(0);
    first->setShowSeparator(true);
    first->setValue(1234);
    second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(first->faceText(), QStringLiteral("1.234"));
    first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(first->text(), QStringLiteral("1234"));
    EXPECT_EQ(first->selectedText(), QStringLiteral("1234"));
}

TEST_F(NumEditFocus, outOfRangeKeepsTheFocus)
{
    for (bool withHandler : {false, true}) {
        first->setDecimals(0);
        first->setMinValue(1);
        first->setMaxValue(10);
        int handled = 0;
        first->onOutOfRange = withHandler ? std::function<void(TNumEdit*)>([&](TNumEdit*) { ++handled; }) : nullptr;
        first->setFocus();
        QApplication::processEvents();
        first->setText("11");
        QSignalSpy exits(first, &TNumEdit::exited);
        QSignalSpy beeps(first, &TNumEdit::beeped);
        second->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(first->hasFocus()) << withHandler;
        EXPECT_EQ(first->selectedText(), QStringLiteral("11")) << withHandler;
        EXPECT_EQ(exits.count(), 0) << withHandler;
        EXPECT_EQ(beeps.count(), withHandler ? 0 : 1);
        EXPECT_EQ(handled, withHandler ? 1 : 0);

        first->setText("10"); // in range: the exit completes
        second->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(exits.count(), 1) << withHandler;
        EXPECT_TRUE(second->hasFocus());
    }
}

TEST_F(NumEditFocus, pasteAndVisibleWidth)
{
    first->setDecimals(0);
    first->setFocus();
    QApplication::processEvents();
    first->selectAll();
    QGuiApplication::clipboard()->setText("1.234");
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(double(first->value()), 1234.0);

    second->setFixedWidth(60);
    second->setDecimals(0);
    second->setFocus();
    QApplication::processEvents();
    second->clear();
    QSignalSpy beeps(second, &TNumEdit::beeped);
    for (int i = 0; i < 40 && beeps.isEmpty(); ++i)
        QTest::keyClick(second, '8');
    EXPECT_FALSE(beeps.isEmpty()) << "typing never stopped";
    EXPECT_LE(second->fontMetrics().horizontalAdvance(second->text()), second->width());
    EXPECT_GT(second->text().size(), 2);
}

TEST(DBNumEdit, showsARecordValueWithSeparators)
{
    TDBNumEdit edit;
    edit.setFieldValue(QVariant(qlonglong(1234567)));
    EXPECT_EQ(edit.faceText(), QStringLiteral("1.234.567"));
    EXPECT_TRUE(edit.isReadOnly());
}

} // namespace
