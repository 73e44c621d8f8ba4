/*
 * Tests the two inquiry statements, historyQuery and labelQuery, once for each backend in
 * kBackends. Each test builds rows through an InquiryPlant, runs a statement bound to one box
 * number and compares the returned columns with literal expectations. SetUp makes a fresh plant
 * for every test and backend. Within a test the cases share that plant, so each case uses its own
 * number (K1, T1, V1 and so on) to keep earlier rows out of its result. The history tests check a
 * card's text, date, status and colour, and how the cards are ordered and numbered; the label
 * tests check the detail and derived columns of the label row.
 */
#include "InquiryFixture.h"

#include <LabelInquirySql.h>

#include <gtest/gtest.h>

#include <functional>

// The label inquiry's two statements on purpose-built plants: the history card of every kind of
// operation, its numbering, and the label row with its derived columns.

namespace {

// Builds a timestamp in 2026 with the day before the month, as the expected texts print it;
// minutes and seconds default to zero, so at(4, 3, 16, 20) is 4 March 2026 16:20:00.
QDateTime at(int day, int month, int h, int m = 0, int s = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(h, m, s));
}

// Expected history row for one operation: the OPERACAO text, DATA_OPERACAO, the LINHA_1 to LINHA_6
// texts, STATUS, COR and the ID_LOTE_ENTRADA of the label the card belongs to.
struct Card
{
    QString operacao;
    QDateTime data;
    QStringList linhas; // all six
    QString status;
    // Compared with COR read as an int; the cases expect 0, 1 or 2.
    int cor;
    qint64 label;
};

// What one case builds: the card to find, and every operation of the number, newest first.
struct Built
{
    // The single row whose OPERACAO equals card.operacao must match every field of this card.
    Card card;
    // Compared with the whole OPERACAO column in the order the query returns it, so it also checks
    // that no other card appears.
    QStringList operacoes;
};

// The test parameter is the backend name handed to InquiryPlant.
class LabelInquirySqlTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // Each test starts on a new plant, so rows from one test never reach the next.
        plant = std::make_unique<InquiryPlant>(GetParam());
        // When the backend can't be reached, the test is reported as skipped rather than failed.
        if (!plant->available())
            GTEST_SKIP();
    }

    // Both helpers bind the same number to their statement and return each row as a map keyed by
    // column name.
    QList<QVariantMap> history(const QString& numero) { return plant->rows(inquirysql::historyQuery(), numero); }
    QList<QVariantMap> labels(const QString& numero) { return plant->rows(inquirysql::labelQuery(), numero); }

    // Reads one column of every row, in query order, as strings so the order can be compared with
    // a QStringList; a missing column yields empty strings.
    static QStringList column(const QList<QVariantMap>& rows, const char* name)
    {
        QStringList out;
        for (const QVariantMap& r : rows)
            out << r.value(QString::fromLatin1(name)).toString();
        return out;
    }
    // Keeps the six line columns in position order, so a text in the wrong line fails even when
    // the set of texts is right.
    static QStringList lines(const QVariantMap& row)
    {
        QStringList out;
        for (int k = 1; k <= 6; ++k)
            out << row.value(QStringLiteral("LINHA_%1").arg(k)).toString();
        return out;
    }

    // Owned by the fixture and replaced in each SetUp.
    std::unique_ptr<InquiryPlant> plant;
};

