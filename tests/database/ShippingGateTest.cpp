// The shipping gate: a box blocked by quality control does not leave by any path of the plant's
// tables, whichever program writes them, and leaves by the same path once released. Plain SQL on
// the tables, as the plant's other programs write them.
#include "PlantFixture.h"

#include <DbError.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>

namespace {

constexpr qint64 warehouse = 10, product = 5, sector = 1, blockReason = 1, releaseReason = 3;
constexpr qint64 orderItem = 1, otherOrderItem = 2, requisition = 1, transformation = 1;
// A box already weighed, requisitioned and transformed before any block, whose items can be moved.
constexpr qint64 itemsBox = 900;

QString refusal(qint64 box, const QString& record)
{
    return QStringLiteral("Etiqueta %1 bloqueada pelo Controle de Qualidade (bloqueio %2): operação não permitida.")
        .arg(QStringLiteral("%1").arg(box, 10, 10, QChar(u'0')), record);
}

// One way out of the plant: the statement that takes the box (:ID) out, and a count that is 1 once
// it did. Items are numbered by the box, so each box has its own.
struct Path
{
    const char* name;
    const char* sql;
    const char* done;
};

const Path paths[] = {
    {"shipped", "UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = :ID",
     "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID AND EXPEDIDO = 1"},
    {"allocated to an order item", "UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 1 WHERE ID_LOTE_ENTRADA = :ID",
     "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID AND ID_ITEM_PEDIDO_LOTE = 1"},
    {"shipped under its order item at once",
     "UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = 1, DATA_MOVIMENTACAO_SAIDA = SYSDATE"
     " WHERE ID_LOTE_ENTRADA = :ID",
     "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID AND EXPEDIDO = 1"},
    {"weighed in a deboning",
     "INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_LOTE_ENTRADA, PESO, DATA_MOVIMENTACAO, USUARIO)"
     " VALUES (:ID, :ID, 11.5, SYSDATE, 'DESOSSA')",
     "SELECT COUNT(*) FROM QUARN_PEC.PESAGEM_DESOSSA WHERE ID_LOTE_ENTRADA = :ID"},
    {"requisitioned",
     "INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO_ITEM (ID_REQUISICAO_PRODUTO_ITEM, ID_REQUISICAO_PRODUTO,"
     " ID_LOTE_ENTRADA, USUARIO) VALUES (:ID, 1, :ID, 'EXPEDICAO')",
     "SELECT COUNT(*) FROM QUARN_VEN.REQUISICAO_PRODUTO_ITEM WHERE ID_LOTE_ENTRADA = :ID"},
    {"transformed",
     "INSERT INTO QUARN_MAT.ITEM_TRANSFORMACAO_LOJA (ID_ITEM_TRANSFORMACAO_LOJA, ID_TRANSFORMACAO_LOJA,"
     " ID_LOTE_ENTRADA, QUANTIDADE_PECAS_CONFERIDA) VALUES (:ID, 1, :ID, 4)",
     "SELECT COUNT(*) FROM QUARN_MAT.ITEM_TRANSFORMACAO_LOJA WHERE ID_LOTE_ENTRADA = :ID"},
    {"a weighing moved onto it",
     "UPDATE QUARN_PEC.PESAGEM_DESOSSA SET ID_LOTE_ENTRADA = :ID WHERE ID_PESAGEM_DESOSSA = 900",
     "SELECT COUNT(*) FROM QUARN_PEC.PESAGEM_DESOSSA WHERE ID_LOTE_ENTRADA = :ID"},
    {"a requisition item moved onto it",
     "UPDATE QUARN_VEN.REQUISICAO_PRODUTO_ITEM SET ID_LOTE_ENTRADA = :ID WHERE ID_REQUISICAO_PRODUTO_ITEM = 900",
     "SELECT COUNT(*) FROM QUARN_VEN.REQUISICAO_PRODUTO_ITEM WHERE ID_LOTE_ENTRADA = :ID"},
    {"a transformation item moved onto it",
     "UPDATE QUARN_MAT.ITEM_TRANSFORMACAO_LOJA SET ID_LOTE_ENTRADA = :ID WHERE ID_ITEM_TRANSFORMACAO_LOJA = 900",
     "SELECT COUNT(*) FROM QUARN_MAT.ITEM_TRANSFORMACAO_LOJA WHERE ID_LOTE_ENTRADA = :ID"},
};

class ShippingGateTest : public testing::TestWithParam<const char*>
{
protected:
    // A company with a customer's order of two items, a requisition and a transformation to put
    // boxes under, the codes of a block and a release, and the box whose items the moves take.
    static void addPlant(PlantFixture& p)
    {
        p.addCompany(1);
        p.addWarehouse(warehouse, 1);
        p.addProduct(product);
        p.addSector(sector, QStringLiteral("Qualidade"));
        p.addReason(blockReason, QStringLiteral("B"), QStringLiteral("Temperatura fora do padrão"));
        p.addReason(releaseReason, QStringLiteral("D"), QStringLiteral("Laudo aprovado"));
        p.exec("INSERT INTO QUARN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (7, 'FRIGORIFICO CLIENTE')");
        p.exec("INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO)"
               " VALUES (70, 7, 1, SYSDATE)");
        for (qint64 item : {orderItem, otherOrderItem})
            p.exec("INSERT INTO QUARN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                   " DATA_MOVIMENTACAO) VALUES (:I, 70, :P, SYSDATE)",
                   {{"I", item}, {"P", product}});
        p.exec("INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO (ID_REQUISICAO_PRODUTO, CODIGO_EMPRESA, DATA_MOVIMENTACAO)"
               " VALUES (:R, 1, SYSDATE)",
               {{"R", requisition}});
        p.exec("INSERT INTO QUARN_MAT.TRANSFORMACAO_LOJA (ID_TRANSFORMACAO_LOJA, DATA) VALUES (:T, SYSDATE)",
               {{"T", transformation}});
        p.addLabel(itemsBox, warehouse, product);
        for (const char* sql :
             {"INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_LOTE_ENTRADA, PESO, DATA_MOVIMENTACAO)"
              " VALUES (900, 900, 12, SYSDATE)",
              "INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO_ITEM (ID_REQUISICAO_PRODUTO_ITEM, ID_REQUISICAO_PRODUTO,"
              " ID_LOTE_ENTRADA) VALUES (900, 1, 900)",
              "INSERT INTO QUARN_MAT.ITEM_TRANSFORMACAO_LOJA (ID_ITEM_TRANSFORMACAO_LOJA, ID_TRANSFORMACAO_LOJA,"
              " ID_LOTE_ENTRADA) VALUES (900, 1, 900)"})
            p.exec(QString::fromLatin1(sql));
    }

