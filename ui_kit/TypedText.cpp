#include "TypedText.h"

#include "EventGuard.h"
#include "Messages.h"

#include <QWidget>

namespace ui {

qsizetype characterCount(const QString& text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += !c.isLowSurrogate();
    return n;
}

QString typedTextRefusal(const QString& text, const QString& caption, int maxLength)
{
    if (text.contains(QChar(0)))
        return QStringLiteral("O campo \"%1\" contém um caractere nulo, que não pode ser gravado nem pesquisado. "
                              "Por favor verifique.")
            .arg(caption);
    const qsizetype count = characterCount(text);
    if (maxLength > 0 && count > maxLength)
        return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; o texto informado tem %3. "
                              "Por favor verifique.")
            .arg(caption)
            .arg(maxLength)
            .arg(count);
    return {};
}

void requireTypedText(QWidget* field, const QString& text, const QString& caption, int maxLength, QWidget* owner)
{
    const QString refusal = typedTextRefusal(text, caption, maxLength);
    if (refusal.isEmpty())
        return;
    warning(refusal, owner ? owner : (field ? field->window() : nullptr));
    if (field && field->isEnabled())
        field->setFocus();
    throw Abort();
}

} // namespace ui
