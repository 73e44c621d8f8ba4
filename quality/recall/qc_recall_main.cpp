// qc-recall: the recall of one origin without a window, for scripts and nightly jobs.
#include <RecallCommandLine.h>
#include <RecallConsignments.h>
#include <RecallOrigin.h>
#include <SqliteServerObjects.h>

#include <Database.h>
#include <DbError.h>
#include <ModuleError.h>
#include <Query.h>
#include <Session.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

void err(const QString& text)
{
    std::fprintf(stderr, "qc-recall: %s\n", text.toLocal8Bit().constData());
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
    QCoreApplication app(argc, argv);
    const recallcli::Parsed parsed = recallcli::parse(app.arguments().mid(1));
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
                    .arg(recallconsignments::originText(o.request)));
            return recallcli::UnknownOrigin;
        }
        switch (o.command) {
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
