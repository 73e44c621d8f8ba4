/*
 * Builds a generated plant on each backend and checks that the label inquiry's history query
 * reaches every kind of card. Plain SQL first picks label numbers from each source a card reads.
 * The history query then runs for each number, and the operations seen are gathered and compared
 * with the full list. A final check takes the label with the most block rows and checks both its
 * length and its numbering order.
 */
#include <LabelInquirySql.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <ScratchDatabase.h>
#include <SqliteServerObjects.h>

#include <gtest/gtest.h>

#include <QSet>

// The demo plant gives the label inquiry something to show for every kind of history card:
// labels picked by plain SQL from each source a card reads, and their histories together.

namespace {

class InquiryPlantTest : public testing::TestWithParam<const char*>
{
};

TEST_P(InquiryPlantTest, aSmallGeneratedPlantReachesEveryKindOfHistoryCard)
{
    QE_SCRATCH(scratch, GetParam());
    plantdb::PlantBuilder::create({scratch.url(), 3000, 7, false});
    plantdb::installServerObjects();
    auto db = scratch.component(QStringLiteral("Data_Base"));

    // A few label numbers from every table a card reads.
    const char* const pickers[] = {
        "SELECT MIN(NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA",
        "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR"
        " ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO GROUP BY IR.ID_RECEPCAO_PRODUTO",
        "SELECT MIN(NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_ITEM_PEDIDO_LOTE IS NOT NULL"
        " GROUP BY ID_ITEM_PEDIDO_LOTE",
        "SELECT MIN(NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL",
        "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
        " ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA WHERE H.BLOQUEADO = 0",
        "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.REQUISICAO_PRODUTO_ITEM X"
        " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
        "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.INVENTARIO_CANCELADAS X"
        " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
        "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PEC.PESAGEM_DESOSSA X"
        " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
        "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS X"
        " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
        "SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_MAT.ITEM_TRANSFORMACAO_LOJA X"
        " ON X.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
        "SELECT NUMERO_CAIXA FROM QUARN_PCP.LOTE_ENTRADA_ESTORNO",
    };
    QSet<QString> numbers;
    // Each picker must add at least one number not already picked; one that finds only numbers
    // seen earlier fails. The last has no MIN and takes every reversed label.
    for (const char* sql : pickers) {
        engine::Query q(*db);
        q.setSql(QString::fromLatin1(sql));
        q.open();
        const int before = int(numbers.size());
        for (; !q.eof(); q.next())
            numbers << q.value(0).toString();
        EXPECT_GT(numbers.size(), before) << sql;
    }

    QSet<QString> operations, receptionFirstLines;
    // One query object serves every label: set the parameter, open, read, and close before the
    // next open.
    engine::Query history(*db);
    history.setSql(inquirysql::historyQuery());
    for (const QString& n : numbers) {
        history.setParam(QStringLiteral("numero_caixa"), n);
        history.open();
        // Every picked number must give at least one card.
        EXPECT_FALSE(history.eof()) << n.toStdString();
        for (; !history.eof(); history.next()) {
            const QString op = history.field(QStringLiteral("OPERACAO")).toString();
            operations << op;
            // Both kinds of "Recepção": with its posted invoice, and without one.
            if (op == QStringLiteral("Recepção"))
                receptionFirstLines << (history.field(QStringLiteral("LINHA_1")).toString() ==
                                                QStringLiteral("Nota Fiscal: ")
                                            ? QStringLiteral("sem nota")
                                            : QStringLiteral("com nota"));
        }
        history.close();
    }
    const QSet<QString> all{"Estorno Produção",
                            "Excluída - Devolução Física",
                            "Excluída - Recepção de Produtos",
                            "Produção Bloqueada",
                            "Produção Desbloqueada",
                            "Recepção",
                            "Recepção - NFe Cancelada",
                            "Expedição",
                            "Faturamento",
                            "Devolução",
                            "Requisição",
                            "Cancelada em Inventário",
                            "Consumo em O.P.",
                            "Desclassificação Quartos",
                            "Produção",
                            "Reclassificação"};
    // Set equality, so an unexpected operation fails too, though the message lists only the
    // missing ones.
    EXPECT_EQ(operations, all) << "missing: " << QStringList((all - operations).values()).join(", ").toStdString();
    EXPECT_EQ(receptionFirstLines, (QSet<QString>{"sem nota", "com nota"}));

    // Some box was held and freed many times: its inquiry scrolls through a long history.
    engine::Query longest(*db);
    // The label with the most block history rows; ties go to the smallest number.
    longest.setSql(QStringLiteral("SELECT L.NUMERO_CAIXA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                                  " JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA"
                                  " GROUP BY L.NUMERO_CAIXA ORDER BY COUNT(*) DESC, L.NUMERO_CAIXA LIMIT 1"));
    longest.open();
    ASSERT_FALSE(longest.eof());
    history.setParam(QStringLiteral("numero_caixa"), longest.value(0));
    history.open();
    // Only the first row's SEQUENCIA_OPERACAO is kept.
    int cards = 0, last = 0;
    for (; !history.eof(); history.next(), ++cards)
        if (cards == 0)
            last = history.field(QStringLiteral("SEQUENCIA_OPERACAO")).toInt();
    EXPECT_GE(cards, 20) << longest.value(0).toString().toStdString();
    // Newest first with numbering from 1 at the oldest means the first row carries the count: 23
    // cards put 23 on top.
    EXPECT_EQ(last, cards) << "numbered from the oldest, newest first";
}

// The whole test runs once for each backend in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, InquiryPlantTest, testing::ValuesIn(kBackends));

} // namespace