    static QDateTime at(int minute) { return QDateTime(QDate(2026, 3, 2), QTime(8, minute)); }

    // A block as the module writes it: under a new record (record > 0) or, without one, as a block
    // row that names no record; the history row, then the flag.
    static void block(PlantFixture& p, qint64 box, qint64 record, int minute)
    {
        if (record > 0)
            p.exec("INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA,"
                   " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, USUARIO_BLOQUEIO, DATA_BLOQUEIO)"
                   " VALUES (:R, 1, :S, :M, 'NC-7', 'QUALIDADE', :D)",
                   {{"R", record}, {"S", sector}, {"M", blockReason}, {"D", at(minute)}});
        history(p, box, 1, record, minute);
        p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1 WHERE ID_LOTE_ENTRADA = :ID", {{"ID", box}});
    }

    // The labels tab's unblock: a history row without record, then the flag.
    static void release(PlantFixture& p, qint64 box, int minute)
    {
        history(p, box, 0, 0, minute);
        p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :ID", {{"ID", box}});
    }

    static void history(PlantFixture& p, qint64 box, int blocked, qint64 record, int minute)
    {
        const qint64 id = p.scalar("SELECT COALESCE(MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA), 0) + 1"
                                   " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA")
                              .toLongLong();
        p.exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
               " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA)"
               " VALUES (:H, :ID, :S, :M, :B, :D, 'QUALIDADE', :R)",
               {{"H", id},
                {"ID", box},
                {"S", sector},
                {"M", blocked ? blockReason : releaseReason},
                {"B", blocked},
                {"D", at(minute)},
                {"R", record > 0 ? QVariant(record) : QVariant()}});
    }

    // The database's refusal of a statement, empty when it ran.
    static QString refused(PlantFixture& p, const QString& sql,
                           std::initializer_list<std::pair<const char*, QVariant>> values = {})
    {
        try {
            p.exec(sql, values);
        } catch (const engine::DbError& e) {
            return e.message();
        }
        return {};
    }
    static QString refused(PlantFixture& p, const char* sql, qint64 box)
    {
        return refused(p, QString::fromLatin1(sql), {{"ID", box}});
    }

    // The items the moves take go back to the box they were made for.
    static void moveItemsBack(PlantFixture& p)
    {
        p.exec("UPDATE QUARN_PEC.PESAGEM_DESOSSA SET ID_LOTE_ENTRADA = 900 WHERE ID_PESAGEM_DESOSSA = 900");
        p.exec("UPDATE QUARN_VEN.REQUISICAO_PRODUTO_ITEM SET ID_LOTE_ENTRADA = 900 WHERE ID_REQUISICAO_PRODUTO_ITEM = 900");
        p.exec("UPDATE QUARN_MAT.ITEM_TRANSFORMACAO_LOJA SET ID_LOTE_ENTRADA = 900 WHERE ID_ITEM_TRANSFORMACAO_LOJA = 900");
    }

    static qint64 count(PlantFixture& p, const char* sql, qint64 box)
    {
        return p.scalar(QString::fromLatin1(sql), {{"ID", box}}).toLongLong();
    }
};

