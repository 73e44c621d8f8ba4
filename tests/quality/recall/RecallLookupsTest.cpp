// The recall window's origin lookups on a generated plant: F3 in an origin field lists the
// company's lots, receptions or production orders, newest first; the row the user picks fills the
// fields, and "Localizar" then recalls exactly that origin. Each list's newest row overall belongs
// to another company and must never show.
#include "GeneratedPlantFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <GridModel.h>
#include <MaskedDateEdit.h>
#include <Messages.h>
#include <Query.h>
#include <RadioGroup.h>
#include <RecallSql.h>
#include <TF_PesquisaGlobal5.h>
#include <TF_Rastreabilidade.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <set>

namespace {

constexpr qint64 kCompany = 1;
constexpr qint64 kOtherCompany = 2;
const QDate kOtherCompanysDay(2027, 1, 4); // after every day of the generated plant

QString day(const QVariant& v)
{
    return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
}

QString weight(double w)
{
    return QLocale().toString(w, 'f', 3);
}

// One origin as the test expects its lookup row: the texts shown, what fills the fields.
struct Row
{
    QStringList shown;
    QDateTime when;
    qint64 id = 0;
    int sequencia = 0;
};

class RecallLookups : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant_ = std::make_unique<GeneratedPlant>(GetParam());
        if (!plant_->available())
            GTEST_SKIP();
        addNewestOriginsOfAnotherCompany();
        ui::setMessageHook([this](ui::MessageKind, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        TF_PesquisaGlobal5::setInstance(&lookup_);
    }
    void TearDown() override
    {
        form.reset();
        TF_PesquisaGlobal5::setInstance(nullptr);
        ui::setMessageHook({});
    }

    engine::Database& db() { return plant_->db(); }

    void execute(const QString& sql, const QVariantMap& values)
    {
        engine::Query q(db());
        q.setSql(sql);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.execute();
    }

    void addNewestOriginsOfAnotherCompany()
    {
        const QDateTime at(kOtherCompanysDay, QTime(0, 0));
        const QVariantMap v{{"E", kOtherCompany}, {"D", at}};
        execute("INSERT INTO QUARN_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA)"
                " VALUES (9000001, :E, :D)",
                v);
        execute("INSERT INTO QUARN_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO)"
                " VALUES (9000001, :D, 1, 9000001)",
                {{"D", at}});
        execute("INSERT INTO QUARN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, CODIGO_EMPRESA)"
                " VALUES (9000001, :D, :E)",
                v);
        execute("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, CODIGO_EMPRESA)"
                " VALUES (9000001, 'ORDEM DE OUTRA EMPRESA', :D, :E)",
                v);
    }

    // Every row of a plain statement, read whole.
    QList<QVariantList> rows(const char* sql)
    {
        engine::Query q(db());
        q.setSql(QString::fromLatin1(sql));
        q.open();
        QList<QVariantList> out;
        for (; !q.eof(); q.next()) {
            QVariantList r;
            for (int c = 0; c < q.fieldCount(); ++c)
                r << q.value(c);
            out << r;
        }
        return out;
    }

    // The company's lots, newest first, with heads and carcass weight counted here row by row.
    QList<Row> expectedLots()
    {
        QHash<qint64, int> heads;
        for (const QVariantList& r : rows("SELECT ID_LOTE_ABATE FROM QUARN_PEC.REGISTRO_ABATE"))
            ++heads[r[0].toLongLong()];
        QHash<qint64, double> carcass;
        for (const QVariantList& r : rows("SELECT ID_LOTE_ABATE, PESO FROM QUARN_PEC.CARCACA_PESAGEM"))
            carcass[r[0].toLongLong()] += r[1].toDouble();
        QList<Row> out;
        for (const QVariantList& r : rows("SELECT LA.ID_LOTE_ABATE, LA.DATA, LA.SEQUENCIA, OC.CODIGO_EMPRESA"
                                          "  FROM QUARN_PEC.LOTE_ABATE LA"
                                          "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                                          "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO")) {
            if (r[3].toLongLong() != kCompany)
                continue;
            const qint64 id = r[0].toLongLong();
            Row row{{day(r[1]), r[2].toString(), QString::number(heads.value(id)),
                     carcass.contains(id) ? weight(carcass[id]) : QString()},
                    r[1].toDateTime(),
                    id,
                    r[2].toInt()};
            out << row;
        }
        std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
            return a.when != b.when ? a.when > b.when : a.sequencia > b.sequencia;
        });
        return out;
    }

    QList<Row> expectedReceptions()
    {
        QHash<qint64, QString> suppliers;
        for (const QVariantList& r : rows("SELECT ID_ENTIDADE, NOME FROM QUARN_VEN.ENTIDADE"))
            suppliers[r[0].toLongLong()] = r[1].toString();
        QList<Row> out;
        for (const QVariantList& r : rows("SELECT ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, ID_ENTIDADE, CODIGO_EMPRESA FROM "
                                          "QUARN_VEN.RECEPCAO_PRODUTO"))
            if (r[3].toLongLong() == kCompany)
                out << Row{{r[0].toString(), day(r[1]), suppliers.value(r[2].toLongLong())},
                           r[1].toDateTime(),
                           r[0].toLongLong()};
        return newestFirst(out);
    }

