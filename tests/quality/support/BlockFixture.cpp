/*
 * Builds a scratch plant database for the block and release tests and gives them helpers over one
 * connection under the alias "Data_Base". The constructor seeds the fixed company, warehouse,
 * product, order, sectors and reasons. Later calls add labels, origins and IN-list keys, block and
 * unblock through BlockWrite, and read back flags, snapshots and invariant breaks. Every helper
 * goes through db_, which exists only when the plant is available, so callers check available()
 * first. connectAs swaps that connection, and the label and return counters keep counting across
 * the swap. MessageLog hooks the UI message function so dialogs can run without a user.
 */
#include "BlockFixture.h"

#include <BlockWrite.h>
#include <DataGrid.h>
#include <Dialect.h>

namespace {

// The status CASE checks "Bloqueada" first, so a blocked label never shows as produced or shipped.
// A label that matches no branch gets a NULL status. The document number appears only while the
// label is blocked, and the LEFT JOIN keeps labels that have no history row.
const QString labelList = QStringLiteral(
    "SELECT 0 SELECIONADO, L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA,"
    " CASE WHEN NVL(L.BLOQUEADO, 0) = 1 THEN 'Bloqueada'"
    "      WHEN L.EXPEDIDO = 0 AND L.CANCELADO = 0 AND L.ID_ITEM_RECEPCAO_PRODUTO IS NULL"
    "       AND L.ID_ITEM_LOTE_DEVOLUCAO IS NULL THEN 'Produzida'"
    "      WHEN L.EXPEDIDO = 1 AND L.ID_ITEM_PEDIDO_LOTE IS NOT NULL AND NVL(L.LIBERADO_SAIDA, 0) = 0 THEN 'Expedida'"
    " END STATUS,"
    " NVL(L.BLOQUEADO, 0) SITUACAO_BLOQUEIO,"
    " CASE WHEN NVL(L.BLOQUEADO, 0) = 1 THEN V.NUMERO_DOCUMENTO END NUMERO_DOCUMENTO,"
    " V.ID_HIST_BLOQUEIO_LOTE_ENTRADA, V.ID_BLOQUEIO_LOTE_ENTRADA"
    " FROM QUARN_PCP.LOTE_ENTRADA L"
    " LEFT JOIN QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V ON V.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA"
    " ORDER BY L.ID_LOTE_ENTRADA");

// Lists every block record, released or not, each with an unticked selection column.
const QString recordList =
    QStringLiteral("SELECT 0 SELECIONADO, B.ID_BLOQUEIO_LOTE_ENTRADA, B.NUMERO_DOCUMENTO"
                   " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ORDER BY B.ID_BLOQUEIO_LOTE_ENTRADA");

} // namespace

// When the plant is unavailable the constructor returns early, leaving db_ null and the seed rows
// unwritten.
BlockFixture::BlockFixture(const std::string& backend) : plant_(backend)
{
    if (!plant_.available())
        return;
    db_ = plant_.scratch().component(QStringLiteral("Data_Base"));
    // Sector 2 has ATIVO NULL and reason 2 has ATIVO 0, to serve as inactive codes. Reason 3 has
    // type 'D' and is the release reason. The ids and codes match the constants in the header.
    for (
        const char* sql : {
            "INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Serra Azul')",
            "INSERT INTO QUARN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'Câmaras')",
            "INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 501, 'Picanha')",
            "INSERT INTO QUARN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1, 'Casa de Carnes Sul')",
            "INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO)"
            " VALUES (1, 1, 1, '2026-03-02 08:00:00')",
            "INSERT INTO QUARN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, DATA_MOVIMENTACAO)"
            " VALUES (1, 1, '2026-03-02 09:00:00')",
            "INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
            " VALUES (1, 10, 'Garantia da Qualidade', 1)",
            "INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
            " VALUES (2, 11, 'Expedição antiga', NULL)",
            "INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
            " VALUES (1, 20, 'Temperatura fora do padrão', 'B', 1)",
            "INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
            " VALUES (2, 21, 'Embalagem violada', 'B', 0)",
            "INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
            " VALUES (3, 30, 'Laudo aprovado', 'D', 1)",
        })
        exec(QString::fromUtf8(sql));
}

