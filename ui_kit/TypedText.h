#pragma once

#include <QString>

class QWidget;

namespace ui {

// What a user types is stored or searched exactly as typed, or refused; never cut. Two things
// cannot be kept: a NUL character (the server ends a text there) and more characters than the
// column holds. Lengths count characters as the server does, so one emoji is one character.
qsizetype characterCount(const QString& text);

// Why the text of the field named `caption` cannot be used as it is; empty when it can.
// maxLength 0: no length limit (a search compared for equality simply finds nothing).
QString typedTextRefusal(const QString& text, const QString& caption, int maxLength = 0);

// Refuses such a text: warns naming the field, puts the focus on it and stops the action (Abort).
void requireTypedText(QWidget* field, const QString& text, const QString& caption, int maxLength = 0,
                      QWidget* owner = nullptr);

} // namespace ui