    QList<Row> expectedOrders()
    {
        QList<Row> out;
        for (const QVariantList& r :
             rows("SELECT ID_TABELA_PCP, DATA_PROGRAMACAO, DESCRICAO, CODIGO_EMPRESA FROM QUARN_PCP.TABELA_PCP"))
            if (r[3].toLongLong() == kCompany)
                out << Row{{r[0].toString(), day(r[1]), r[2].toString()}, r[1].toDateTime(), r[0].toLongLong()};
        return newestFirst(out);
    }

    static QList<Row> newestFirst(QList<Row> list)
    {
        std::sort(list.begin(), list.end(),
                  [](const Row& a, const Row& b) { return a.when != b.when ? a.when > b.when : a.id > b.id; });
        return list;
    }

    // The boxes the recall statement itself lists for an origin.
    std::set<QString> recalled(const recallsql::Request& r)
    {
        engine::Query q(db());
        q.setSql(recallsql::recallQuery(r.source));
        recallsql::bindRecall(q, r);
        q.open();
        std::set<QString> out;
        for (; !q.eof(); q.next())
            out.insert(q.field(QStringLiteral("ID_LOTE_ENTRADA")).toString());
        return out;
    }

    std::set<QString> listed() const
    {
        const ui::GridModel& m = *form->Grid_Rastreabilidade->model();
        std::set<QString> out;
        for (int row = 0; row < m.listRowCount(); ++row)
            out.insert(m.value(row, QStringLiteral("ID_LOTE_ENTRADA")).toString());
        return out;
    }

    void openForm(qint64 company)
    {
        form = std::make_unique<TF_Rastreabilidade>(company, QStringLiteral("1 - FRIGORIFICO"));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The user picks an origin kind with the mouse and presses F3 in the field; `inLookup` drives
    // the dialog once it shows. Returns whether the dialog showed.
    bool pressF3(int origem, QWidget* field, std::function<void(TF_PesquisaGlobal5*)> inLookup, int timeoutMs = 60000)
    {
        auto* radio = form->RG_Origem->findChildren<QRadioButton*>().at(origem);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        QTest::mouseClick(field, Qt::LeftButton);
        bool shown = false;
        whenModalShown(
            [&](QWidget* modal) {
                auto* d = qobject_cast<TF_PesquisaGlobal5*>(modal);
                shown = d != nullptr;
                if (d)
                    inLookup(d);
                else
                    modal->close();
            },
            timeoutMs);
        QTest::keyClick(field, Qt::Key_F3);
        if (!shown)
            QTest::qWait(timeoutMs + 200); // the watcher gives up before this test's locals go
        return shown;
    }

    static QStringList captions(TF_PesquisaGlobal5* d)
    {
        QStringList out;
        for (int c = 0; c < d->DBGrid1->model()->columnCount(); ++c)
            if (!d->DBGrid1->isColumnHidden(c))
                out << d->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    static QList<QStringList> shownRows(TF_PesquisaGlobal5* d)
    {
        QList<QStringList> out;
        const QAbstractItemModel* m = d->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!d->DBGrid1->isColumnHidden(c))
                    cells << m->index(r, c).data().toString();
            out << cells;
        }
        return out;
    }

    // Esc where the dialog's focus is.
    static void escape(TF_PesquisaGlobal5* d)
    {
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
    }

    // A click on the row, then a double click on it: the dialog takes it.
    static void chooseRow(TF_PesquisaGlobal5* d, int row)
    {
        const QRect cell = d->DBGrid1->visualRect(d->DBGrid1->model()->index(row, 1));
        ASSERT_TRUE(d->DBGrid1->viewport()->rect().contains(cell.center())) << "row " << row << " is not in view";
        QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<GeneratedPlant> plant_;
    TF_PesquisaGlobal5 lookup_;
    QStringList messages;
    std::unique_ptr<TF_Rastreabilidade> form;
};

// Each origin kind: F3 in its field lists the company's origins newest first under Portuguese
// captions; a double-clicked row fills the fields and "Localizar" lists that origin's boxes.
TEST_P(RecallLookups, f3ListsTheCompanysOriginsAndTheChosenOneIsRecalled)
{
    openForm(kCompany);
    struct Case
    {
        const char* what;
        int origem;
        QWidget* field;
        QStringList captions;
        QList<Row> expected;
        recallsql::Source source;
    };
    const Case cases[] = {
        {"lot by its day",
         0,
         form->Edt_DataAbate,
         {"Data Abate", "Sequência", "Cabeças", "Peso Carcaça"},
         expectedLots(),
         recallsql::Source::SlaughterLot},
        {"lot by its sequence",
         0,
         form->Edt_Sequencia,
         {"Data Abate", "Sequência", "Cabeças", "Peso Carcaça"},
         expectedLots(),
         recallsql::Source::SlaughterLot},
        {"reception",
         1,
         form->Edt_Recepcao,
         {"Recepção", "Data", "Fornecedor"},
         expectedReceptions(),
         recallsql::Source::Reception},
        {"production order",
         2,
         form->Edt_OrdemProducao,
         {"Ordem", "Data", "Descrição"},
         expectedOrders(),
         recallsql::Source::ProductionOrder},
    };
    int lastPick = 0;
    const Case* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.expected.size(), 2);
        auto requestOf = [&](const Row& row) {
            recallsql::Request r;
            r.source = c.source;
            r.codigoEmpresa = kCompany;
            r.dataAbate = row.when.date();
            r.sequencia = row.sequencia;
            r.recepcao = r.tabelaPcp = row.id;
            return r;
        };
        // A row past the first that reaches boxes, and not the one the fields already hold: the
        // choice, not the default row or the last pick, fills the fields.
        int pick = -1;
        const int from = previous && previous->source == c.source ? lastPick + 1 : 1;
        for (int i = from; i < std::min<int>(8, int(c.expected.size())) && pick < 0; ++i)
            if (!recalled(requestOf(c.expected[i])).empty())
                pick = i;
        ASSERT_GE(pick, 1) << "no origin among the newest reaches a box";
        lastPick = pick;
        previous = &c;

