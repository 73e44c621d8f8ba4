#include "RecallCommandLine.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <span>

namespace recallcli {

namespace {

struct Option
{
    const char* name;
    QString Options::*file; // the file option's field; null for the others
    const char* extension;
};

// The options of the origin and of the plant, which every command takes, then each command's own.
const Option kCommon[] = {{"--db", nullptr, nullptr},
                          {"--company", nullptr, nullptr},
                          {"--lot", nullptr, nullptr},
                          {"--reception", nullptr, nullptr},
                          {"--order", nullptr, nullptr}};
const Option kDrillFiles[] = {{"--pdf", &Options::pdf, ".pdf"}};
const Option kConsignmentFiles[] = {{"--xlsx", &Options::xlsx, ".xlsx"}, {"--xls", &Options::xls, ".xls"}};

struct CommandName
{
    const char* name;
    Command command;
    std::span<const Option> files;
};
const CommandName kCommands[] = {{"drill", Command::Drill, kDrillFiles},
                                 {"epcis", Command::Epcis, {}},
                                 {"consignments", Command::Consignments, kConsignmentFiles}};

std::optional<qint64> positive(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

Parsed failure(const QString& error)
{
    return {std::nullopt, error};
}

} // namespace

Parsed parse(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    const QString command = arguments.first();
    Options o;
    const CommandName* known = nullptr;
    for (const CommandName& c : kCommands)
        if (command == QLatin1String(c.name))
            known = &c;
    if (!known)
        return failure(QStringLiteral("comando desconhecido \"%1\"").arg(command));
    o.command = known->command;

    QStringList seen, origins;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        const Option* option = nullptr;
        for (const Option& c : kCommon)
            if (name == QLatin1String(c.name))
                option = &c;
        for (const Option& c : known->files)
            if (name == QLatin1String(c.name))
                option = &c;
        if (!option)
            return failure(QStringLiteral("opção desconhecida para %1: \"%2\"").arg(command, name));
        if (seen.contains(name))
            return failure(QStringLiteral("a opção %1 foi informada duas vezes").arg(name));
        seen << name;
        if (i + 1 >= arguments.size())
            return failure(QStringLiteral("a opção %1 pede um valor").arg(name));
        const QString value = arguments[++i];
        if (option->file) {
            if (!value.endsWith(QLatin1String(option->extension), Qt::CaseInsensitive) ||
                value.size() == qsizetype(qstrlen(option->extension)))
                return failure(QStringLiteral("o arquivo de %1 deve terminar em %2 (recebido \"%3\")")
                                   .arg(name, QLatin1String(option->extension), value));
            o.*(option->file) = value;
        } else if (name == QLatin1String("--db")) {
            if (value.isEmpty())
                return failure(QStringLiteral("a opção --db pede um valor"));
            o.url = value;
        } else if (name == QLatin1String("--company")) {
            const auto n = positive(value);
            if (!n)
                return failure(QStringLiteral("a empresa deve ser um número positivo (recebido \"%1\")").arg(value));
            o.request.codigoEmpresa = *n;
        } else if (name == QLatin1String("--lot")) {
            static const QRegularExpression lot(QStringLiteral("^(\\d{2}/\\d{2}/\\d{4})-(\\d{1,6})$"));
            const QRegularExpressionMatch m = lot.match(value);
            const QDate day = m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy")) : QDate();
            if (!day.isValid() || m.captured(2).toInt() <= 0)
                return failure(
                    QStringLiteral("o lote deve ser DD/MM/AAAA-S, como 25/01/2026-1 (recebido \"%1\")").arg(value));
            o.request.source = recallsql::Source::SlaughterLot;
            o.request.dataAbate = day;
            o.request.sequencia = m.captured(2).toInt();
            origins << name;
        } else {
            const bool reception = name == QLatin1String("--reception");
            const auto n = positive(value);
            if (!n)
                return failure(
                    QStringLiteral("%1 deve ser um número positivo (recebido \"%2\")")
                        .arg(reception ? QStringLiteral("a recepção") : QStringLiteral("a ordem de produção"), value));
            o.request.source = reception ? recallsql::Source::Reception : recallsql::Source::ProductionOrder;
            (reception ? o.request.recepcao : o.request.tabelaPcp) = *n;
            origins << name;
        }
    }
    if (o.url.isEmpty())
        return failure(QStringLiteral("informe o banco de dados: --db URL"));
    if (o.request.codigoEmpresa == 0)
        return failure(QStringLiteral("informe a empresa: --company N"));
    if (origins.isEmpty())
        return failure(QStringLiteral("informe a origem: --lot, --reception ou --order"));
    if (origins.size() > 1)
        return failure(QStringLiteral("informe uma só origem (recebidas %1)").arg(origins.join(QStringLiteral(", "))));
    if (o.command == Command::Consignments && o.xlsx.isEmpty() && o.xls.isEmpty())
        return failure(QStringLiteral("informe o arquivo das remessas: --xlsx ARQUIVO e/ou --xls ARQUIVO"));
    return {o, QString()};
}

QString usage()
{
    return QStringLiteral("uso: qc-recall drill --db URL --company N ORIGEM [--pdf ARQUIVO]\n"
                          "     qc-recall epcis --db URL --company N ORIGEM > ARQUIVO.jsonld\n"
                          "     qc-recall consignments --db URL --company N ORIGEM [--xlsx ARQUIVO] [--xls ARQUIVO]\n"
                          "ORIGEM: --lot DD/MM/AAAA-S | --reception N | --order N\n"
                          "URL: sqlite:CAMINHO ou postgresql://...\n");
}

namespace {

// libpq takes the password in the user part or as a "password" parameter.
QString secretOf(const QUrl& u)
{
    return u.password().isEmpty() ? QUrlQuery(u).queryItemValue(QStringLiteral("password")) : u.password();
}

} // namespace

QString redactedUrl(const QString& url)
{
    QUrl u(url);
    if (!u.isValid() || secretOf(u).isEmpty())
        return url;
    u.setPassword(QString());
    QUrlQuery query(u);
    query.removeAllQueryItems(QStringLiteral("password"));
    u.setQuery(query);
    return u.toString();
}

QString withoutSecret(const QString& message, const QString& url)
{
    const QUrl u(url);
    const QString secret = u.isValid() ? secretOf(u) : QString();
    if (secret.isEmpty())
        return message;
    QString out = message;
    out.replace(url, redactedUrl(url));
    out.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QStringLiteral("***"));
    out.replace(secret, QStringLiteral("***"));
    return out;
}

} // namespace recallcli
