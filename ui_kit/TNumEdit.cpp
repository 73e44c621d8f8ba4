#include "TNumEdit.h"

#include "NumberText.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

QChar decimalSeparator()
{
    return QLocale().decimalPoint().at(0);
}

QChar groupSeparator()
{
    return QLocale().groupSeparator().at(0);
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

long double TNumEdit::parse(const QString& text, QChar sep)
{
    return NumberText::parse(text, sep);
}

long double TNumEdit::value() const
{
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return parse(text(), decimalSeparator());
}

QString TNumEdit::fixedText(long double v) const
{
    return NumberText::fixed(v, decimals_, decimalSeparator());
}

QString TNumEdit::numberText(long double v) const
{
    return NumberText::grouped(v, decimals_, decimalSeparator(), groupSeparator());
}

void TNumEdit::setValue(long double v)
{
    setText(fixedText(v));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const long double v = value();
    decimals_ = qBound(0, decimals, 255);
    setValue(v);
}

void TNumEdit::setAlignmentSetting(Qt::Alignment a)
{
    if (a == alignment())
        return;
    setAlignment(a | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    update();
}

void TNumEdit::beep()
{
    QApplication::beep();
    emit beeped();
}

bool TNumEdit::allSelected() const
{
    return hasSelectedText() && selectedText().size() == text().size();
}

bool TNumEdit::fits(const QString& candidate) const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    const int room = r.width() - m.left() - m.right() - 4; // the native edit keeps a small inner margin
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

QChar TNumEdit::keySteps(QChar key)
{
    const QChar sep = decimalSeparator();

    // 1. Filter.
    if (key == u'.' || key == u',')
        key = sep;
    const ushort k = key.unicode();
    const bool acceptable = k == 3 || k == 8 || k == 22 || k == 24 || key == u',' || key == u'-' || key == u'.' ||
                            (key >= u'0' && key <= u'9');
    if (!acceptable || k > 63) {
        beep();
        return QChar(0);
    }
    if (value() < 0 && !hasSelectedText() && cursorPosition() == 0 && key != u'-') {
        beep(); // nothing goes in front of the minus sign
        return QChar(0);
    }
    if (key == sep && decimals_ == 0) {
        beep();
        return QChar(0);
    }

    // 2. Sign.
    if (key == u'-') {
        if (allSelected())
            return key;
        const int caret = cursorPosition();
        const qsizetype before = text().size();
        const long double v = value();
        if (v > 0)
            setText(u'-' + text());
        else if (v < 0)
            setText(text().mid(1));
        setCursorPosition(int(caret + (text().size() - before)));
        return QChar(0);
    }

    // 3. Decimal separator.
    if (key == sep) {
        const qsizetype existing = text().indexOf(sep);
        if (existing >= 0 && !allSelected()) {
            setCursorPosition(int(existing + 1));
            return QChar(0);
        }
        const int caret = cursorPosition();
        if (!allSelected() && caret + decimals_ < text().size()) {
            setText(text().left(caret + decimals_));
            setCursorPosition(caret);
        }
        return key;
    }

    // 4. Decimal length (never for Backspace; the clipboard keys insert no character here).
    if (k != 8 && k != 3 && k != 22 && k != 24) {
        const qsizetype p = text().indexOf(sep) + 1; // 1-based; 0 = none
        const int caret = cursorPosition();
        if (p > 0 && caret >= p && text().size() - p >= decimals_ && !hasSelectedText()) {
            if (caret < text().size()) {
                setText(text().left(text().size() - 1));
                setCursorPosition(caret);
            } else {
                beep();
                return QChar(0);
            }
        }
    }
    return key;
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    QChar key;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && event->key() == Qt::Key_C)
        key = QChar(3);
    else if (ctrl && event->key() == Qt::Key_V)
        key = QChar(22);
    else if (ctrl && event->key() == Qt::Key_X)
        key = QChar(24);
    else if (event->key() == Qt::Key_Backspace)
        key = QChar(8);
    else if (!ctrl && !event->text().isEmpty() && event->text().at(0).isPrint())
        key = event->text().at(0);
    else {
        QLineEdit::keyPressEvent(event); // navigation and editing keys work as in a plain edit
        return;
    }

    if (onKeyPress)
        onKeyPress(key);
    if (key.isNull()) {
        event->accept();
        return;
    }
    key = keySteps(key);
    event->accept();
    switch (key.unicode()) {
    case 0:
        return;
    case 3:
        copy();
        return;
    case 8:
        backspace();
        return;
    case 22: {
        QString candidate = text();
        const QString pasted = QGuiApplication::clipboard()->text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int length = hasSelectedText() ? int(selectedText().size()) : 0;
        candidate.replace(start, length, pasted);
        if (!fits(candidate)) {
            beep();
            return;
        }
        paste();
        return;
    }
    case 24:
        cut();
        return;
    default: {
        QString candidate = text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int length = hasSelectedText() ? int(selectedText().size()) : 0;
        candidate.replace(start, length, QString(key));
        if (!fits(candidate)) {
            beep(); // the field is full: the native edit refuses what it cannot show
            return;
        }
        insert(QString(key));
    }
    }
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    setText(fixedText(value()));
    emit entered();
    selectAll();
}

bool TNumEdit::rangeOk() const
{
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const long double v = value();
    return minValue_ <= v && v <= maxValue_;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu is no exit from the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!rangeOk()) {
        if (onOutOfRange)
            onOutOfRange(this);
        else
            beep();
        selectAll();
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    }
    update();
    emit exited();
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    r.adjust(2, 0, -2, 0);
    const QString shown = faceText();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setFont(font());
    painter.setClipRect(r);
    painter.drawText(r, int(alignment()), shown);
}

TDBNumEdit::TDBNumEdit(QWidget* parent) : TNumEdit(parent)
{
    setDecimals(0);
    setShowSeparator(true);
    setReadOnly(true);
}

void TDBNumEdit::setFieldValue(const QVariant& v)
{
    null_ = v.isNull();
    setValue(null_ ? 0 : v.toDouble());
    update();
}

void TDBNumEdit::paintEvent(QPaintEvent* event)
{
    if (!null_ || hasFocus()) {
        TNumEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &painter, this);
}