// The card of every kind of operation, each from the smallest plant that makes it.
TEST_P(LabelInquirySqlTest, everyKindOfOperationGivesItsCard)
{
    InquiryPlant& p = *plant;
    // Emission timestamp of the plant's labels; expected as the date of every card that takes its
    // date from the label itself.
    const QDateTime e = InquiryPlant::emitted();
    // Unused lines hold a single space rather than an empty string, so that is what the cards
    // expect.
    const QString blank = QStringLiteral(" ");
    using Invoices = InquiryPlant::Invoices;
    // Shared by the production card and the consumption card, whose order belongs to the same
    // production line and family.
    const QString producaoOp = QStringLiteral("O.P.: 300"), linha = QStringLiteral("Linha de Produção: 7 - Desossa"),
                  descricao = QStringLiteral("Descrição: Desossa do dia"),
                  familia = QStringLiteral("Família: 20 - Cortes nobres");
    // The posted entry invoice's number is expected at 7000 plus the reception number, so
    // reception 700 shows "Nota Fiscal: NFE - 7700 - Série: 1".
    const auto posted = [](int reception) {
        return QStringLiteral("Nota Fiscal: NFE - %1 - Série: 1").arg(7000 + reception);
    };
    const QString category5 = QStringLiteral("Categoria: 5 - Compra matéria-prima");
    const QString supplier = QStringLiteral("Fornecedor: 1 - Fornecedor Um");
    // Each case builds its plant for the number it is given and returns the card to find, together
    // with the full operation list.
    struct Case
    {
        const char* what;
        std::function<Built(const QString& numero)> build;
    };
    const Case cases[] = {
        {"production",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             return Built{{"Produção", e, {producaoOp, linha, descricao, familia, blank, blank}, "Produzida", 0, l},
                          {"Produção"}};
         }},
        {"production of a label without its own emission date: its order item's",
         [&](const QString& n) {
             // Adds an order item dated 2 March 06:00 for order 300 and product 101; the label
             // built below takes its card date from this item.
             p.exec("INSERT INTO QUARN_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO,"
                    " DATA_EMISSAO) VALUES (1, 300, 101, :D)",
                    {{"D", at(2, 3, 6)}});
             LabelPlant::Label wanted;
             wanted.numero = n;
             wanted.produto = 101; // without a family
             // The label is built from an otherwise default Label, and the family line keeps its
             // captions even though code and name are empty.
             const qint64 l = p.label(wanted);
             return Built{{"Produção",
                           at(2, 3, 6),
                           {producaoOp, linha, descricao, "Família:  - ", blank, blank},
                           "Produzida",
                           0,
                           l},
                          {"Produção"}};
         }},
        {"reception with its entry invoice posted",
         [&](const QString& n) {
             // With the entry invoice posted, the first two lines show the invoice and its
             // category and the third shows the supplier.
             const qint64 l = p.received(n, 700, Invoices{1});
             return Built{{"Recepção",
                           e,
                           {posted(700), category5, supplier, "Recepção Nro: 700", blank, blank},
                           "Recepcionada",
                           0,
                           l},
                          {"Recepção"}};
         }},
        {"reception whose entry invoice is recorded but not posted",
         [&](const QString& n) {
             // The invoice is recorded but not posted, so the invoice and category lines keep only
             // their captions while the supplier line stays.
             const qint64 l = p.received(n, 701, Invoices{0});
             return Built{{"Recepção",
                           e,
                           {"Nota Fiscal: ", "Categoria: ", supplier, "Recepção Nro: 701", blank, blank},
                           "Recepcionada",
                           0,
                           l},
                          {"Recepção"}};
         }},
        {"reception whose number and series are posted for another supplier",
         [&](const QString& n) {
             // The number and series are posted for another supplier, so the card shows the same
             // empty invoice and category lines as an unposted invoice.
             const qint64 l = p.received(n, 702, Invoices{1, 2});
             return Built{{"Recepção",
                           e,
                           {"Nota Fiscal: ", "Categoria: ", supplier, "Recepção Nro: 702", blank, blank},
                           "Recepcionada",
                           0,
                           l},
                          {"Recepção"}};
         }},
        {"reception of our own cancelled outgoing invoice",
         [&](const QString& n) {
             // The operation name changes, the third line names a client instead of a supplier,
             // and the fifth line carries the cancellation date.
             const qint64 l = p.received(n, 703, Invoices{QVariant(), 1, true});
             return Built{{"Recepção - NFe Cancelada",
                           e,
                           {"Nota Fiscal: 9100 Série: 4", "Categoria: 1 - Venda mercado interno",
                            "Cliente: 1 - Fornecedor Um", "Recepção Nro: 703", "Data Cancelamento: 27/02/2026", blank},
                           "Recepcionada",
                           0,
                           l},
                          {"Recepção - NFe Cancelada"}};
         }},
        {"reception of a cancelled outgoing invoice whose entry invoice is posted",
         [&](const QString& n) {
             // Once the entry invoice is posted, the ordinary reception card is shown instead of
             // the cancelled one.
             const qint64 l = p.received(n, 704, Invoices{1, 1, true});
             return Built{{"Recepção",
                           e,
                           {posted(704), category5, supplier, "Recepção Nro: 704", blank, blank},
                           "Recepcionada",
                           0,
                           l},
                          {"Recepção"}};
         }},
        {"return",
         [&](const QString& n) {
             // returnedLabel fills bo, and the fourth line must show that B.O. number.
             qint64 bo = 0;
             const qint64 l = p.returnedLabel(n, bo);
             return Built{{"Devolução",
                           e,
                           {"Nota Fiscal: NFD - 8001 - Série: 2", "Categoria: ", "Cliente: 1 - Cliente Um",
                            QStringLiteral("B.O.: %1").arg(bo), blank, blank},
                           "Devolvida",
                           0,
                           l},
                          {"Devolução"}};
         }},
        {"block",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // A history row with flag 1 records a block. The card takes the row's date rather
             // than the emission, and the list shows the block above the production.
             p.history(l, 1, at(3, 3, 9));
             return Built{{"Produção Bloqueada",
                           at(3, 3, 9),
                           {blank, blank, "Usuário: QUALIDADE", blank, "Setor Responsável: 1 - Garantia da Qualidade",
                            "Motivo Bloqueio: 1 - Temperatura fora do padrão"},
                           "Bloqueada",
                           1,
                           l},
                          {"Produção Bloqueada", "Produção"}};
         }},
        {"unblock",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             p.history(l, 1, at(3, 3, 9));
             // Flag 0 after the block records an unblock, so the list has three cards, newest
             // first.
             p.history(l, 0, at(4, 3, 9));
             return Built{{"Produção Desbloqueada",
                           at(4, 3, 9),
                           {blank, blank, "Usuário: QUALIDADE", blank, "Setor Responsável: 1 - Garantia da Qualidade",
                            "Motivo Desbloqueio: 2 - Liberado após reanálise"},
                           "Desbloqueada",
                           0,
                           l},
                          {"Produção Desbloqueada", "Produção Bloqueada", "Produção"}};
         }},
        {"shipping",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // Expected date 3 March 08:00 and the EXPEDICAO user come from the plant's shipping;
             // its only card above production is the shipping card.
             const qint64 o = p.shipped(l, false, false);
             return Built{{"Expedição",
                           at(3, 3, 8),
                           {QStringLiteral("Pedido Nro: %1").arg(o), "Categoria: 1 - Venda mercado interno",
                            "Cliente: 1 - Cliente Um", blank, "Usuário: EXPEDICAO", blank},
                           "Expedida",
                           0,
                           l},
                          {"Expedição", "Produção"}};
         }},
        {"invoicing with an electronic invoice",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // With an electronic invoice the invoicing card is dated 16:20 on 4 March; the
             // shipping card stays below it.
             const qint64 o = p.shipped(l, true, true);
             return Built{{"Faturamento",
                           at(4, 3, 16, 20),
                           {"Nota Fiscal: NFE - 9001 - Série: 3", "Categoria: 1 - Venda mercado interno",
                            "Cliente: 1 - Cliente Um", QStringLiteral("Pedido Nro: %1").arg(o), blank, blank},
                           "Vendida",
                           2,
                           l},
                          {"Faturamento", "Expedição", "Produção"}};
         }},
        {"invoicing without an electronic invoice dates from the order's invoicing",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // Without an electronic invoice the same invoicing card is dated 14:00, from the
             // order's invoicing.
             const qint64 o = p.shipped(l, true, false);
             return Built{{"Faturamento",
                           at(4, 3, 14),
                           {"Nota Fiscal: NFE - 9001 - Série: 3", "Categoria: 1 - Venda mercado interno",
                            "Cliente: 1 - Cliente Um", QStringLiteral("Pedido Nro: %1").arg(o), blank, blank},
                           "Vendida",
                           2,
                           l},
                          {"Faturamento", "Expedição", "Produção"}};
         }},
        {"requisition",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // The requisition number that is returned appears in the first line, and the card
             // dates from the given 5 March 10:00.
             const qint64 r = p.requisition(l, at(5, 3, 10));
             return Built{
                 {"Requisição",
                  at(5, 3, 10),
                  {QStringLiteral("Nro Requisição: %1").arg(r), "Usuário: ALMOXARIFE", blank, blank, blank, blank},
                  "Requisitada",
                  2,
                  l},
                 {"Requisição", "Produção"}};
         }},
        {"inventory cancellation",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // The inventory number that is returned appears in the first line, and the card dates
             // from 6 March 17:00.
             const qint64 i = p.inventoryCancel(l, at(6, 3, 17));
             return Built{{"Cancelada em Inventário",
                           at(6, 3, 17),
                           {QStringLiteral("Nro Inventário: %1").arg(i), "Almoxarifado: 10 - Expedição", blank, blank,
                            blank, blank},
                           "Cancelada",
                           1,
                           l},
                          {"Cancelada em Inventário", "Produção"}};
         }},
        {"consumption by deboning",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // The card dates from the first time given, while the second time is printed in the
             // sixth line as dd/MM/yyyy hh:mm:ss.
             p.consumed(l, at(4, 3, 9), at(4, 3, 8, 45, 10));
             return Built{{"Consumo em O.P.",
                           at(4, 3, 9),
                           {"O.P.: 400", linha, "Descrição: Desossa 400", familia, "Usuário: DESOSSA",
                            "Data Movimentação: 04/03/2026 08:45:10"},
                           "Consumida Produção",
                           2,
                           l},
                          {"Consumo em O.P.", "Produção"}};
         }},
        {"quarter disqualified for seven reasons: the first six, dated on the day of the last",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // Only six lines exist, so the seventh reason does not appear. The card is expected
             // at midnight of the day of the last reason, 8 March from a 2 March start.
             p.disqualified(l, {"HEM", "ABC", "CON", "GOR", "FRA", "CIS", "PH"}, at(2, 3, 11));
             return Built{{"Desclassificação Quartos",
                           at(8, 3, 0),
                           {"Motivo - Hematoma", "Motivo - Abscesso", "Motivo - Contusão",
                            "Motivo - Excesso de gordura", "Motivo - Fratura", "Motivo - Cisticercose"},
                           "Quarto Desclassificado",
                           2,
                           l},
                          {"Desclassificação Quartos", "Produção"}};
         }},
        {"quarter disqualified for two reasons",
         [&](const QString& n) {
             const qint64 l = p.produced(n);
             // With two reasons the same rule gives midnight on 3 March, and the four unused lines
             // are blank.
             p.disqualified(l, {"GOR", "HEM"}, at(2, 3, 23, 59, 59));
             return Built{{"Desclassificação Quartos",
                           at(3, 3, 0),
                           {"Motivo - Excesso de gordura", "Motivo - Hematoma", blank, blank, blank, blank},
                           "Quarto Desclassificado",
                           2,
                           l},
                          {"Desclassificação Quartos", "Produção"}};
         }},
        {"reclassification closed, into a product of a long description",
         [&](const QString& n) {
             // Gives the product a 75-character description, "ACÉM " plus 70 X; the destination
             // line expects "ACÉM " plus 55 X, so the description is cut at 60 characters.
             p.exec("UPDATE QUARN_VEN.PRODUTO SET DESCRICAO = :D WHERE SEQUENCIAL_PRODUTO = 101",
                    {{"D", QStringLiteral("ACÉM ") + QString(70, u'X')}});
             const qint64 l = p.produced(n);
             // A closed reclassification is dated from its closing, 6 March 09:30, not from its
             // opening on 5 March; the last argument is the piece count shown in the fifth line.
             const qint64 t = p.reclassified(l, at(5, 3, 9), at(6, 3, 9, 30), 4);
             return Built{{"Reclassificação",
                           at(6, 3, 9, 30),
                           {QStringLiteral("Transformação Loja: %1").arg(t), "Almoxarifado Destino: 11 - Túnel",
                            QStringLiteral("Produto Destino: 5002 - ACÉM ") + QString(55, u'X'), blank,
                            "Quantidade de Peças: 4", blank},
                           "Reclassificado",
                           0,
                           l},
                          {"Reclassificação", "Produção"}};
         }},
        {"reclassification still open dates from its opening",
         [&](const QString& n) {
             p.exec("UPDATE QUARN_VEN.PRODUTO SET DESCRICAO = 'Acém' WHERE SEQUENCIAL_PRODUTO = 101");
             const qint64 l = p.produced(n);
             // With no closing date the card falls back to the 5 March 09:00 opening.
             const qint64 t = p.reclassified(l, at(5, 3, 9), QVariant(), 2);
             return Built{{"Reclassificação",
                           at(5, 3, 9),
                           {QStringLiteral("Transformação Loja: %1").arg(t), "Almoxarifado Destino: 11 - Túnel",
                            "Produto Destino: 5002 - Acém", blank, "Quantidade de Peças: 2", blank},
                           "Reclassificado",
                           0,
                           l},
                          {"Reclassificação", "Produção"}};
         }},
        {"reversal of production",
         [&](const QString& n) {
             // The reversed label keeps its production card below the reversal, and the card
             // belongs to r.label, the reversed row's id.
             const auto r = p.reversed(n, InquiryPlant::Reversal::Production, at(2, 3, 11));
             return Built{{"Estorno Produção",
                           at(2, 3, 11),
                           {"Usuário: PRODUCAO", "Motivo: 1 - PESO INCORRETO", "Almoxarifado: 10 - Expedição", blank,
                            "OP: 300 - Desossa do dia", blank},
                           "Estornada",
                           1,
                           r.label},
                          {"Estorno Produção", "Produção"}};
         }},
        {"reversal of a physical return",
         [&](const QString& n) {
             // Only the deletion card is listed, and its client line has no spaces around the
             // dash, unlike the client lines of the other cards.
             const auto r = p.reversed(n, InquiryPlant::Reversal::Return, at(2, 3, 11));
             return Built{{"Excluída - Devolução Física",
                           at(2, 3, 11),
                           {"Usuário: PRODUCAO", "Almoxarifado: 10 - Expedição",
                            QStringLiteral("B.O.: %1").arg(r.documento), "Cliente: 1-Cliente Um", blank, blank},
                           "Excluída",
                           1,
                           r.label},
                          {"Excluída - Devolução Física"}};
         }},
        {"reversal of a reception",
         [&](const QString& n) {
             // As with the return, only the deletion card appears; the reception number comes from
             // r.documento.
             const auto r = p.reversed(n, InquiryPlant::Reversal::Reception, at(2, 3, 11));
             return Built{
                 {"Excluída - Recepção de Produtos",
                  at(2, 3, 11),
                  {"Usuário: PRODUCAO", "Almoxarifado: 10 - Expedição",
                   QStringLiteral("Recepção Nro.: %1").arg(r.documento), "Fornecedor: 1-Fornecedor Um", blank, blank},
                  "Excluída",
                  1,
                  r.label},
                 {"Excluída - Recepção de Produtos"}};
         }},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Numbers K1, K2 and so on keep each case's rows apart on the shared plant.
        const QString numero = QStringLiteral("K%1").arg(++k);
        const Built b = c.build(numero);
        const QList<QVariantMap> rows = history(numero);
        // Checks the list and its order first, then the detail of the single card below.
        EXPECT_EQ(column(rows, "OPERACAO"), b.operacoes);
        // Counts the rows with the expected operation name; exactly one must match, so a
        // duplicated or missing card fails even when its fields look right.
        int found = 0;
        for (const QVariantMap& r : rows) {
            if (r.value("OPERACAO").toString() != b.card.operacao)
                continue;
            ++found;
            EXPECT_EQ(r.value("DATA_OPERACAO").toDateTime(), b.card.data);
            EXPECT_EQ(lines(r), b.card.linhas);
            EXPECT_EQ(r.value("STATUS").toString(), b.card.status);
            EXPECT_EQ(r.value("COR").toInt(), b.card.cor);
            EXPECT_EQ(r.value("ID_LOTE_ENTRADA").toLongLong(), b.card.label);
        }
        EXPECT_EQ(found, 1);
    }
}

