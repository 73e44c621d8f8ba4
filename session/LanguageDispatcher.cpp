/*
 * Holds the session's language number and signals listeners only when the number changes.
 */
#include "LanguageDispatcher.h"

namespace session {

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language == active_)
        return;
    active_ = language;
    emit languageChanged(language);
}

} // namespace session
