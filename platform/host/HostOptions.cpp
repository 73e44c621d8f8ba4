/*
 * Turns erp-host's command line into a HostOptions value with Qt's command-line parser. parse
 * declares the options, lets the parser handle help and unknown options, then checks what the
 * parser leaves unchecked: the two modal flags given together, the form of the size, and numeric
 * language and company. Any of these ends the process with status 2. parseSize is the only check
 * of the size text and can be called on its own.
 */
#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

QSize HostOptions::parseSize(const QString& text)
{
    // Each side starts with 1 to 9 followed by one to four digits, so it lies from 10 to 99999.
    // "1366x768" gives 1366 by 768, while "9x9", "0x100" or "1366 x 768" give an invalid size.
    static const QRegularExpression form(QStringLiteral("^([1-9][0-9]{1,4})[xX]([1-9][0-9]{1,4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

HostOptions HostOptions::parse(const QStringList& arguments)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Substitute ERP host: opens the plant database and the quality-control "
                                               "workbench of libbloqueio_producao.so."));
    p.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("Plant database: sqlite:PATH or postgresql://... "
                                               "(default: the demo plant)."),
                                QStringLiteral("URL"));
    const QCommandLineOption modal(QStringLiteral("modal"), QStringLiteral("Open the workbench modally (default)."));
    const QCommandLineOption noModal(QStringLiteral("no-modal"),
                                     QStringLiteral("Open the workbench without blocking."));
    const QCommandLineOption shot(QStringLiteral("screenshot"),
                                  QStringLiteral("Write the shown workbench to FILE.png and close it."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Show the workbench at WIDTHxHEIGHT pixels (e.g. 1366x768), as a "
                                                 "screenshot on the offscreen platform needs."),
                                  QStringLiteral("WIDTHxHEIGHT"));
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("The module library to load."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Session language: 1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("The session's default company."),
                                     QStringLiteral("CODE"), QStringLiteral("1"));
    // Not const, because its flags are changed on the next line.
    QCommandLineOption testProbe(QStringLiteral("test-probe"),
                                 QStringLiteral("Tests only: report on the shown workbench, then close it."));
    testProbe.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOptions({db, modal, noModal, shot, size, module, language, company, testProbe});
    p.process(arguments);

    // showHelp prints the usage and exits with the given code, so no line after it runs.
    if (p.isSet(modal) && p.isSet(noModal))
        p.showHelp(2);
    HostOptions o;
    o.databaseUrl = p.value(db);
    // Only --no-modal changes the mode; --modal on its own just confirms the default.
    o.modal = !p.isSet(noModal);
    o.screenshot = p.value(shot);
    // Without --size, o.size stays invalid and the workbench keeps its own size.
    if (p.isSet(size)) {
        o.size = parseSize(p.value(size));
        if (!o.size.isValid()) {
            std::fprintf(stderr, "erp-host: --size expects WIDTHxHEIGHT, e.g. 1366x768 (got \"%s\")\n",
                         qPrintable(p.value(size)));
            std::exit(2);
        }
    }
    o.modulePath = p.value(module);
    o.testProbe = p.isSet(testProbe);
    bool ok = false;
    // toInt fails on text such as "pt" or an empty value, which sends the user to the usage text.
    o.language = p.value(language).toInt(&ok);
    if (!ok)
        p.showHelp(2);
    o.company = p.value(company).toInt(&ok);
    if (!ok)
        p.showHelp(2);
    return o;
}