// Numbered from the oldest; ties on date and label go by the life of a label, so the unblock
// of a block in the same second is the latest card.
TEST_P(LabelInquirySqlTest, aLabelProducedBlockedAndReleasedShowsTheUnblockOnTop)
{
    // Two timings for a block followed by an unblock: on different days, and both in the
    // emission's own second.
    struct Case
    {
        const char* what;
        QDateTime block, unblock;
    };
    const Case cases[] = {
        {"a day apart", at(3, 3, 9), at(4, 3, 9)},
        {"all in the second of the emission", InquiryPlant::emitted(), InquiryPlant::emitted()},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString numero = QStringLiteral("T%1").arg(++k);
        // Production gives the first card; the block and unblock are added with chosen keys.
        const qint64 l = plant->produced(numero);
        // The unblock row has the smaller key: neither the keys nor the order of the rows in the table decide.
        // (The database takes a label's rows in time order only, the key breaking a tie.)
        const qint64 unblockId = 900000 + 2 * k, blockId = unblockId + 1;
        // When the dates differ, the block is inserted first. When they are equal, the unblock is
        // inserted first and gets the smaller key (for k = 2, 900004 against 900005), so only the
        // life order can put it on top.
        const bool blockFirst = c.block < c.unblock;
        if (blockFirst)
            plant->history(l, 1, c.block, blockId);
        plant->history(l, 0, c.unblock, unblockId);
        if (!blockFirst)
            plant->history(l, 1, c.block, blockId);
        const QList<QVariantMap> rows = history(numero);
        // Numbering starts at 1 on the oldest card, so the newest card, listed first, has the
        // highest number.
        EXPECT_EQ(column(rows, "SEQUENCIA_OPERACAO"), (QStringList{"3", "2", "1"}));
        EXPECT_EQ(column(rows, "OPERACAO"), (QStringList{"Produção Desbloqueada", "Produção Bloqueada", "Produção"}));
        // Guards the index below; the top card carries the label's current status, and an
        // unblocked label has colour 0.
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows[0].value("STATUS").toString(), "Desbloqueada");
        EXPECT_EQ(rows[0].value("COR").toInt(), 0);
    }
}

