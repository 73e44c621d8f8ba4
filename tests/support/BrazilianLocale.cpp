/*
 * Builds Brazilian Portuguese, pt_BR.UTF-8, with localedef into a temporary folder that lasts as
 * long as the process. The build runs once, and available() keeps its result. use() points LOCPATH
 * at that folder, selects the locale, and checks that the decimal point is a comma. reset() goes
 * back to C and removes LOCPATH.
 */
#include "BrazilianLocale.h"

#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// A function static, so build() and use() see the same folder and it lasts until exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

bool build()
{
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"),
                                                  folder().filePath(QStringLiteral("pt_BR.UTF-8"))});
    // Waits up to 60 seconds. Success needs a normal exit with code 0.
    return localedef.waitForFinished(60000) && localedef.exitStatus() == QProcess::NormalExit &&
           localedef.exitCode() == 0;
}

} // namespace

bool BrazilianLocale::available()
{
    static const bool built = build();
    return built;
}

bool BrazilianLocale::use()
{
    if (!available())
        return false;
    setenv("LOCPATH", folder().path().toLocal8Bit().constData(), 1);
    // The comma check confirms that the locale loaded is the built one.
    return setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr && std::string(localeconv()->decimal_point) == ",";
}

void BrazilianLocale::reset()
{
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
