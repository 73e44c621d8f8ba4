#pragma once

#include "RecallSql.h"

#include <QString>
#include <QStringList>

#include <optional>

// The command line of qc-recall, the recall without a window: which origin of which company, on which
// plant, and what to make of it.
namespace recallcli {

enum class Command { Drill, Epcis, Consignments };

struct Options
{
    Command command = Command::Consignments;
    QString url; // the plant database
    recallsql::Request request;
    QString pdf;       // drill: its report, when asked for
    QString xlsx, xls; // consignments: the files to write (either or both)
};

// The exit status of each way the program ends.
enum Exit : int { Ok = 0, Failed = 1, BadCommandLine = 2, UnknownOrigin = 3 };

struct Parsed
{
    std::optional<Options> options;
    QString error; // what is wrong with the command line; empty with options, or when only the usage is due
};

// The arguments after the program's name.
Parsed parse(const QStringList& arguments);

// What the program takes, for standard error.
QString usage();

// The URL with its password, if any, left out: what a message may show of it.
QString redactedUrl(const QString& url);
// A message with the URL's password, if any, masked wherever a library repeated it.
QString withoutSecret(const QString& message, const QString& url);

} // namespace recallcli