TEST_P(LabelInquirySqlTest, identicalRowsAreMergedIntoOneCard)
{
    // Two identical blocks at 09:00 and a third at 10:00.
    const qint64 l = plant->produced("M1");
    plant->history(l, 1, at(3, 3, 9));
    plant->history(l, 1, at(3, 3, 9)); // the same act recorded twice
    plant->history(l, 1, at(3, 3, 10));
    const QList<QVariantMap> rows = history("M1");
    // The duplicated 09:00 row collapses into one card, so three cards remain and are numbered 3
    // down to 1.
    EXPECT_EQ(column(rows, "OPERACAO"), (QStringList{"Produção Bloqueada", "Produção Bloqueada", "Produção"}));
    EXPECT_EQ(column(rows, "SEQUENCIA_OPERACAO"), (QStringList{"3", "2", "1"}));
}

TEST_P(LabelInquirySqlTest, aNumberOfACurrentAndAReversedLabelShowsTheHistoryOfBoth)
{
    // The old label is emitted at 11:00 and reversed at 12:00; the current one with the same
    // number is emitted at 13:00 and blocked on 3 March.
    const auto old = plant->reversed("S1", InquiryPlant::Reversal::Production, at(1, 3, 12), at(1, 3, 11));
    const qint64 current = plant->produced("S1", at(1, 3, 13));
    plant->history(current, 1, at(3, 3, 9));
    // A label under another number must not appear in S1's history.
    plant->produced("S2"); // another number stays out
    const QList<QVariantMap> rows = history("S1");
    EXPECT_EQ(column(rows, "OPERACAO"),
              (QStringList{"Produção Bloqueada", "Produção", "Estorno Produção", "Produção"}));
    // The current label's two cards come first and the reversed label's two below, all under one
    // numbering from 1 to 4.
    EXPECT_EQ(column(rows, "ID_LOTE_ENTRADA"), (QStringList{QString::number(current), QString::number(current),
                                                            QString::number(old.label), QString::number(old.label)}));
    EXPECT_EQ(column(rows, "SEQUENCIA_OPERACAO"), (QStringList{"4", "3", "2", "1"}));
    // An unknown number returns no rows.
    EXPECT_TRUE(history("S3").isEmpty());
}