// Every path, for a box blocked under a record and one blocked without: refused with the box and
// its record named, nothing written, the flag kept; once released the same statement goes through.
TEST_P(ShippingGateTest, aBlockedBoxLeavesByNoPathUntilReleased)
{
    QE_PLANT(plant, GetParam());
    addPlant(plant);
    qint64 box = 0;
    for (const Path& path : paths) {
        for (const bool underRecord : {true, false}) {
            SCOPED_TRACE(std::string(path.name) + (underRecord ? ", under a record" : ", without a record"));
            plant.addLabel(++box, warehouse, product);
            const qint64 record = underRecord ? 40 + box : 0;
            block(plant, box, record, 1);

            const QString text = refused(plant, path.sql, box);
            EXPECT_EQ(text, refusal(box, underRecord ? QString::number(record) : QStringLiteral("sem documento")));
            EXPECT_EQ(count(plant, path.done, box), 0) << "nothing written";
            EXPECT_EQ(count(plant, "SELECT BLOQUEADO FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID", box), 1);
            // The error dialog words the database's text through the message rules: it passes unchanged.
            EXPECT_EQ(plant.scalar("SELECT QUARN.PKG_ERRO.MENSAGEM_ERRO(:T) FROM DUAL", {{"T", text}}).toString(), text);

            release(plant, box, 2);
            EXPECT_EQ(refused(plant, path.sql, box), QString());
            EXPECT_EQ(count(plant, path.done, box), 1);
            moveItemsBack(plant); // for the next box to move
        }
    }
}

// Boxes that were never blocked, with the flag 0 or never set, leave by every path.
TEST_P(ShippingGateTest, anUnblockedBoxLeavesByEveryPath)
{
    QE_PLANT(plant, GetParam());
    addPlant(plant);
    qint64 box = 0;
    for (const Path& path : paths) {
        for (const QVariant& flag : {QVariant(0), QVariant()}) {
            SCOPED_TRACE(std::string(path.name) + (flag.isNull() ? ", flag never set" : ", flag 0"));
            plant.addLabel(++box, warehouse, product);
            plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = :B WHERE ID_LOTE_ENTRADA = :ID",
                       {{"B", flag}, {"ID", box}});
            EXPECT_EQ(refused(plant, path.sql, box), QString());
            EXPECT_EQ(count(plant, path.done, box), 1);
            moveItemsBack(plant);
        }
    }
}

// What a blocked box may still undergo: its disposal, its other columns, the flag of a shipped box, a
// shipment undone, an order item taken away, and its shipped state written again unchanged.
TEST_P(ShippingGateTest, aBlockedBoxStaysFreeInEverythingButLeaving)
{
    QE_PLANT(plant, GetParam());
    addPlant(plant);
    struct Change
    {
        const char* name;
        bool shippedBefore; // shipped under order item 1 before the block
        const char* sql;
        const char* done;
    };
    const Change changes[] = {
        {"cancelled", false, "UPDATE QUARN_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = :ID",
         "SELECT CANCELADO FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"},
        {"weight and address", false,
         "UPDATE QUARN_PCP.LOTE_ENTRADA SET PESO = 13.25, ID_ENDERECO_ALMOXARIFADO = NULL WHERE ID_LOTE_ENTRADA = :ID",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID AND PESO = 13.25"},
        {"not shipped written again", false,
         "UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 0, ID_ITEM_PEDIDO_LOTE = NULL WHERE ID_LOTE_ENTRADA = :ID",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID AND EXPEDIDO = 0"},
        {"the flag of a shipped box cleared", true,
         "UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :ID",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID AND BLOQUEADO = 0"},
        {"shipped written again", true,
         "UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = 1, LIBERADO_SAIDA = 1"
         " WHERE ID_LOTE_ENTRADA = :ID",
         "SELECT LIBERADO_SAIDA FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"},
        {"shipment undone", true,
         "UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 0, ID_ITEM_PEDIDO_LOTE = NULL WHERE ID_LOTE_ENTRADA = :ID",
         "SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID AND ID_ITEM_PEDIDO_LOTE IS NULL"},
    };
    qint64 box = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        plant.addLabel(++box, warehouse, product);
        if (c.shippedBefore)
            plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = 1"
                       " WHERE ID_LOTE_ENTRADA = :ID",
                       {{"ID", box}});
        block(plant, box, 40 + box, 1);
        EXPECT_EQ(refused(plant, c.sql, box), QString());
        EXPECT_EQ(count(plant, c.done, box), 1);
    }
    // Moving a shipped blocked box to another order item is an allocation of its own.
    plant.addLabel(++box, warehouse, product);
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = 1 WHERE ID_LOTE_ENTRADA = :ID",
               {{"ID", box}});
    block(plant, box, 40 + box, 1);
    EXPECT_EQ(refused(plant, "UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 2 WHERE ID_LOTE_ENTRADA = :ID",
                      box),
              refusal(box, QString::number(40 + box)));
}

