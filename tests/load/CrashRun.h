#pragma once

#include <QString>

#include <functional>

// A writer that blocks and releases large selections in a loop, killed with SIGKILL at a random
// moment, again and again; after each kill the plant is checked and every write the writer had
// begun must be there whole or not at all.
struct CrashOptions
{
    QString url;
    QString program;    // this executable, started again as the writer
    QString journalDir; // where the writer notes each write before it starts
    int runs = 100;
    QString restartCommand; // when set, every third run stops the server at once and starts it again
    quint64 seed = 1;
};

struct CrashResult
{
    int kills = 0;
    int restarts = 0;
    qint64 writesBegun = 0;
    qint64 partialWrites = 0;
    qint64 violations = 0;
    int writerFailures = 0; // a writer that died by itself other than by a lost server: a crash
};

class CrashRun
{
public:
    using Log = std::function<void(const QString&)>;
    static CrashResult run(const CrashOptions& options, const Log& log);

    // The writer's loop, in its own process; never returns normally while the server is there.
    static int writer(const QString& url, const QString& journal, const QString& series, int run, quint64 seed);
};