// Same date: the label id decides, then the life order; an undated card counts as the oldest.
TEST_P(LabelInquirySqlTest, cardsTiedOnDateNumberByLabelAndUndatedCardsComeFirst)
{
    // Two labels with one number and one emission time, and a block of the first at that same
    // time.
    const qint64 first = plant->produced("D1", at(2, 3, 8));
    const qint64 second = plant->produced("D1", at(2, 3, 8));
    plant->history(first, 1, at(2, 3, 8));
    // A label made with a null date yields an undated production card.
    const qint64 undated = plant->produced("D2", QDateTime());
    // The block is dated 1 January, earlier than any other date here, yet the undated production
    // still counts as older and gets number 1.
    plant->history(undated, 1, at(1, 1, 0));

    QList<QVariantMap> rows = history("D1");
    // The second label's production is on top. Within the first label, the block ties on date with
    // its production and comes above it by life order.
    EXPECT_EQ(column(rows, "OPERACAO"), (QStringList{"Produção", "Produção Bloqueada", "Produção"}));
    EXPECT_EQ(column(rows, "ID_LOTE_ENTRADA"),
              (QStringList{QString::number(second), QString::number(first), QString::number(first)}));

    rows = history("D2");
    EXPECT_EQ(column(rows, "OPERACAO"), (QStringList{"Produção Bloqueada", "Produção"}));
    EXPECT_EQ(column(rows, "SEQUENCIA_OPERACAO"), (QStringList{"2", "1"}));
    ASSERT_EQ(rows.size(), 2);
    // The undated card returns DATA_OPERACAO as an invalid date rather than any default date.
    EXPECT_FALSE(rows[1].value("DATA_OPERACAO").toDateTime().isValid());
}

