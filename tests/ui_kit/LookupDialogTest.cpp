#include <TF_PesquisaGlobal5.h>

#include "UiTestHelpers.h"

#include <DbError.h>
#include <EventGuard.h>
#include <Messages.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

const QString sectorList = QStringLiteral(
    "SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM SETOR WHERE ATIVO = 1 ORDER BY CODIGO");

class LookupDialog : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<ScratchDatabase>(GetParam());
        if (!scratch_->available())
            GTEST_SKIP();
        db_ = scratch_->component(QStringLiteral("Data_Base"));
        db_->connection().runScript(QStringLiteral("CREATE TABLE SETOR (CODIGO integer, DESCRICAO varchar(60), ATIVO integer)"));
        const QList<std::pair<int, QString>> rows{{1, "Qualidade"},        {2, "Expedição"},
                                                   {3, "D'Ávila Inspeção"}, {4, "Taxa 100% garantida"},
                                                   {5, "Linha_A"},          {6, "Linha-B"},
                                                   {7, "Setor A"},          {8, "Setor AB"}};
        engine::Query ins(*db_);
        ins.setSql("INSERT INTO SETOR VALUES (:C, :D, 1)");
        for (const auto& [code, text] : rows) {
            ins.setParam("C", code);
            ins.setParam("D", text);
            ins.execute();
        }
        ui::setErrorHandler([this](const std::exception& e) { errors_ << ui::errorText(e); });
    }
    void TearDown() override { ui::resetErrorHandler(); }

    // Opens the dialog on the sector list and lets `act` drive it; returns what Open returned.
    QVariant run(const std::function<void(TF_PesquisaGlobal5*)>& act, int defaultOperator = 3,
                 const QString& sql = sectorList)
    {
        whenModalShown([act](QWidget* modal) { act(static_cast<TF_PesquisaGlobal5*>(modal)); });
        return dialog_.Open(sql, 1, 2, defaultOperator, pgStyle::pgWordSearch, QString());
    }

    static void search(TF_PesquisaGlobal5* d, const QString& text, const char* op = nullptr,
                       const char* caseOption = "RadioMaiuscula")
    {
        if (op)
            d->ComboBox2->setCurrentText(QString::fromLatin1(op));
        child<QRadioButton>(d, caseOption)->setChecked(true);
        d->Word_Search->setText(text);
        d->B_Localiza->click();
    }

    static QStringList column(TF_PesquisaGlobal5* d, int c)
    {
        QStringList out;
        auto* m = d->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }

    std::unique_ptr<ScratchDatabase> scratch_;
    std::unique_ptr<engine::Database> db_;
    TF_PesquisaGlobal5 dialog_;
    QStringList errors_;
};