// The old connection is dropped before a new one is created under the same alias. With an empty
// user the scratch's own parameters are kept, which means the test's own login.
void BlockFixture::connectAs(const QString& user)
{
    db_.reset();
    db_ = plant_.scratch().component(QStringLiteral("Data_Base"));
    // The user is added as an extra "USER NAME=" parameter after the scratch's own parameters.
    if (!user.isEmpty())
        db_->setParams(plant_.scratch().params() << QStringLiteral("USER NAME=") + user);
}

// Ids come from a per-fixture counter starting at 1, not from a sequence. The box number is "7"
// followed by the id padded to eight digits, so id 12 gives "700000012". A shipped label points at
// order item 1 with EXPEDIDO 1, which falls into the "Expedida" branch of labelList while
// LIBERADO_SAIDA stays NULL.
qint64 BlockFixture::addLabel(bool shipped)
{
    const qint64 id = nextLabel_++;
    exec(QStringLiteral("INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO,"
                        " CODIGO_ALMOXARIFADO, DATA_PRODUCAO, PESO, EXPEDIDO, ID_ITEM_PEDIDO_LOTE)"
                        " VALUES (:ID, :CAIXA, 1, 1, '2026-03-01 00:00:00', 20.5, :EXPEDIDO, :ITEM)"),
         {{"ID", id},
          {"CAIXA", QStringLiteral("7%1").arg(id, 8, 10, QLatin1Char('0'))},
          {"EXPEDIDO", shipped ? 1 : 0},
          {"ITEM", shipped ? QVariant(1) : QVariant()}});
    return id;
}

// Each kind inserts rows with fixed keys (41, 77, 300), so it can be called only once per kind on
// one fixture.
originhold::Origin BlockFixture::addOrigin(originhold::Kind kind)
{
    switch (kind) {
    case originhold::Kind::SlaughterLot:
        exec("INSERT INTO QUARN_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (5, 1)");
        exec("INSERT INTO QUARN_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO)"
             " VALUES (41, '2026-01-25 00:00:00', 1, 5)");
        return {kind, 41};
    case originhold::Kind::Reception:
        exec("INSERT INTO QUARN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, CODIGO_EMPRESA)"
             " VALUES (77, '2026-01-26 00:00:00', 1)");
        return {kind, 77};
    // A production order leaves the switch and is created by the statements after it.
    case originhold::Kind::ProductionOrder:
        break;
    }
    exec("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, CODIGO_EMPRESA)"
         " VALUES (300, 'Desossa dianteiro', '2026-01-27 00:00:00', 1)");
    return {kind, 300};
}

// Deleting first makes the key hold exactly these ids. An empty list leaves the key empty.
void BlockFixture::fillKey(int key, const QList<qint64>& ids)
{
    exec(QStringLiteral("DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = :K"), {{"K", key}});
    for (qint64 id : ids)
        exec(QStringLiteral("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:K, :N)"), {{"K", key}, {"N", id}});
}

// Uses IN-list key 1 for the labels. The record id is read back as the highest record id rather
// than taken from the write.
qint64 BlockFixture::block(const QList<qint64>& labels, const QString& document, const QString& observacao)
{
    fillKey(1, labels);
    BlockWriteRequest r;
    r.codigoEmpresa = company;
    r.idSetorIndustria = sectorId;
    r.idMotivoBloqueio = blockReasonId;
    r.numeroDocumento = document;
    r.observacaoParecer = observacao;
    BlockWrite::run(*db_, r);
    return count(QStringLiteral("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"));
}

