/*
 * Builds the controls the block dialogs share and formats their dates: a code field spread over
 * two grid rows, the flat lookup button it uses, a character cap on memos, and the display text of
 * a date-time. The functions keep no state of their own. Each new widget is parented to the widget
 * given or to the grid's parent widget, so it lives and dies with the dialog.
 */
#include "BlockDialogParts.h"

#include "WorkbenchWidgets.h"

#include <DateFormat.h>
#include <StandardIcon.h>
#include <TNumEdit.h>

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace blockui {

CodeField addCodeField(QGridLayout* grid, int row, const QString& caption, const char* captionName,
                       const char* editName, const char* buttonName, const char* descriptionName)
{
    // The grid must already be set on a widget, since every control of the field is created with
    // that widget as its parent.
    QWidget* parent = grid->parentWidget();
    CodeField f;
    f.caption = new QLabel(caption, parent);
    f.caption->setObjectName(QString::fromLatin1(captionName));
    f.edit = new TNumEdit(parent);
    f.edit->setObjectName(QString::fromLatin1(editName));
    f.edit->setDecimals(0);
    f.edit->setShowSeparator(false);
    f.edit->setFixedWidth(80);
    f.button = lookupButton(buttonName, parent);
    f.description = wb::descriptionLabel(QString::fromLatin1(descriptionName), QString(), parent);
    f.description->setMinimumWidth(220);
    grid->addWidget(f.caption, row, 0, 1, 3);
    grid->addWidget(f.edit, row + 1, 0);
    grid->addWidget(f.button, row + 1, 1);
    grid->addWidget(f.description, row + 1, 2);
    return f;
}

QToolButton* lookupButton(const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setIcon(ui::standardIcon(b->style(), QStyle::SP_FileDialogContentsView));
    b->setFixedSize(22, 22);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void limitLength(QPlainTextEdit* memo, int max)
{
    // The memo is also the connection's context object, so the cap ends with the memo and needs no
    // disconnect.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, max] {
        const QString text = memo->toPlainText();
        if (text.size() > max) {
            // Blocking signals keeps setPlainText from firing textChanged and re-entering this
            // slot; with max 10, pasting 14 characters leaves the first 10 and puts the cursor
            // after them.
            QSignalBlocker block(memo);
            memo->setPlainText(text.left(max));
            memo->moveCursor(QTextCursor::End);
        }
    });
}

QString dateTimeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    // A value that is not already a QDateTime is parsed as ISO-format text.
    const QDateTime dt = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                                : QDateTime::fromString(value.toString(), Qt::ISODate);
    // Text that does not parse is shown unchanged rather than dropped.
    if (!dt.isValid())
        return value.toString();
    const QString date = dt.date().toString(formatoDataCurta());
    return dt.time() == QTime(0, 0) ? date : date + dt.time().toString(QStringLiteral(" HH:mm:ss"));
}

} // namespace blockui
