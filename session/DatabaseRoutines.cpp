/*
 * Answers small database questions, each with one short-lived query: the company name, the
 * session's company, the server clock and a single-field lookup. Before the lookup's key is bound,
 * asText turns it into a string.
 */
#include "DatabaseRoutines.h"

#include <Connection.h>
#include <Query.h>

namespace {

// A null stays a null string rather than becoming an empty one; date-times use the engine's
// wall-clock text, and doubles keep 15 significant digits.
QVariant asText(const QVariant& value)
{
    if (value.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    if (value.typeId() == QMetaType::QDateTime)
        return engine::wallText(value.toDateTime());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace

QString ObterNomeEmpresa(double empresa)
{
    // A code of zero or less means every company, so no query runs.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    engine::Query q;
    q.setSql(QStringLiteral("SELECT RAZAO_SOCIAL AS NOME FROM QUARN_FIS.EMPRESA WHERE Codigo_Empresa = :empresa"));
    q.setParam(QStringLiteral("empresa"), empresa);
    q.open();
    return q.eof() ? QString() : q.field(QStringLiteral("NOME")).toString().toUpper();
}

QVariant ObterEmpresaAtual()
{
    engine::Query q;
    q.setSql(QStringLiteral("SELECT QUARN.PKG_QUARN.Get_Empresa AS EMPRESA FROM DUAL"));
    q.open();
    const QVariant v = q.field(QStringLiteral("EMPRESA"));
    // A session with no company yields the integer 0, not a null QVariant.
    return v.isNull() ? 0 : v.toInt();
}

QDateTime ObterDataServidor()
{
    engine::Query q;
    q.setSql(QStringLiteral("SELECT SYSDATE AS Data FROM DUAL"));
    q.open();
    const QVariant v = q.field(QStringLiteral("Data"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // SQLite hands the clock over as text.
    const QByteArray text = v.toString().toLatin1();
    bool ok = false;
    const qint64 msecs = engine::parseWallMsecs(text.constData(), text.size(), &ok);
    // Text that cannot be parsed gives an invalid QDateTime; it never falls back to the local
    // clock.
    return ok ? engine::wallDateTime(msecs) : QDateTime();
}

QVariant BuscarCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Filtro,
                     const QVariant& Valor)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(Campo, Tabela, CampoChave);
    // The filter is added in parentheses, so an OR inside it cannot widen the key match.
    if (!Filtro.isEmpty())
        sql += QStringLiteral("\nAND (%1)").arg(Filtro);
    engine::Query q;
    q.setSql(sql);
    q.setParam(QStringLiteral("1"), asText(Valor));
    q.open();
    // Only the first row's first column is read, even when several rows match the key.
    return q.eof() ? QVariant() : q.value(0);
}
