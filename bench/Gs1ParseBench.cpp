// The GS1-128 parser alone: scans per second over a mix of what a meat plant's scanners send (box
// labels raw with the symbology prefix and group separators, the same in the human-readable form,
// pallet SSCCs, and a share of malformed scans), each parsed whole with its check digits and dates.
#include <Gs1Code.h>

#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

int main()
{
    const QChar gs(29);
    const QStringList scans = {
        QStringLiteral("]C10107898000000129112606151727061510L2026/0615") + gs + QStringLiteral("310301234521000001234567"),
        QStringLiteral("(01)07898000000129(11)260615(17)270615(10)L2026/0615(3103)012345(21)0000012345"),
        QStringLiteral("]C100078980000000001232"),
        QStringLiteral("(00)078980000000001232"),
        QStringLiteral("(01)07898000000129(10)LOTE77(7030)076123456"),
        QStringLiteral("]C10107898000000129") + QStringLiteral("10ABC") + gs + QStringLiteral("15270228"),
        QStringLiteral("(01)07898000000124(10)X"),      // bad check digit
        QStringLiteral("(99)12345"),                    // unknown identifier
        QStringLiteral("(11)261341(01)07898000000129"), // impossible date
    };
    for (const QString& s : scans)
        if (const Gs1Code c = Gs1Code::parse(s, QDate(2026, 12, 17)); !c.ok())
            std::printf("refused: %s\n", qPrintable(c.error()));
    const QDate today(2026, 12, 17);
    qint64 ok = 0, refused = 0, parsed = 0;
    QElapsedTimer t;
    t.start();
    // At least two seconds, in rounds of the whole mix.
    while (t.elapsed() < 2000) {
        for (int round = 0; round < 1000; ++round)
            for (const QString& s : scans) {
                const Gs1Code c = Gs1Code::parse(s, today);
                c.ok() ? ++ok : ++refused;
                ++parsed;
            }
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    std::printf("%lld scans (%lld read, %lld refused) in %.3f s\n", static_cast<long long>(parsed),
                static_cast<long long>(ok), static_cast<long long>(refused), seconds);
    std::printf("gs1-parse: %.0f scans per second\n", double(parsed) / seconds);
    return 0;
}
