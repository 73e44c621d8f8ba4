#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The C library's locale as at a plant: Brazilian Portuguese, decimal comma. Built once with
// localedef into a folder of our own (the machine need not have it) and made current by use().
class BrazilianLocale
{
public:
    // False when localedef could not build it (Debian package locales).
    static bool available();
    // Makes it the process's locale until reset() (LC_ALL); false when it cannot.
    static bool use();
    static void reset();
};
