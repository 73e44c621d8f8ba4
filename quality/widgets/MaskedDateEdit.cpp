/*
 * A line edit with a fixed date mask whose text is read and written as a QDate.
 */
#include "MaskedDateEdit.h"

MaskedDateEdit::MaskedDateEdit(const QString& objectName, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    // The "; " suffix shows empty positions as spaces, so an untouched edit reads "  /  /    ",
    // which isBlank trims to "//".
    setInputMask(QStringLiteral("99/99/9999; "));
    setFixedWidth(84);
}

bool MaskedDateEdit::isBlank() const
{
    return text().trimmed() == QLatin1String("//");
}

QDate MaskedDateEdit::date() const
{
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void MaskedDateEdit::setDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}
