// The recall drill on a small plant: every reached box counted once, what to pull and who to call,
// each transformation step's balance, broken chains named with their weight, its own record written
// and nothing blocked; and its report read back from the PDF.
#include "DrillFixture.h"

#include <ModuleError.h>
#include <RecallDrill.h>
#include <RecallDrillReport.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace recalldrill;

const QDateTime kStarted(QDate(2026, 3, 10), QTime(14, 30, 5));

QStringList rowsOf(engine::Database& db, const QString& sql)
{
    engine::Query q(db);
    q.setSql(sql);
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        QStringList f;
        for (int c = 0; c < q.fieldCount(); ++c)
            f << q.value(c).toString();
        rows << f.join(u'|');
    }
    return rows;
}

QString kg(double v)
{
    return QString::number(v, 'f', 3);
}

QStringList situations(const Report& r)
{
    QStringList out;
    for (const SituationLine& l : r.porSituacao)
        out << QStringLiteral("%1 %2 %3").arg(l.situacao).arg(l.total.etiquetas).arg(kg(l.total.peso));
    return out;
}

QStringList steps(const Report& r)
{
    QStringList out;
    for (const BalanceStep& s : r.balanco)
        out << QStringLiteral("%1 | %2 > %3 (%4) %5")
                   .arg(s.etapa, kg(s.entrada), kg(s.saida))
                   .arg(s.etiquetas)
                   .arg(yieldText(s));
    return out;
}

QStringList unexplained(const Report& r)
{
    QStringList out;
    for (const UnexplainedLine& l : r.naoExplicado)
        out << QStringLiteral("%1 = %2").arg(l.descricao, kg(l.peso));
    return out;
}

// What the blocks and the boxes' flags look like: the drill must leave them as they were.
QStringList blockState(engine::Database& db)
{
    return rowsOf(db, QStringLiteral("SELECT ID_LOTE_ENTRADA, COALESCE(BLOQUEADO, -1), EXPEDIDO, CANCELADO,"
                                     " COALESCE(LIBERADO_SAIDA, -1) FROM QUARN_PCP.LOTE_ENTRADA ORDER BY 1")) +
           rowsOf(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA),"
                                     " (SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA),"
                                     " (SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_ORIGEM) FROM DUAL"));
}

class RecallDrillTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant = std::make_unique<DrillPlant>(GetParam());
        if (!plant->available())
            GTEST_SKIP();
    }
    engine::Database& db() { return plant->db(); }
    std::unique_ptr<DrillPlant> plant;
};