// The flag counts before and after the statement: one statement cannot release and ship a box, nor
// block and ship it. A statement over several boxes is refused whole for the one blocked box.
TEST_P(ShippingGateTest, oneStatementNeitherSlipsABoxOutNorLeavesPartOfItsRows)
{
    QE_PLANT(plant, GetParam());
    addPlant(plant);
    for (qint64 box = 1; box <= 4; ++box)
        plant.addLabel(box, warehouse, product);
    block(plant, 1, 41, 1);
    EXPECT_EQ(refused(plant, "UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0, EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = :ID", 1),
              refusal(1, QStringLiteral("41")));
    EXPECT_EQ(refused(plant, "UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1, EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = :ID", 2),
              refusal(2, QStringLiteral("sem documento")))
        << "a flag set without a history row names no record";

    EXPECT_EQ(refused(plant, QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = 2")),
              refusal(1, QStringLiteral("41")));
    EXPECT_EQ(refused(plant, QStringLiteral("INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_LOTE_ENTRADA,"
                                            " PESO, DATA_MOVIMENTACAO) SELECT ID_LOTE_ENTRADA, ID_LOTE_ENTRADA, 10,"
                                            " SYSDATE FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA <= 4")),
              refusal(1, QStringLiteral("41")));
    EXPECT_EQ(plant.scalar("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE EXPEDIDO = 1").toInt(), 0);
    EXPECT_EQ(plant.scalar("SELECT COUNT(*) FROM QUARN_PEC.PESAGEM_DESOSSA").toInt(), 1) << "only box 900's";
}

// The record named is the one of the box's latest history row: the greatest operation time, the
// greater id on a tie; a latest block row without record names none even after blocks under records.
TEST_P(ShippingGateTest, theRefusalNamesTheRecordOfTheLatestHistoryRow)
{
    QE_PLANT(plant, GetParam());
    addPlant(plant);
    struct Case
    {
        const char* name;
        std::function<void(PlantFixture&, qint64 box)> history;
        QString record;
    };
    const Case cases[] = {
        {"blocked, released, blocked again",
         [](PlantFixture& p, qint64 box) {
             block(p, box, 61, 1);
             release(p, box, 2);
             block(p, box, 62, 3);
         },
         QStringLiteral("62")},
        {"two rows at one time: the greater id",
         [](PlantFixture& p, qint64 box) {
             block(p, box, 63, 5);
             block(p, box, 64, 5);
         },
         QStringLiteral("64")},
        {"a row dated before the latest is refused, so the latest stays",
         [](PlantFixture& p, qint64 box) {
             block(p, box, 67, 9);
             EXPECT_ANY_THROW(block(p, box, 68, 4));
         },
         QStringLiteral("67")},
        {"a later block row under no record",
         [](PlantFixture& p, qint64 box) {
             block(p, box, 65, 1);
             block(p, box, 0, 2);
         },
         QStringLiteral("sem documento")},
        {"the flag set over a release row",
         [](PlantFixture& p, qint64 box) {
             block(p, box, 66, 1);
             release(p, box, 2);
             p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1 WHERE ID_LOTE_ENTRADA = :ID", {{"ID", box}});
         },
         QStringLiteral("sem documento")},
    };
    qint64 box = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plant.addLabel(++box, warehouse, product);
        c.history(plant, box);
        EXPECT_EQ(refused(plant, paths[0].sql, box), refusal(box, c.record));
        EXPECT_EQ(refused(plant, paths[3].sql, box), refusal(box, c.record));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ShippingGateTest, testing::ValuesIn(kBackends));

} // namespace
