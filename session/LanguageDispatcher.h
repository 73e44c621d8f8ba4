#pragma once

#include <QObject>
#include <QStringList>

namespace session {

// Carries the session's language number (1 Portuguese, 2 Spanish, 3 English) to the
// translation components registered with it. The module's own windows register none,
// so their Portuguese texts stay as they are whatever the number.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int activeLanguage READ activeLanguage WRITE setActiveLanguage NOTIFY languageChanged)

public:
    explicit LanguageDispatcher(QObject* parent = nullptr);

    static QStringList languageNames()
    {
        return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    }
    int activeLanguage() const { return active_; }
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    int active_ = 1;
};

} // namespace session
