/*
 * Implements PlantFixture, a scratch database with the plant schema created on it, plus inserts of
 * single rows for tests. The constructor does all the setup and leaves no component when the
 * backend is unavailable. Callers must therefore check available() before db() or any add* method,
 * as QE_PLANT does. The add* methods fill required columns with fixed values derived from their
 * ids, and every write goes through the testdb helpers by way of exec.
 */
#include "PlantFixture.h"

#include <DbSteps.h>
#include <PlantSchema.h>
#include <SqliteServerObjects.h>

using engine::Database;

PlantFixture::PlantFixture(const std::string& backend) : scratch_(backend)
{
    // When the backend is unavailable, db_ stays empty and no schema is created.
    if (!scratch_.available())
        return;
    plantdb::installServerObjects();
    // The alias carries this object's address, so two fixtures alive at once get different
    // component names.
    db_ = scratch_.component(QStringLiteral("Plant_%1").arg(quintptr(this)));
    plantdb::PlantSchema::create(db_->connection());
}

// Each call makes a new component on the same scratch database.
std::unique_ptr<Database> PlantFixture::otherSession(const QString& alias) const
{
    return scratch_.component(alias);
}

qint64 PlantFixture::exec(Database& db, const QString& sql,
                          std::initializer_list<std::pair<const char*, QVariant>> values)
{
    return testdb::exec(db, sql, values);
}

QVariant PlantFixture::scalar(Database& db, const QString& sql,
                              std::initializer_list<std::pair<const char*, QVariant>> values)
{
    return testdb::scalar(db, sql, values);
}

void PlantFixture::addCompany(qint64 code, const QString& sif)
{
    // A null sif is stored as SQL NULL, while an empty but non-null string is stored as it is. The
    // name is derived from the code; for example, code 2 gives "EMPRESA 2".
    exec("INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (:C, :N, :S)",
         {{"C", code}, {"N", QStringLiteral("EMPRESA %1").arg(code)}, {"S", sif.isNull() ? QVariant() : sif}});
}

void PlantFixture::addWarehouse(qint64 code, qint64 company)
{
    exec("INSERT INTO QUARN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (:A, :C, :N)",
         {{"A", code}, {"C", company}, {"N", QStringLiteral("ALMOXARIFADO %1").arg(code)}});
}

void PlantFixture::addProduct(qint64 seq, const QString& type)
{
    // The product code is seq plus 1000; for example, seq 5 gets code 1005.
    exec("INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO)"
         " VALUES (:S, :C, :D, :T)",
         {{"S", seq}, {"C", seq + 1000}, {"D", QStringLiteral("PRODUTO %1").arg(seq)}, {"T", type}});
}

void PlantFixture::addLabel(qint64 id, qint64 warehouse, qint64 product, const QString& number)
{
    // Every label gets production date 2026-03-01 and weight 12.5, and is neither shipped nor
    // cancelled. With no number given, the id padded to ten digits is used; for example, 42
    // becomes 0000000042.
    exec("INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
         " DATA_PRODUCAO, PESO, EXPEDIDO, CANCELADO) VALUES (:I, :N, :P, :A, :D, 12.5, 0, 0)",
         {{"I", id},
          {"N", number.isEmpty() ? QStringLiteral("%1").arg(id, 10, 10, QChar(u'0')) : number},
          {"P", product},
          {"A", warehouse},
          {"D", QDate(2026, 3, 1)}});
}

void PlantFixture::addSector(qint64 id, const QString& description)
{
    // The code is the id times ten, so id 3 gets 30; the sector is always active.
    exec("INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
         " VALUES (:I, :C, :D, 1)",
         {{"I", id}, {"C", id * 10}, {"D", description}});
}

void PlantFixture::addReason(qint64 id, const QString& type, const QString& description)
{
    exec("INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
         " VALUES (:I, :C, :D, :T, 1)",
         {{"I", id}, {"C", id * 10}, {"D", description}, {"T", type}});
}

void PlantFixture::addHistory(qint64 id, qint64 label, int blocked, const QDateTime& at, qint64 sector, qint64 reason)
{
    // The user is always QUALIDADE, and the document number is DOC- followed by the id, such as
    // DOC-7.
    exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
         " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, NUMERO_DOCUMENTO)"
         " VALUES (:I, :L, :S, :M, :B, :D, 'QUALIDADE', :DOC)",
         {{"I", id},
          {"L", label},
          {"S", sector},
          {"M", reason},
          {"B", blocked},
          {"D", at},
          {"DOC", QStringLiteral("DOC-%1").arg(id)}});
}