// One counter value serves as the id of the entry note, the occurrence report and the return lot
// alike. The note number is 4500 plus that value, so the first return gets note 4501.
qint64 BlockFixture::blockReturn(const QList<qint64>& labels, const QString& document)
{
    const qint64 report = nextReturn_++;
    exec(QStringLiteral("INSERT INTO QUARN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,"
                        " SERIE, ESPECIE, CODIGO_CLIENTE, DATA_ENTRADA)"
                        " VALUES (:ID, 1, :NOTA, '1', 'NFE', 1, '2026-03-04 10:00:00')"),
         {{"ID", report}, {"NOTA", 4500 + report}});
    exec(QStringLiteral("INSERT INTO QUARN_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, DATA, CODIGO_CLIENTE,"
                        " SEQUENCIAL_PEDIDO, OPERACAO, GERA_RECEPCAO_FISICA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA)"
                        " VALUES (:ID, '2026-03-04 09:00:00', 1, 1, 'P', 1, :ID, 1)"),
         {{"ID", report}});
    exec(QStringLiteral("INSERT INTO QUARN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, DATA)"
                        " VALUES (:ID, :ID, '2026-03-04 10:00:00')"),
         {{"ID", report}});
    // Each return item takes the label's own id. The label is then taken off its order item and
    // marked unshipped, as if it came back.
    for (qint64 label : labels) {
        exec(QStringLiteral("INSERT INTO QUARN_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO)"
                            " VALUES (:ITEM, :LOTE)"),
             {{"ITEM", label}, {"LOTE", report}});
        exec(QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_LOTE_DEVOLUCAO = :ITEM, EXPEDIDO = 0,"
                            " ID_ITEM_PEDIDO_LOTE = NULL WHERE ID_LOTE_ENTRADA = :ITEM"),
             {{"ITEM", label}});
    }
    // The record is written by block() first and only then linked to the occurrence report,
    // because block() does not set that column.
    const qint64 record = block(labels, document);
    exec(QStringLiteral("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET ID_BOLETIM_OCORRENCIA_DEV = :BO"
                        " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R"),
         {{"BO", report}, {"R", record}});
    return record;
}

// Goes through key 1 with the labels target, so no block record is named.
void BlockFixture::unblock(const QList<qint64>& labels)
{
    fillKey(1, labels);
    BlockWrite::run(*db_, unblockRequest(BlockTarget::Labels, QStringLiteral("Liberado pela etiqueta")));
}

// Sets no document number; the release uses the fixture's sector and the release reason 3.
BlockWriteRequest BlockFixture::unblockRequest(BlockTarget target, const QString& parecer)
{
    BlockWriteRequest r;
    r.operation = BlockOperation::Release;
    r.codigoEmpresa = company;
    r.idSetorIndustria = sectorId;
    r.idMotivoBloqueio = releaseReasonId;
    r.observacaoParecer = parecer;
    r.target = target;
    return r;
}

// Only the first character of tipoOperacao is read: "D" gives the release mode and "B" the block
// mode.
BlockRequest BlockFixture::dialogMode(const char* tipoOperacao, BlockTarget target)
{
    BlockRequest r;
    r.operation = operationOfLetter(QChar::fromLatin1(*tipoOperacao));
    r.codigoEmpresa = company;
    r.target = target;
    return r;
}

// A NULL result reads as 0, so MAX over an empty table returns 0.
qint64 BlockFixture::count(const QString& sql, PlantScratch::Values values)
{
    return PlantScratch::scalar(*db_, sql, values).toLongLong();
}

QVariant BlockFixture::scalar(const QString& sql, PlantScratch::Values values)
{
    return PlantScratch::scalar(*db_, sql, values);
}

void BlockFixture::exec(const QString& sql, PlantScratch::Values values)
{
    PlantScratch::exec(*db_, sql, values);
}

// NVL turns a NULL flag into 0, and a label id with no row also reads as 0.
int BlockFixture::flag(qint64 label)
{
    return int(count(QStringLiteral("SELECT NVL(BLOQUEADO, 0) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"),
                     {{"ID", label}}));
}

// Each table is read ordered by its first column. NULL is written as "<null>" and columns are
// joined with '|', so label 5 blocked reads "5|1". A "--" line ends each table, so a row cannot
// move from one table to the next without the comparison noticing.
QStringList BlockFixture::snapshot()
{
    QStringList out;
    const QString queries[] = {
        QStringLiteral("SELECT ID_LOTE_ENTRADA, BLOQUEADO FROM QUARN_PCP.LOTE_ENTRADA ORDER BY 1"),
        QStringLiteral("SELECT ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, BLOQUEADO, ID_BLOQUEIO_LOTE_ENTRADA,"
                       " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, DATA_OPERACAO, USUARIO, NUMERO_DOCUMENTO,"
                       " OBSERVACAO_PARECER FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA ORDER BY 1"),
        QStringLiteral("SELECT ID_BLOQUEIO_LOTE_ENTRADA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO,"
                       " OBSERVACAO, USUARIO_BLOQUEIO, DATA_BLOQUEIO, PARECER_DESBLOQUEIO, USUARIO_DESBLOQUEIO,"
                       " DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA ORDER BY 1"),
    };
    for (const QString& sql : queries) {
        engine::Query q(*db_);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next()) {
            QStringList row;
            for (int c = 0; c < q.fieldCount(); ++c)
                row << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            out << row.join(u'|');
        }
        out << QStringLiteral("--");
    }
    return out;
}

