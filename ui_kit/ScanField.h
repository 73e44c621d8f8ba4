#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;

namespace ui {

// What makes a line edit take the codes a hand scanner types as a keyboard. A GS1-128 code
// carries group separators (ASCII 29, its FNC1 inside the code), which such a scanner types as
// Ctrl+] with the text "\x1d"; a QLineEdit drops that text as unprintable, and the fields of
// the code then run together. A scan field keeps each separator as a visible mark, "¦"
// (U+00A6), that the GS1-128 reader (Gs1Code::separatorMark) takes for the separator. Unicode's
// own picture of the separator, "␝", is in none of the fonts the windows use: it would show as
// a blank.
class ScanField : public QObject
{
    Q_OBJECT

public:
    static constexpr char16_t separatorMark = 0x00A6;

    // Makes `edit` a scan field; what does it lives as long as the edit.
    static void install(QLineEdit* edit);
    // Whether a key is the group separator as a scanner types it: the text "\x1d" whatever the
    // key, or Ctrl+] where the platform gives no text for it (Ctrl alone: AltGr, which some
    // layouts need for "]", reaches Qt as Ctrl+Alt).
    static bool isGroupSeparator(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace ui
