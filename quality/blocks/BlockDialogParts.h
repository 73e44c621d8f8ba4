#pragma once

#include <QString>
#include <QVariant>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TNumEdit;

// Controls the block dialogs share.
namespace blockui {

// A code field of a block dialog: caption, code edit, lookup button and description.
struct CodeField
{
    QLabel* caption = nullptr;
    TNumEdit* edit = nullptr;
    QToolButton* button = nullptr;
    QLabel* description = nullptr;
};

// Builds a code field into two rows of `grid` from `row`: the caption across columns 0-2, then
// the edit (no decimals, no separator), the button and the description in columns 0, 1 and 2.
CodeField addCodeField(QGridLayout* grid, int row, const QString& caption, const char* captionName,
                       const char* editName, const char* buttonName, const char* descriptionName);

// The flat lookup button with the search picture; it never takes the focus.
QToolButton* lookupButton(const char* name, QWidget* parent);

// Keeps a memo's text to at most `max` characters, as typed or pasted.
void limitLength(QPlainTextEdit* memo, int max);

// A date-time as the dialogs show it: the short date, and the time when it is not midnight.
QString dateTimeText(const QVariant& value);

} // namespace blockui