        QStringList shownCaptions;
        QList<QStringList> shown;
        const bool opened = pressF3(c.origem, c.field, [&](TF_PesquisaGlobal5* d) {
            shownCaptions = captions(d);
            shown = shownRows(d);
            chooseRow(d, pick);
        });
        ASSERT_TRUE(opened);
        EXPECT_EQ(shownCaptions, c.captions);
        QList<QStringList> expected;
        for (const Row& r : c.expected)
            expected << r.shown;
        EXPECT_EQ(shown, expected);

        const Row& chosen = c.expected[pick];
        switch (c.source) {
        case recallsql::Source::SlaughterLot:
            EXPECT_EQ(form->Edt_DataAbate->date(), chosen.when.date());
            EXPECT_EQ(form->Edt_Sequencia->value(), chosen.sequencia);
            break;
        case recallsql::Source::Reception:
            EXPECT_EQ(qint64(form->Edt_Recepcao->value()), chosen.id);
            break;
        case recallsql::Source::ProductionOrder:
            EXPECT_EQ(qint64(form->Edt_OrdemProducao->value()), chosen.id);
            break;
        }
        EXPECT_EQ(form->RG_Origem->itemIndex(), c.origem);

        messages.clear();
        QTest::mouseClick(form->B_Localizar, Qt::LeftButton);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(listed(), recalled(requestOf(chosen)));
    }
}

// The list stays the company's while the user searches it, and leaving it with Esc changes
// nothing: the other company's newer lot is not found by its day.
TEST_P(RecallLookups, searchingAndCancellingKeepTheCompanyAndTheFields)
{
    openForm(kCompany);
    form->setLot(QDate(2026, 1, 20), 2);
    int found = -1;
    ASSERT_TRUE(pressF3(0, form->Edt_Sequencia, [&](TF_PesquisaGlobal5* d) {
        QTest::keyClicks(d->Word_Search, kOtherCompanysDay.toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(d->Word_Search, Qt::Key_Return);
        found = d->DBGrid1->model()->rowCount();
        escape(d);
    }));
    EXPECT_EQ(found, 0);
    EXPECT_EQ(form->Edt_DataAbate->date(), QDate(2026, 1, 20));
    EXPECT_EQ(form->Edt_Sequencia->value(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();

    // The button opens the same list; a day typed into the search box finds that day's lots.
    const QList<Row> lots = expectedLots();
    const QString someDay = lots[5].shown[0];
    QList<QStringList> days;
    whenModalShown([&](QWidget* modal) {
        auto* d = static_cast<TF_PesquisaGlobal5*>(modal);
        QTest::keyClicks(d->Word_Search, someDay);
        QTest::keyClick(d->Word_Search, Qt::Key_Return);
        days = shownRows(d);
        escape(d);
    });
    QTest::mouseClick(form->btnLoteAbate, Qt::LeftButton);
    const auto sameDay = std::count_if(lots.begin(), lots.end(), [&](const Row& r) { return r.shown[0] == someDay; });
    ASSERT_GT(sameDay, 1); // several rows: the dialog stays open for the user to choose
    EXPECT_EQ(days.size(), sameDay);
    for (const QStringList& r : days)
        EXPECT_EQ(r[0], someDay);
}

// Without the workbench's company there is no list to show.
TEST_P(RecallLookups, withoutACompanyTheLookupWarnsAndDoesNotOpen)
{
    openForm(0);
    EXPECT_FALSE(pressF3(
        1, form->Edt_Recepcao, [](TF_PesquisaGlobal5* d) { d->reject(); }, 300));
    EXPECT_EQ(messages, QStringList{QStringLiteral("A empresa deve ser informada para realizar esta pesquisa.")});
    EXPECT_EQ(form->Edt_Recepcao->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallLookups, testing::ValuesIn(kBackends));

} // namespace