// ---- The label query ----

TEST_P(LabelInquirySqlTest, ofACurrentAndAReversedLabelTheLaterEmissionTextComesFirst)
{
    // 31/01 sorts after 01/02 as day-first text, so the older reversed label is shown.
    const qint64 current = plant->produced("R1", at(1, 2, 8));
    // The reversed label is emitted 31 January 09:00 and reversed 1 February 07:00; the current
    // label is emitted 1 February 08:00.
    const auto old = plant->reversed("R1", InquiryPlant::Reversal::Production, at(1, 2, 7), at(31, 1, 9));
    const QList<QVariantMap> rows = labels("R1");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("ID_LOTE_ENTRADA").toLongLong(), old.label);
    // DATA_ETIQUETA comes back as dd/MM/yyyy hh:mm:ss text, and the order shown follows that text.
    EXPECT_EQ(rows[0].value("DATA_ETIQUETA").toString(), "31/01/2026 09:00:00");
    // ESTORNADA tells the reversed row (1) from the current one (0).
    EXPECT_EQ(rows[0].value("ESTORNADA").toInt(), 1);
    EXPECT_EQ(rows[1].value("ID_LOTE_ENTRADA").toLongLong(), current);
    EXPECT_EQ(rows[1].value("DATA_ETIQUETA").toString(), "01/02/2026 08:00:00");
    EXPECT_EQ(rows[1].value("ESTORNADA").toInt(), 0);
    EXPECT_TRUE(labels("R2").isEmpty());
}

