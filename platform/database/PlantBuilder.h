#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <stdexcept>

namespace plantdb {

class ProgressReporter;

// A request qc-plant refuses before touching anything; what() says why.
class BadRequest : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct PlantRequest
{
    QString url;       // sqlite:PATH or postgresql://...
    qint64 labels = 0; // > 0
    quint64 seed = 1;
    bool replace = false; // drop what the database holds first
    // The plant's last day: nothing happens after it. Fixed unless told, so a seed alone gives the
    // same plant on any day; qc-plant passes today.
    QDate until = QDate(2026, 4, 4);
};

// Builds a demo plant all-or-nothing: one transaction on the target (a new
// SQLite file is removed again on failure), so a refused or failed build
// leaves the database as it was.
class PlantBuilder
{
public:
    // Returns the seconds the build took; progress, when given, is told each phase as it goes.
    static double create(const PlantRequest& request, ProgressReporter* progress = nullptr);
    static QString stats(const QString& url);
    // Checks the block data's invariants; reports each violation and returns their number.
    static qint64 check(const QString& url, const std::function<void(const QString&)>& report);

    // Throws BadRequest for a non-positive label count, an invalid last day or an unknown URL scheme.
    static void validate(const PlantRequest& request);
};

} // namespace plantdb
