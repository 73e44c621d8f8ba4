#include "LoadPlant.h"

#include <BlockWrite.h>
#include <ClausulaIn.h>
#include <Query.h>
#include <ReturnRelease.h>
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

namespace {

void bindAll(engine::Query& q, const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
}

} // namespace

QVariant LoadPlant::scalar(const QString& sql, const QVariantMap& values)
{
    engine::Query q(*db_);
    q.setSql(sql);
    bindAll(q, values);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

QVector<qint64> LoadPlant::ids(const QString& sql, const QVariantMap& values)
{
    engine::Query q(*db_);
    q.setSql(sql);
    bindAll(q, values);
    q.open();
    QVector<qint64> out;
    for (; !q.eof(); q.next())
        out << q.value(0).toLongLong();
    return out;
}

// As the workbench fills a list: cleared and written in one unit before the dialog's write.
void LoadPlant::fillKey(int key, const QVector<qint64>& ids)
{
    db_->atomically([&] {
        LimparClausulaIn(key);
        for (qint64 id : ids)
            GravarClausulaIn(key, QVariant(double(id)));
    });
}

qint64 LoadPlant::write(BlockOperation operation, BlockTarget target, const QString& document, const QString& text)
{
    BlockWriteRequest r;
    r.operation = operation;
    r.target = target;
    r.codigoEmpresa = company;
    r.idSetorIndustria = sectorId;
    r.idMotivoBloqueio = operation == BlockOperation::Block ? blockReasonId : releaseReasonId;
    r.numeroDocumento = document;
    r.observacaoParecer = text;
    return BlockWrite::run(*db_, r);
}

qint64 LoadPlant::block(const QVector<qint64>& labels, const QString& document, const QString& observation)
{
    fillKey(1, labels);
    return write(BlockOperation::Block, BlockTarget::Labels, document, observation);
}

qint64 LoadPlant::unblock(const QVector<qint64>& labels, const QString& parecer)
{
    fillKey(1, labels);
    return write(BlockOperation::Release, BlockTarget::Labels, QString(), parecer);
}

qint64 LoadPlant::releaseRecords(const QVector<qint64>& records, const QString& parecer)
{
    fillKey(9, records);
    return write(BlockOperation::Release, BlockTarget::Records, QString(), parecer);
}

// A detail window's release: the record's own document number goes back with it.
RecordReleaseRequest LoadPlant::releaseRequest(qint64 record, const QString& parecer)
{
    RecordReleaseRequest r;
    r.idBloqueioLoteEntrada = record;
    r.idSetorIndustria = sectorId;
    r.idMotivoBloqueio = releaseReasonId;
    r.numeroDocumento = scalar(QStringLiteral("SELECT NUMERO_DOCUMENTO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                              " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R"),
                               {{QStringLiteral("R"), record}})
                            .toString();
    r.parecerDesbloqueio = parecer;
    return r;
}

qint64 LoadPlant::releaseRecord(qint64 record, const QString& parecer)
{
    return RecordRelease::run(*db_, releaseRequest(record, parecer)).labelsReleased;
}

qint64 LoadPlant::releaseReturn(qint64 record, const QVector<qint64>& labels, const QString& parecer)
{
    fillKey(ReturnRelease::labelKey, labels);
    const qint64 released = ReturnRelease::run(*db_, releaseRequest(record, parecer)).labelsReleased;
    LimparClausulaIn(ReturnRelease::labelKey);
    return released;
}