// A slaughter lot reaches its quarters, what its deboning made and its day's offal: every box in
// one situation, the boxes in stock by place, the shipped ones by client and invoice, and each
// step's input from its own records, all of it explained.
TEST_P(RecallDrillTest, aLotAccountsForEveryBoxItReachesStepByStep)
{
    const QStringList before = blockState(db());
    const Report r = run(db(), DrillPlant::lot(), kStarted);

    EXPECT_EQ(r.origem, QStringLiteral("Lote de Abate 02/03/2026-1"));
    EXPECT_EQ(r.codigoEmpresa, 1);
    EXPECT_EQ(r.empresa, QStringLiteral("Frigorífico Teste"));
    EXPECT_EQ(r.inicio, kStarted);
    EXPECT_GE(r.fim, kStarted);
    EXPECT_NEAR(r.segundos, kStarted.msecsTo(r.fim) / 1000.0, 0.001);
    EXPECT_EQ(r.total.etiquetas, 7);
    EXPECT_DOUBLE_EQ(r.total.peso, 400);

    EXPECT_EQ(situations(r), (QStringList{"Expedida 1 120.000", "Consumida Produção 1 100.000", "Bloqueada 1 80.000",
                                          "Produzida 2 55.000", "Vendida 1 35.000", "Devolvida 1 10.000"}));
    qint64 boxes = 0;
    double weight = 0;
    for (const SituationLine& l : r.porSituacao) {
        boxes += l.total.etiquetas;
        weight += l.total.peso;
    }
    EXPECT_EQ(boxes, r.total.etiquetas);
    EXPECT_DOUBLE_EQ(weight, r.total.peso);

    QStringList stock;
    for (const StockLine& l : r.retirarDoEstoque)
        stock << QStringLiteral("%1/%2/%3 %4 %5")
                     .arg(l.almoxarifado, l.camara, l.endereco)
                     .arg(l.total.etiquetas)
                     .arg(kg(l.total.peso));
    // The blocked box is still in the plant: a recall pulls it too.
    EXPECT_EQ(stock, (QStringList{"Expedição// 1 80.000", "Expedição/Câmara 1/ 2 50.000", "Túnel// 1 15.000"}));

    QStringList shipped;
    for (const ShippedLine& l : r.expedidas)
        shipped << QStringLiteral("%1 %2 %3/%4 %5 NF %6 ped %7 %8: %9 %10")
                       .arg(l.codigoCliente)
                       .arg(l.cliente, l.cidade, l.uf, l.telefone)
                       .arg(l.notaFiscal)
                       .arg(l.pedido)
                       .arg(l.data.toString(QStringLiteral("dd/MM/yyyy")))
                       .arg(l.total.etiquetas)
                       .arg(kg(l.total.peso));
    EXPECT_EQ(shipped,
              (QStringList{"1 Açougue Bom Corte Campo Grande/MS (67) 3333-0101 NF 4567 ped 1 03/03/2026: 1 120.000",
                           "2 Mercado Dois Dourados/MS (67) 3422-0202 NF 0 ped 2 : 1 35.000"}));

    EXPECT_EQ(steps(r),
              (QStringList{"Quarteio do Lote de Abate 02/03/2026-1 | 600.000 > 300.000 (3) 50,00 %",
                           "Miúdos do dia 02/03/2026 | 600.000 > 25.000 (2) 4,17 %",
                           "Desossa - Ordem de Produção 50 - Desossa do traseiro | 100.000 > 75.000 (2) 75,00 %"}));
    EXPECT_TRUE(r.naoExplicado.isEmpty()) << unexplained(r).join(u'\n').toStdString();
    EXPECT_EQ(r.pesoNaoExplicado, 0);
    EXPECT_EQ(unexplainedText(r), QStringLiteral("Diferença não explicada: 0,000 kg"));

    EXPECT_EQ(blockState(db()), before) << "a drill blocks nothing";
}

