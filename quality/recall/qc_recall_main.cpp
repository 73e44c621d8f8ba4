// qc-recall: the recall of one origin without a window, for scripts and nightly jobs.
#include <RecallCommandLine.h>
#include <RecallConsignments.h>
#include <RecallDrill.h>
#include <RecallDrillReport.h>
#include <RecallEpcis.h>
#include <RecallOrigin.h>
#include <SqliteServerObjects.h>

#include <Database.h>
#include <DbError.h>
#include <ModuleError.h>
#include <Query.h>
#include <Session.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <memory>

namespace {

void err(const QString& text)
{
    std::fprintf(stderr, "qc-recall: %s\n", text.toLocal8Bit().constData());
}

// The report's last line is what a scheduler keeps; the PDF is for people.
int drill(engine::Database& db, const recallcli::Options& o, const QDateTime& started)
{
    const recalldrill::Report report = recalldrill::run(db, o.request, started);
    if (!o.pdf.isEmpty() && !recalldrill::writePdf(report, o.pdf)) {
        err(QStringLiteral("não foi possível gravar o arquivo %1").arg(o.pdf));
        return recallcli::Failed;
    }
    std::printf("%s\n", recalldrill::summaryLine(report).toUtf8().constData());
    return recallcli::Ok;
}

// The document goes to standard output, and nothing else does.
int epcis(engine::Database& db, const recallcli::Options& o)
{
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) {
        err(QStringLiteral("não foi possível escrever na saída padrão: %1").arg(out.errorString()));
        return recallcli::Failed;
    }
    try {
        recallepcis::writeEpcis(db, o.request, out, QDateTime::currentDateTime());
        if (!out.flush() || std::fflush(stdout) != 0)
            throw recallepcis::WriteError(out.errorString().toStdString());
    } catch (const recallepcis::WriteError& e) {
        err(QStringLiteral("não foi possível escrever na saída padrão: %1").arg(QString::fromLocal8Bit(e.what())));
        return recallcli::Failed;
    }
    return recallcli::Ok;
}

int consignments(engine::Database& db, const recallcli::Options& o)
{
    const QVector<recallconsignments::Consignment> list = recallconsignments::read(db, o.request);
    for (const QString& file : {o.xlsx, o.xls})
        if (!file.isEmpty())
            recallconsignments::write(list, file);
    qint64 boxes = 0;
    double kg = 0;
    for (const recallconsignments::Consignment& c : list) {
        boxes += c.caixas;
        kg += c.pesoKg;
    }
    std::printf("consignments: %lld invoices, %lld boxes, %.3f kg\n", static_cast<long long>(list.size()),
                static_cast<long long>(boxes), kg);
    return recallcli::Ok;
}

} // namespace

int main(int argc, char** argv)
{
    const QDateTime started = QDateTime::currentDateTime();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const recallcli::Parsed parsed = recallcli::parse(arguments);
    // Painting the drill's PDF needs fonts, hence a GUI application, but never a screen.
    const bool paints = parsed.options && !parsed.options->pdf.isEmpty();
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        paints ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    // The report's numbers as the plants read them (decimal comma), whatever the job's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    if (!parsed.options) {
        if (!parsed.error.isEmpty())
            err(parsed.error);
        std::fputs(recallcli::usage().toLocal8Bit().constData(), stderr);
        return recallcli::BadCommandLine;
    }
    const recallcli::Options& o = *parsed.options;
    const QString where = recallcli::redactedUrl(o.url);

    plantdb::installServerObjects(); // SQLite connections get the plant's server functions
    engine::Database db(QStringLiteral("Data_Base"));
    try {
        const engine::DatabaseUrl url = engine::DatabaseUrl::parse(o.url);
        // SQLite would make an empty file of a mistyped path: a plant that is not there is an error.
        if (url.driver == QLatin1String("SQLITE") &&
            !QFileInfo(engine::paramValue(url.params, QStringLiteral("SERVER NAME"))).isFile()) {
            err(QStringLiteral("não foi possível abrir o banco de dados %1: arquivo não encontrado").arg(where));
            return recallcli::Failed;
        }
        db.setDriverName(url.driver);
        db.setParams(url.params);
        db.open();
    } catch (const engine::DbError& e) {
        err(QStringLiteral("não foi possível abrir o banco de dados %1: %2")
                .arg(where, recallcli::withoutSecret(e.message(), o.url)));
        return recallcli::Failed;
    }

    try {
        if (!recallorigin::resolve(db, o.request)) {
            err(QStringLiteral("origem não encontrada na empresa %1: %2")
                    .arg(o.request.codigoEmpresa)
                    .arg(recallsql::originText(o.request)));
            return recallcli::UnknownOrigin;
        }
        switch (o.command) {
        case recallcli::Command::Drill:
            return drill(db, o, started);
        case recallcli::Command::Epcis:
            return epcis(db, o);
        case recallcli::Command::Consignments:
            return consignments(db, o);
        }
    } catch (const engine::DbError& e) {
        err(QStringLiteral("erro do banco de dados: %1").arg(recallcli::withoutSecret(e.message(), o.url)));
    } catch (const ui::ModuleError& e) {
        err(e.message());
    }
    return recallcli::Failed;
}
