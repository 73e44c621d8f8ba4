/*
 * Reads sector and reason rows by their typed code and builds the SQL of the lookup lists that
 * offer them. Both row readers share readRow(), which binds the code as :CHAVE and maps the first
 * returned row onto a CodeRow. The lookup texts list only active codes, while the row readers also
 * return inactive ones, so the caller can tell an unknown code from an inactive one.
 */
#include "BlockCodes.h"

#include <DatabaseRoutines.h>
#include <Query.h>

namespace blockcodes {

namespace {

CodeRow readRow(const QString& sql, qint64 code)
{
    engine::Query q;
    q.setSql(sql);
    q.setParam(QStringLiteral("CHAVE"), code);
    q.open();
    CodeRow row;
    // No row: the default CodeRow is returned, with found false, id 0 and empty texts.
    if (q.eof())
        return row;
    row.found = true;
    row.id = q.field(QStringLiteral("ID")).toLongLong();
    row.descricao = q.field(QStringLiteral("DESCRICAO")).toString();
    // Any ATIVO other than 1 counts as inactive; both queries turn NULL into 0 first.
    row.ativo = q.field(QStringLiteral("ATIVO")).toInt() == 1;
    // Only the reason query selects TIPO, so sector rows keep an empty tipo.
    if (q.fieldIndex(QStringLiteral("TIPO")) >= 0)
        row.tipo = q.field(QStringLiteral("TIPO")).toString();
    return row;
}

} // namespace

QString sectorLookupSql()
{
    return QStringLiteral("SELECT CODIGO_SETOR \"Código\", DESCRICAO \"Descrição\" FROM QUARN_PCP.SETOR_INDUSTRIA"
                          " WHERE ATIVO = 1 ORDER BY CODIGO_SETOR");
}

// The type is written into the text as a quoted literal; only the two letters ever get there.
QString reasonLookupSql(const QString& type)
{
    // Any type other than D, the empty text included, lists block reasons.
    const QString letter = type == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("B");
    return QStringLiteral("SELECT CODIGO_MOTIVO_BLOQUEIO \"Código\", DESCRICAO \"Descrição\""
                          " FROM QUARN_PCP.MOTIVO_BLOQUEIO WHERE ATIVO = 1 AND TIPO = '%1'"
                          " ORDER BY CODIGO_MOTIVO_BLOQUEIO")
        .arg(letter);
}

CodeRow sector(qint64 codigoSetor)
{
    return readRow(QStringLiteral("SELECT ID_SETOR_INDUSTRIA ID, DESCRICAO, NVL(ATIVO, 0) ATIVO"
                                  " FROM QUARN_PCP.SETOR_INDUSTRIA WHERE CODIGO_SETOR = :CHAVE"),
                   codigoSetor);
}

CodeRow reason(qint64 codigoMotivo)
{
    return readRow(QStringLiteral("SELECT ID_MOTIVO_BLOQUEIO ID, DESCRICAO, NVL(ATIVO, 0) ATIVO, TIPO"
                                  " FROM QUARN_PCP.MOTIVO_BLOQUEIO WHERE CODIGO_MOTIVO_BLOQUEIO = :CHAVE"),
                   codigoMotivo);
}

QVariant sectorId(qint64 codigoSetor)
{
    // Reads only the id by CODIGO_SETOR, so an inactive sector still yields its id where check()
    // would refuse it.
    return BuscarCampo(QStringLiteral("QUARN_PCP.SETOR_INDUSTRIA"), QStringLiteral("ID_SETOR_INDUSTRIA"),
                       QStringLiteral("CODIGO_SETOR"), QString(), codigoSetor);
}

QVariant reasonId(qint64 codigoMotivo)
{
    return BuscarCampo(QStringLiteral("QUARN_PCP.MOTIVO_BLOQUEIO"), QStringLiteral("ID_MOTIVO_BLOQUEIO"),
                       QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), QString(), codigoMotivo);
}

} // namespace blockcodes