// A reception answers for the boxes it brought in and those traced to it; a deboning order for its
// own boxes; each recorded with its figures, in its own row.
TEST_P(RecallDrillTest, eachOriginIsRecordedWithItsFigures)
{
    struct Case
    {
        recallsql::Request request;
        const char* origem;
        const char* row; // TIPO_ORIGEM | lot | reception | order | ETIQUETAS | PESO | PESO_NAO_EXPLICADO
        QStringList steps;
    };
    const Case cases[] = {
        {DrillPlant::lot(), "Lote de Abate 02/03/2026-1", "L|lot|0|0|7|400.000|0.000", {}},
        {DrillPlant::reception(),
         "Recepção 600",
         "R|0|600|0|2|150.000|0.000",
         {"Recepção 600 | 200.000 > 150.000 (2) 75,00 %"}},
        {DrillPlant::order(330),
         "Ordem de Produção 330",
         "O|0|0|330|2|75.000|0.000",
         {"Desossa - Ordem de Produção 50 - Desossa do traseiro | 100.000 > 75.000 (2) 75,00 %"}},
    };
    qint64 previous = 0;
    for (const Case& c : cases) {
        const Report r = run(db(), c.request, kStarted);
        SCOPED_TRACE(c.origem);
        EXPECT_EQ(r.origem, QString::fromUtf8(c.origem));
        if (!c.steps.isEmpty()) {
            EXPECT_EQ(steps(r), c.steps);
        }
        EXPECT_GT(r.id, previous);
        previous = r.id;
        const QStringList row =
            rowsOf(db(), QStringLiteral(
                             "SELECT TIPO_ORIGEM, COALESCE(ID_LOTE_ABATE, 0), COALESCE(ID_RECEPCAO_PRODUTO, 0),"
                             " COALESCE(ID_TABELA_PCP, 0), ETIQUETAS, PESO, PESO_NAO_EXPLICADO, ORIGEM, CODIGO_EMPRESA,"
                             " DATA_INICIO, DATA_FIM, DURACAO, USUARIO FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO"
                             " WHERE ID_SIMULACAO_RECOLHIMENTO = %1")
                             .arg(r.id));
        ASSERT_EQ(row.size(), 1);
        const QStringList f = row[0].split(u'|');
        const QString expected = QString::fromUtf8(c.row).replace(QStringLiteral("lot"), QString::number(plant->lotId));
        QStringList figures = f.mid(0, 7);
        for (int i : {5, 6})
            figures[i] = kg(figures[i].toDouble());
        EXPECT_EQ(figures.join(u'|'), expected);
        EXPECT_EQ(f[7], r.origem);
        EXPECT_EQ(f[8], QStringLiteral("1"));
        EXPECT_EQ(QDateTime::fromString(f[9], Qt::ISODate).toString(Qt::ISODate), kStarted.toString(Qt::ISODate));
        EXPECT_EQ(QDateTime::fromString(f[10], Qt::ISODate).toSecsSinceEpoch(), r.fim.toSecsSinceEpoch());
        EXPECT_NEAR(f[11].toDouble(), r.segundos, 0.001);
        EXPECT_EQ(f[12], r.usuario);
        EXPECT_FALSE(r.usuario.isEmpty());
        EXPECT_TRUE(summaryLine(r).contains(QRegularExpression(
            QStringLiteral("^drill: %1 boxes, %2 kg reached, 0\\.000 kg unexplained, \\d+\\.\\d{3} s$")
                .arg(r.total.etiquetas)
                .arg(kg(r.total.peso).replace(u'.', QStringLiteral("\\."))))))
            << summaryLine(r).toStdString();
    }
    EXPECT_EQ(rowsOf(db(), QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO")),
              QStringList{QStringLiteral("3")});
}

// Broken chains on purpose: each is named with exactly its weight, and the report ends with their sum.
TEST_P(RecallDrillTest, aBrokenChainIsNamedWithItsWeight)
{
    // A box of an order that has no production order, no reception, no quartering and is no offal.
    const qint64 lost = plant->box(42.5, 300);
    const QString lostNumber = QStringLiteral("E%1").arg(lost);
    // A lot quartered with no carcass weighed.
    const qint64 unweighed = plant->plant.slaughterLot(QDate(2026, 3, 3), 1);
    plant->quarter(plant->box(55, 310), unweighed);
    // A deboning order that gave more than its weighings took in.
    const qint64 input = plant->box(30, 310);
    plant->productionOrder(51, 340, QStringLiteral("Desossa do dianteiro"));
    plant->weigh(input, 51, 30);
    plant->box(25, 340);
    plant->box(25.25, 340);

    struct Case
    {
        recallsql::Request request;
        QStringList lines;
        const char* total;
    };
    const Case cases[] = {
        {DrillPlant::order(300),
         {QStringLiteral("Etiqueta %1: cadeia de origem ilegível = 42.500").arg(lostNumber)},
         "42,500"},
        {DrillPlant::lot(QDate(2026, 3, 3)),
         {"Quarteio do Lote de Abate 03/03/2026-1: saída sem entrada registrada = 55.000"},
         "55,000"},
        {DrillPlant::order(340),
         {"Desossa - Ordem de Produção 51 - Desossa do dianteiro: saída maior que a entrada = 20.250"},
         "20,250"},
    };
    for (const Case& c : cases) {
        const Report r = run(db(), c.request, kStarted);
        SCOPED_TRACE(r.origem.toStdString());
        EXPECT_EQ(unexplained(r), c.lines);
        EXPECT_EQ(unexplainedText(r), QStringLiteral("Diferença não explicada: %1 kg").arg(QLatin1String(c.total)));
        EXPECT_EQ(rowsOf(db(), QStringLiteral("SELECT PESO_NAO_EXPLICADO FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO"
                                              " WHERE ID_SIMULACAO_RECOLHIMENTO = %1")
                                   .arg(r.id))
                      .value(0)
                      .toDouble(),
                  r.pesoNaoExplicado);
    }
    // The unreadable box is still counted in its situation and in the total.
    const Report r = run(db(), DrillPlant::order(300), kStarted);
    EXPECT_EQ(r.total.etiquetas, 3);
    EXPECT_DOUBLE_EQ(r.total.peso, 90 + 60 + 42.5);
    EXPECT_EQ(steps(r), QStringList{"Recepção 600 | 200.000 > 150.000 (2) 75,00 %"});
}

// An origin that does not exist is told in Portuguese, and no drill is recorded.
TEST_P(RecallDrillTest, anOriginThatDoesNotExistIsRefused)
{
    const recallsql::Request missing[] = {DrillPlant::lot(QDate(2020, 1, 1)), DrillPlant::reception(999),
                                          DrillPlant::order(999)};
    const char* const texts[] = {"Lote de Abate 01/01/2020-1", "Recepção 999", "Ordem de Produção 999"};
    for (int i = 0; i < 3; ++i) {
        try {
            run(db(), missing[i], kStarted);
            ADD_FAILURE() << texts[i] << " ran";
        } catch (const ui::ModuleError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Origem não encontrada: %1. Não é possível simular o recolhimento.")
                                       .arg(QString::fromUtf8(texts[i])));
        }
    }
    EXPECT_EQ(rowsOf(db(), QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO")),
              QStringList{QStringLiteral("0")});
}

QString pdfText(const QString& file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The printed report carries the header, every section and the closing difference.
TEST_P(RecallDrillTest, thePdfCarriesEverySection)
{
    const qint64 lost = plant->box(42.5, 300);
    const Report r = run(db(), DrillPlant::order(300), kStarted);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drill.pdf"));
    ASSERT_TRUE(writePdf(r, file));
    const QString text = pdfText(file);
    const QStringList expected = {"Simulação de Recolhimento",
                                  "Ordem de Produção 300",
                                  "1 - Frigorífico Teste",
                                  "10/03/2026 14:30:05",
                                  r.usuario,
                                  "Situações",
                                  "Retirar do Estoque",
                                  "Expedidas",
                                  "Balanço de Massa",
                                  "Recepção 600",
                                  "200,000",
                                  "150,000",
                                  "75,00 %",
                                  QStringLiteral("Etiqueta E%1: cadeia de origem ilegível").arg(lost),
                                  "42,500",
                                  "Recepcionada",
                                  "Expedição"};
    for (const QString& part : expected)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Diferença não explicada: 42,500 kg")))
        << text.right(200).toStdString();
    EXPECT_FALSE(writePdf(r, dir.filePath(QStringLiteral("no/such/folder/drill.pdf"))));
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallDrillTest, testing::ValuesIn(kBackends));

// A long report turns its pages, repeats its headings, loses no line and still ends with the
// difference.
TEST(RecallDrillReport, aLongReportRunsOverSeveralPages)
{
    Report r;
    r.origem = QStringLiteral("Lote de Abate 25/01/2026-1");
    for (int i = 1; i <= 150; ++i)
        r.retirarDoEstoque.append({QStringLiteral("Almox %1").arg(i), QStringLiteral("Câmara"), QString(), {1, 1.5}});
    r.naoExplicado.append({QStringLiteral("Etiqueta X: cadeia de origem ilegível"), 1234.5});
    r.pesoNaoExplicado = 1234.5;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(writePdf(r, file));
    const QString text = pdfText(file);
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    EXPECT_GE(pages.size(), 4);
    for (int i = 1; i <= 150; ++i)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Almox %1\\s").arg(i)))) << i;
    int headed = 0;
    for (const QString& page : pages)
        headed += page.contains(QStringLiteral("Almoxarifado"));
    EXPECT_GE(headed, 3) << "each page of the list has its heading";
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Diferença não explicada: 1.234,500 kg")));
}

} // namespace
