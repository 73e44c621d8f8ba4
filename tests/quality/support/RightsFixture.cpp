#include "RightsFixture.h"

#include <DbError.h>
#include <ReleaseRights.h>

#include <unistd.h>

RightsFixture::RightsFixture(const std::string& backend) : BlockFixture(backend)
{
    roles_ = backend == "postgresql";
    if (!available() || !roles_)
        return;
    suffix_ = QStringLiteral("_%1").arg(getpid());
    const QString c = clara().toLower(), b = bruno().toLower(), q = qualidade().toLower();
    exec(QStringLiteral("SET client_min_messages = warning"));
    for (const QString& role : {c, b, q})
        exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE quarn_user").arg(c));
    exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE quarn_user").arg(b));
    exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(q));
    exec(QStringLiteral("GRANT %1 TO %2").arg(q, c));
}

RightsFixture::~RightsFixture()
{
    if (!available() || !roles_)
        return;
    as({}); // the users' sessions end before their roles go
    for (const QString& role : {clara(), bruno(), qualidade()})
        exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role.toLower()));
}

QString RightsFixture::name(const char* base) const
{
    return (QString::fromLatin1(base) + suffix_).toUpper();
}

void RightsFixture::as(const QString& user)
{
    connectAs(roles_ ? user.toLower() : user);
    if (roles_ && !user.isEmpty())
        db().enableRole(QStringLiteral("QUARN_USER"), QString());
}

void RightsFixture::allow(const QString& user, const QVariant& reasonId, const QVariant& sectorId, bool concede)
{
    exec(QStringLiteral("INSERT INTO QUARN_PCP.PERMISSAO_DESBLOQUEIO (ID_PERMISSAO_DESBLOQUEIO, USUARIO,"
                        " ID_MOTIVO_BLOQUEIO, ID_SETOR_INDUSTRIA, CONCEDE)"
                        " VALUES (QUARN_PCP.SQ_PERMISSAO_DESBLOQUEIO.NEXTVAL, :U, :M, :S, :C)"),
         {{"U", user}, {"M", reasonId}, {"S", sectorId}, {"C", concede ? 1 : 0}});
}

QString RightsFixture::refusal(const QString& user, const char* reason) const
{
    return ReleaseRights::refusal(user, QString::fromUtf8(reason));
}

QString RightsFixture::raised(const std::function<void()>& work)
{
    try {
        work();
    } catch (const engine::DbError& e) {
        return e.message();
    }
    return {};
}