TEST_P(LabelInquirySqlTest, theLabelRowCarriesEveryDetailField)
{
    InquiryPlant& p = *plant;
    // A 222-character description, so that "code - description" exceeds the 200 characters the
    // column keeps.
    p.exec("INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (102, 5003, :D)",
           {{"D", QStringLiteral("CONTRA FILÉ ") + QString(210, u'Z')}});
    // Lot parameter 3, which the label is pointed at below and which shows as "number -
    // description".
    p.exec("INSERT INTO QUARN_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, NUMERO_LOTE, DESCRICAO) VALUES (3, 'LT0111',"
           " 'Lote padrão')");
    // Address 9 in warehouse 10 and chamber 1; the row shows the warehouse as "10 - Expedição" and
    // the chamber as "Câmara 1".
    p.exec("INSERT INTO QUARN_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, DESCRICAO, CODIGO_ALMOXARIFADO,"
           " ID_CAMARA) VALUES (9, 'Rua A - Posição 03', 10, 1)");
    LabelPlant::Label wanted;
    wanted.numero = QStringLiteral("L1");
    wanted.produto = 102;
    // Net weight 12.5; with the 0.75 tare set below, the gross weight is 13.25.
    wanted.peso = 12.5;
    wanted.pallet = 77;
    const qint64 l = p.label(wanted);
    // Sets on the stored label the fields the Label struct isn't given here: tare, quantity, lot,
    // chamber, address, SIF code, validity and emission.
    p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET TARA_TOTAL = 0.75, QUANTIDADE = 3, ID_PARAMETRO_LOTE = 3,"
           " ID_CAMARA = 1, ID_ENDERECO_ALMOXARIFADO = 9, CODIGO_SIF = '555', DATA_VALIDADE = :V, DATA_ETIQUETA = :E"
           " WHERE ID_LOTE_ENTRADA = :L",
           {{"V", at(2, 6, 0)}, {"E", at(2, 3, 10, 15, 30)}, {"L", l}});
    const QList<QVariantMap> rows = labels("L1");
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& r = rows[0];
    const QString descricao = r.value("DESCRICAO").toString();
    EXPECT_EQ(descricao.size(), 200);
    // The prefix "5003 - " is part of the 200 characters; 250 Z is more than enough to fill them
    // before the cut.
    EXPECT_EQ(descricao, (QStringLiteral("5003 - CONTRA FILÉ ") + QString(250, u'Z')).left(200));
    EXPECT_EQ(r.value("NUMERO_LOTE").toString(), "LT0111 - Lote padrão");
    EXPECT_EQ(r.value("QUANTIDADE").toInt(), 3);
    EXPECT_DOUBLE_EQ(r.value("TARA_TOTAL").toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(r.value("PESO_BRUTO").toDouble(), 13.25);
    EXPECT_DOUBLE_EQ(r.value("PESO_LIQUIDO").toDouble(), 12.5);
    EXPECT_EQ(r.value("ALMOXARIFADO").toString(), "10 - Expedição");
    EXPECT_EQ(r.value("CAMARA").toString(), "Câmara 1");
    EXPECT_EQ(r.value("ENDERECO").toString(), "Rua A - Posição 03");
    EXPECT_EQ(r.value("ID_TABELA_PCP").toLongLong(), 300);
    EXPECT_EQ(r.value("CODIGO_SIF").toString(), "555");
    // The production date is the plant's own 2 March 10:30, since no slaughter date is set.
    EXPECT_EQ(r.value("DATA_PRODUCAO").toDateTime(), at(2, 3, 10, 30));
    EXPECT_EQ(r.value("DATA_ETIQUETA").toString(), "02/03/2026 10:15:30");
    EXPECT_EQ(r.value("DATA_VALIDADE").toDateTime(), at(2, 6, 0));
    EXPECT_EQ(r.value("ID_PALLET").toLongLong(), 77);
    // Pallet 77 is given no situation here and shows INCOMPLETO.
    EXPECT_EQ(r.value("SITUACAO_PALLET").toString(), "INCOMPLETO");
    EXPECT_EQ(r.value("ID_LOTE_ENTRADA").toLongLong(), l);
    EXPECT_EQ(r.value("NUMERO_CAIXA").toString(), "L1");
    // No origin and no quartering leave SIGLA null.
    EXPECT_TRUE(r.value("SIGLA").isNull());
}

