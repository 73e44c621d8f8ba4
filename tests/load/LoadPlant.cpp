#include "LoadPlant.h"

#include <Query.h>
#include <Session.h>
#include <SqliteServerObjects.h>

LoadPlant::LoadPlant(const QString& url)
{
    plantdb::installServerObjects();
    const engine::DatabaseUrl parsed = engine::DatabaseUrl::parse(url);
    db_ = std::make_unique<engine::Database>(QStringLiteral("Data_Base"), parsed.driver);
    db_->setParams(parsed.params);
    db_->open();
    sectorId = scalar(QStringLiteral("SELECT MIN(ID_SETOR_INDUSTRIA) FROM QUARN_PCP.SETOR_INDUSTRIA WHERE ATIVO = 1"))
                   .toLongLong();
    const QString reason = QStringLiteral(
        "SELECT MIN(ID_MOTIVO_BLOQUEIO) FROM QUARN_PCP.MOTIVO_BLOQUEIO WHERE ATIVO = 1 AND TIPO = :TIPO");
    blockReasonId = scalar(reason, {{QStringLiteral("TIPO"), QStringLiteral("B")}}).toLongLong();
    releaseReasonId = scalar(reason, {{QStringLiteral("TIPO"), QStringLiteral("D")}}).toLongLong();
}

bool LoadPlant::postgres() const
{
    return db_->handle()->backend() == engine::Backend::Postgres;
}

QVariant LoadPlant::scalar(const QString& sql, const QVariantMap& values)
{
    engine::Query q(*db_);
    q.setSql(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

QVector<qint64> LoadPlant::ids(const QString& sql, const QVariantMap& values)
{
    engine::Query q(*db_);
    q.setSql(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    q.open();
    QVector<qint64> out;
    for (; !q.eof(); q.next())
        out << q.value(0).toLongLong();
    return out;
}
