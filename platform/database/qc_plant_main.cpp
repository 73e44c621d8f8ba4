// qc-plant: builds and describes demo plants for the quality-control module.
#include <PlantBuilder.h>
#include <ProgressReporter.h>

#include <DbError.h>

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

// Exit code 2 marks a bad command line.
int usage()
{
    std::fputs("usage: qc-plant create --db URL --labels N [--seed S] [--until YYYY-MM-DD]\n"
               "                        [--replace] [--quiet]\n"
               "       qc-plant stats --db URL\n"
               "       qc-plant check --db URL\n"
               "URL: sqlite:PATH or postgresql://...\n",
               stderr);
    return 2;
}

void err(const QString& text)
{
    std::fprintf(stderr, "qc-plant: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, leaving the command and its options.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    plantdb::PlantRequest request;
    request.until = QDate::currentDate(); // a plant that ends today unless told
    bool quiet = false, labelsGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value but comes last fails this check and is reported as an
        // unknown argument: a trailing "--db" gives unknown argument "--db".
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--db") && hasValue) {
            request.url = args[++i];
        } else if (a == QLatin1String("--labels") && hasValue) {
            // ok turns false only when the text is not a number.
            request.labels = args[++i].toLongLong(&ok);
            labelsGiven = true;
            if (!ok) {
                err(QStringLiteral("the label count must be a positive number (got \"%1\")").arg(args[i]));
                return 2;
            }
        } else if (a == QLatin1String("--seed") && hasValue) {
            request.seed = args[++i].toULongLong(&ok);
            if (!ok) {
                err(QStringLiteral("the seed must be a non-negative number (got \"%1\")").arg(args[i]));
                return 2;
            }
        } else if (a == QLatin1String("--until") && hasValue) {
            // Only the ISO form is accepted; any other text gives an invalid date and exit 2.
            request.until = QDate::fromString(args[++i], Qt::ISODate);
            if (!request.until.isValid()) {
                err(QStringLiteral("the last day must be a date YYYY-MM-DD (got \"%1\")").arg(args[i]));
                return 2;
            }
        } else if (a == QLatin1String("--replace")) {
            request.replace = true;
        } else if (a == QLatin1String("--quiet")) {
            quiet = true;
        } else {
            err(QStringLiteral("unknown argument \"%1\"").arg(a));
            return usage();
        }
    }
    // Every command needs --db, and create also needs --labels. An unknown command passes this
    // check and reaches usage() below.
    if (request.url.isEmpty() || (command == QLatin1String("create") && !labelsGiven))
        return usage();

    try {
        if (command == QLatin1String("create")) {
            // Progress goes to stderr, so stdout keeps only the result line scripts read.
            std::optional<plantdb::ProgressReporter> progress;
            // With --quiet no reporter exists and the builder gets a null pointer, so nothing is
            // drawn on stderr.
            if (!quiet)
                progress.emplace(plantdb::ProgressReporter::styleFor(stderr), stderr);
            const double seconds = plantdb::PlantBuilder::create(request, progress ? &*progress : nullptr);
            if (!quiet)
                std::printf("%s\n", QStringLiteral("plant of %1 labels built in %2 s")
                                        .arg(request.labels)
                                        .arg(seconds, 0, 'f', 1)
                                        .toLocal8Bit()
                                        .constData());
        } else if (command == QLatin1String("stats")) {
            std::fputs(plantdb::PlantBuilder::stats(request.url).toUtf8().constData(), stdout);
        } else if (command == QLatin1String("check")) {
            const qint64 found = plantdb::PlantBuilder::check(request.url, [](const QString& line) {
                std::printf("%s\n", line.toUtf8().constData());
            });
            std::printf("check: %lld violations\n", static_cast<long long>(found));
            // Exit 1 when violations were found, so a script can test the result.
            return found > 0 ? 1 : 0;
        } else {
            return usage();
        }
    } catch (const plantdb::BadRequest& e) {
        err(QString::fromStdString(e.what()));
        return 2;
    } catch (const engine::DbError& e) {
        err(e.message());
        return 1;
    }
    return 0;
}