TEST_P(LookupDialog, singleResultIsTakenAtOnce)
{
    const QVariant code = run([](TF_PesquisaGlobal5* d) { search(d, QStringLiteral("quali")); });
    EXPECT_EQ(code.toLongLong(), 1);
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_P(LookupDialog, typedTextIsSearchedLiterally)
{
    struct Case
    {
        const char* what;
        QString typed;
        const char* op;
        const char* caseOption;
        qlonglong expected; // 0: nothing found (dialog cancelled afterwards)
    } cases[] = {
        {"single quote", QStringLiteral("d'ávila"), "Contendo", "RadioMaiuscula", 3},
        {"percent sign", QStringLiteral("100%"), "Contendo", "RadioMaiuscula", 4},
        {"underscore", QStringLiteral("linha_"), "Iniciado", "RadioMaiuscula", 5},
        {"identical with trailing blanks", QStringLiteral("Setor A   "), "=", "RadioIdentico", 7},
        {"identical is case-sensitive", QStringLiteral("setor a"), "=", "RadioIdentico", 0},
        {"lower case option", QStringLiteral("EXPEDI"), "Iniciado", "RadioMinuscula", 2},
        {"breaking out of the statement", QStringLiteral("x' OR '1'='1"), "Contendo", "RadioMaiuscula", 0},
        {"breaking out with a comment", QStringLiteral("%') OR 1=1 --"), "Finalizado", "RadioIdentico", 0},
    };
    for (const Case& c : cases) {
        int rowsAfterSearch = -1;
        const QVariant code = run([&](TF_PesquisaGlobal5* d) {
            search(d, c.typed, c.op, c.caseOption);
            if (d->isVisible()) { // no single hit: look, then leave
                rowsAfterSearch = d->DBGrid1->model()->rowCount();
                d->B_Cancela->click();
            }
        });
        if (c.expected)
            EXPECT_EQ(code.toLongLong(), c.expected) << c.what;
        else {
            EXPECT_TRUE(code.isNull()) << c.what;
            EXPECT_EQ(rowsAfterSearch, 0) << c.what;
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(" | ").toStdString();
    EXPECT_EQ(dialog_.sqlLines().at(1), sectorList); // the caller's statement is never altered
}

TEST_P(LookupDialog, emptyListAndCancelGiveNull)
{
    QVariant ok = run([](TF_PesquisaGlobal5* d) { d->B_OK->click(); }, 3,
                      QStringLiteral("SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM SETOR WHERE ATIVO = 9"));
    EXPECT_TRUE(ok.isNull());
    QVariant cancelled = run([](TF_PesquisaGlobal5* d) { pressKey(d, Qt::Key_Escape); });
    EXPECT_TRUE(cancelled.isNull());
    QVariant accepted = run([](TF_PesquisaGlobal5* d) {
        d->DBGrid1->setFocus();
        d->DBGrid1->setCurrentIndex(d->DBGrid1->model()->index(1, 1));
        pressKey(d->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(accepted.toLongLong(), 2);
}

TEST_P(LookupDialog, sortAndFilterKeepEachOther)
{
    QStringList afterSearch, afterSort, afterSecondSearch;
    run([&](TF_PesquisaGlobal5* d) {
        search(d, QStringLiteral("linha"), "Contendo");
        afterSearch = column(d, 0);
        emit d->DBGrid1->horizontalHeader()->sectionClicked(1); // sort by description, filter kept
        afterSort = column(d, 1);
        search(d, QStringLiteral("setor"), "Iniciado"); // a new search keeps the sort
        afterSecondSearch = column(d, 1);
        d->B_Cancela->click();
    });
    EXPECT_EQ(afterSearch, (QStringList{"5", "6"}));
    EXPECT_EQ(afterSort, (QStringList{"Linha-B", "Linha_A"}));
    EXPECT_EQ(afterSecondSearch, (QStringList{"Setor A", "Setor AB"}));
    EXPECT_TRUE(dialog_.sqlLines().last().startsWith("ORDER BY \"Descrição\""));
}

TEST_P(LookupDialog, rowidIsNeitherShownNorOffered)
{
    bool hidden = false;
    QStringList offered;
    run(
        [&](TF_PesquisaGlobal5* d) {
            hidden = d->DBGrid1->isColumnHidden(0);
            for (int i = 0; i < d->ComboBox1->count(); ++i)
                offered << d->ComboBox1->itemText(i);
            d->B_Cancela->click();
        },
        3, QStringLiteral("SELECT CODIGO AS \"ROWID\", CODIGO \"Código\", DESCRICAO \"Descrição\" FROM SETOR"));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(offered, (QStringList{"Código", "Descrição"}));
}

TEST_P(LookupDialog, failingSearchGoesToTheErrorHandlerAndTheDialogStays)
{
    bool stillOpen = false;
    run([&](TF_PesquisaGlobal5* d) {
        d->ComboBox1->setCurrentIndex(-1); // no column chosen: the statement fails
        d->Word_Search->setText("x");
        d->B_Localiza->click();
        stillOpen = d->isVisible();
        d->B_Cancela->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(errors_.size(), 1);
}

// A caller's own parameters hold for the whole list: at opening, in a search and after a sort; the
// next caller, without them, gets its own list.
TEST_P(LookupDialog, callersParametersHoldAtOpeningSearchAndSort)
{
    const QString upTo = QStringLiteral("SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM SETOR"
                                        " WHERE ATIVO = :ATIVO AND CODIGO <= :ATE ORDER BY CODIGO");
    QStringList opened, searched, sorted;
    whenModalShown([&](QWidget* modal) {
        auto* d = static_cast<TF_PesquisaGlobal5*>(modal);
        opened = column(d, 0);
        search(d, QStringLiteral("linha"), "Contendo");
        searched = column(d, 0);
        emit d->DBGrid1->horizontalHeader()->sectionClicked(1);
        sorted = column(d, 0);
        search(d, QStringLiteral("setor"), "Iniciado"); // "Setor AB" is past the caller's limit: one hit
    });
    const QVariant chosen = dialog_.Open(upTo, 1, 2, 3, pgStyle::pgWordSearch, QString(),
                                         {{QStringLiteral("ATIVO"), 1}, {QStringLiteral("ATE"), 7}});
    EXPECT_EQ(opened, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(searched, (QStringList{"5", "6"}));
    EXPECT_EQ(sorted, (QStringList{"6", "5"}));
    EXPECT_EQ(chosen.toLongLong(), 7);

    QStringList next;
    run([&](TF_PesquisaGlobal5* d) {
        next = column(d, 0);
        d->B_Cancela->click();
    });
    EXPECT_EQ(next.size(), 8);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LookupDialog, testing::ValuesIn(kBackends));

TEST(LookupPredicate, operatorsAndValues)
{
    using P = TF_PesquisaGlobal5;
    EXPECT_EQ(P::Predicado("Contendo", " ab ").value, "%ab%");
    EXPECT_EQ(P::Predicado("Iniciado", "ab").value, "ab%");
    EXPECT_EQ(P::Predicado("Finalizado", "ab").value, "%ab");
    EXPECT_EQ(P::Predicado("<=", " 5 ").comparison, "<=");
    EXPECT_EQ(P::Predicado("<=", " 5 ").value, "5");
}

} // namespace