// NVL on both sides lets a label with flag 0 and no history row pass. A label flagged 1 without
// history is reported with an empty latest row.
QStringList BlockFixture::invariantBreaks()
{
    QStringList out;
    engine::Query q(*db_);
    q.setSql(
        QStringLiteral("SELECT L.ID_LOTE_ENTRADA, NVL(L.BLOQUEADO, 0) FLAG, V.BLOQUEADO LAST_ROW"
                       " FROM QUARN_PCP.LOTE_ENTRADA L"
                       " LEFT JOIN QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V ON V.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA"
                       " WHERE NVL(L.BLOQUEADO, 0) <> NVL(V.BLOQUEADO, 0) ORDER BY 1"));
    for (q.open(); !q.eof(); q.next())
        out << QStringLiteral("label %1: flag %2, latest history row %3")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

void BlockFixture::loadLabels(ui::DataGrid& grid)
{
    engine::Query q(*db_);
    q.setSql(labelList);
    grid.load(q);
}

void BlockFixture::loadRecords(ui::DataGrid& grid)
{
    engine::Query q(*db_);
    q.setSql(recordList);
    grid.load(q);
}

// The ids are joined into an IN list, so {3, 4} becomes "3,4". A driver name containing "sqlite"
// picks the SQLite trigger; any other driver is treated as Postgres.
void BlockFixture::failHistoryInsertOf(const QList<qint64>& labels)
{
    QStringList ids;
    for (qint64 id : labels)
        ids << QString::number(id);
    const QString label = ids.join(u',');
    const bool lite = plant_.scratch().driver().contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
    const engine::Backend backend = lite ? engine::Backend::Sqlite : engine::Backend::Postgres;
    // The schema-qualified table name is spelled for the chosen backend by the dialect.
    const QString table =
        engine::Dialect::objectName(backend, QStringLiteral("QUARN_PCP"), QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA"));
    if (lite) {
        db_->connection().runScript(QStringLiteral("CREATE TRIGGER falha_historico BEFORE INSERT ON %1"
                                                   " WHEN NEW.ID_LOTE_ENTRADA IN (%2)"
                                                   " BEGIN SELECT RAISE(ABORT, 'falha simulada no histórico'); END")
                                        .arg(table)
                                        .arg(label));
        return;
    }
    // Postgres needs a trigger function before the trigger itself, so both are created in one
    // script.
    db_->connection().runScript(
        QStringLiteral(
            "CREATE FUNCTION quarn_pcp.falha_historico() RETURNS trigger LANGUAGE plpgsql AS $$"
            " BEGIN IF NEW.id_lote_entrada IN (%2) THEN RAISE EXCEPTION 'falha simulada no histórico'; END IF;"
            " RETURN NEW; END $$;"
            " CREATE TRIGGER falha_historico BEFORE INSERT ON %1 FOR EACH ROW"
            " EXECUTE FUNCTION quarn_pcp.falha_historico()")
            .arg(table)
            .arg(label));
}

MessageLog::MessageLog(QMessageBox::StandardButton answer) : answer(answer)
{
    // The hook records every message in order. Only confirmations get the chosen answer; every
    // other kind gets Ok.
    ui::setMessageHook([this](ui::MessageKind kind, const QString& text) {
        texts << text;
        kinds << kind;
        return kind == ui::MessageKind::Confirmation ? this->answer : QMessageBox::Ok;
    });
}

MessageLog::~MessageLog()
{
    // Clearing the hook removes it for all logs, so only one MessageLog should be alive at a time.
    ui::setMessageHook(nullptr);
}