TEST_P(LabelInquirySqlTest, derivedColumnsFollowTheirRules)
{
    InquiryPlant& p = *plant;
    // Order item for product 101 dated 2 March 06:00, which the "no emission date" case falls back
    // to.
    p.exec("INSERT INTO QUARN_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, DATA_EMISSAO)"
           " VALUES (1, 300, 101, :D)",
           {{"D", at(2, 3, 6)}});
    // Each case shapes the label before it is made, runs an after step once it exists, and checks
    // one column against an expected value, where a null value means missing.
    struct Case
    {
        const char* what;
        std::function<void(LabelPlant::Label&)> shape;
        std::function<void(qint64)> after;
        const char* column;
        QVariant expected;
    };
    const auto none = [](qint64) {};
    // Returns an after step that sets the situation of the label's pallet through a subquery; the
    // cases show I, E and C as INCOMPLETO, ENCERRADO and COMPLETO.
    const auto pallet = [&](const char* situacao) {
        return [&p, situacao](qint64 l) {
            p.exec("UPDATE QUARN_PCP.PALLET SET SITUACAO = :S WHERE ID_PALLET = (SELECT ID_PALLET FROM"
                   " QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L)",
                   {{"S", QString::fromLatin1(situacao)}, {"L", l}});
        };
    };
    // Each pallet case gets a new pallet id: 81, 82 and 83.
    int nextPallet = 80;
    const auto onPallet = [&](LabelPlant::Label& s) { s.pallet = ++nextPallet; };
    const auto plain = [](LabelPlant::Label&) {};
    // Clears the 0.5 tare that the loop sets; the gross weight then equals the net 10.0.
    const auto noTare = [&p](qint64 l) {
        p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET TARA_TOTAL = NULL WHERE ID_LOTE_ENTRADA = :L", {{"L", l}});
    };
    // Clears the emission date the loop sets, so the order item's date or null is expected.
    const auto noEmission = [&p](qint64 l) {
        p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET DATA_ETIQUETA = NULL WHERE ID_LOTE_ENTRADA = :L", {{"L", l}});
    };
    // Returns an after step that writes the label's own PROCEDENCIA.
    const auto origin = [&p](qint64 destino) {
        return [&p, destino](qint64 l) {
            p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET PROCEDENCIA = :D WHERE ID_LOTE_ENTRADA = :L",
                   {{"D", destino}, {"L", l}});
        };
    };
    // Turns a function on the plant into an after step for the cases' table.
    const auto quarters = [&p](std::function<void(InquiryPlant&, qint64)> f) { return [&p, f](qint64 l) { f(p, l); }; };
    // An invalid QVariant, the marker for an expected missing value.
    const QVariant null;
    const Case cases[] = {
        {"pallet incomplete", onPallet, pallet("I"), "SITUACAO_PALLET", "INCOMPLETO"},
        {"pallet closed", onPallet, pallet("E"), "SITUACAO_PALLET", "ENCERRADO"},
        {"pallet complete", onPallet, pallet("C"), "SITUACAO_PALLET", "COMPLETO"},
        {"no pallet", plain, none, "SITUACAO_PALLET", null},
        {"no tare: the gross weight is the net", plain, noTare, "PESO_BRUTO", 10.0},
        {"slaughter date first", [](LabelPlant::Label& s) { s.abate = at(28, 2, 0); }, none, "DATA_PRODUCAO",
         at(28, 2, 0)},
        {"else the production date", plain, none, "DATA_PRODUCAO", at(2, 3, 10, 30)},
        {"no emission date and no order item", plain, noEmission, "DATA_ETIQUETA", null},
        {"no emission date: the order item's", [](LabelPlant::Label& s) { s.produto = 101; }, noEmission,
         "DATA_ETIQUETA", "02/03/2026 06:00:00"},
        {"no lot", plain, none, "NUMERO_LOTE", null},
        {"its own origin first", plain,
         [&](qint64 l) {
             origin(4)(l);
             // The label's own origin wins over the quartering added with it.
             p.quartered(l, 1, 2, null, 1);
         },
         "SIGLA", "EUA"},
        {"band 1: the register's final origin", plain,
         quarters([](InquiryPlant& q, qint64 l) { q.quartered(l, 1, 2, 3, 1); }), "SIGLA", "UE"},
        {"band 2: the register's final origin B", plain,
         quarters([](InquiryPlant& q, qint64 l) { q.quartered(l, 2, 2, 3, 1); }), "SIGLA", "CHN"},
        {"band 2 without B: the final origin", plain,
         quarters([](InquiryPlant& q, qint64 l) { q.quartered(l, 2, 2, QVariant(), 1); }), "SIGLA", "UE"},
        {"band 1 without final origin: the slaughter lot's, B ignored", plain,
         quarters([](InquiryPlant& q, qint64 l) { q.quartered(l, 1, QVariant(), 3, 1); }), "SIGLA", "MI"},
        {"several quarters: the greatest", plain, quarters([](InquiryPlant& q, qint64 l) {
             // Two quarterings that would give different origins; CHN is expected.
             q.quartered(l, 1, 2, QVariant(), 1);
             q.quartered(l, 2, 1, 3, 1);
         }),
         "SIGLA", "CHN"},
        {"a reversed quartering does not count", plain, quarters([](InquiryPlant& q, qint64 l) {
             q.quartered(l, 1, 2, QVariant(), 1);
             // The second quartering is reversed (last argument true), so only the first counts
             // and UE is expected.
             q.quartered(l, 1, 4, QVariant(), 4, true);
         }),
         "SIGLA", "UE"},
        {"no origin and no quartering", plain, none, "SIGLA", null},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelPlant::Label s;
        // Numbers V1, V2 and so on keep each case to one label row.
        s.numero = QStringLiteral("V%1").arg(++k);
        c.shape(s);
        const qint64 l = p.label(s);
        // Gives every label a 0.5 tare and the standard emission before the after step runs, so
        // noTare and noEmission override these values.
        p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET TARA_TOTAL = 0.5, DATA_ETIQUETA = :E WHERE ID_LOTE_ENTRADA = :L",
               {{"E", InquiryPlant::emitted()}, {"L", l}});
        c.after(l);
        const QList<QVariantMap> rows = labels(s.numero);
        ASSERT_EQ(rows.size(), 1);
        const QVariant v = rows[0].value(QString::fromLatin1(c.column));
        // A missing value may come back as null or as an invalid date, and either form is
        // accepted.
        if (c.expected.isNull())
            EXPECT_TRUE(v.isNull() || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()))
                << v.toString().toStdString();
        else if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(v, c.expected) << v.toString().toStdString();
    }
    // A reversed label has no destination, whatever its own origin says.
    const auto r = p.reversed("V99", InquiryPlant::Reversal::Production, at(3, 3, 8));
    // Writes an origin on the reversed label's row; SIGLA must still be null.
    p.exec("UPDATE QUARN_PCP.LOTE_ENTRADA_ESTORNO SET PROCEDENCIA = 4 WHERE ID_LOTE_ENTRADA = :L", {{"L", r.label}});
    const QList<QVariantMap> rows = labels("V99");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].value("SIGLA").isNull());
}

// Runs every test once for each entry in kBackends, with the entry as the test parameter.
INSTANTIATE_TEST_SUITE_P(Backends, LabelInquirySqlTest, testing::ValuesIn(kBackends));

} // namespace
