// Ticks that a grid filter hides: on every page and dialog that acts on ticked rows, the user ticks
// two rows, hides one of them through the column header's filter and acts. The checks, the totals,
// the IN-list and the write must all see the one shown row: the hidden one is left exactly as it was,
// even when it would have been refused had it been shown.
#include "LabelBuilderFixture.h"

#include <DataGrid.h>
#include <DocumentsPage.h>
#include <ReturnsPage.h>
#include <GridModel.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TF_BloqueioProducaoDetalheDevolucao.h>
#include <TNumEdit.h>

#include "UiTestHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace {

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

class HiddenTicks : public WorkbenchTest
{
protected:
    // The shown row of the grid whose `field` reads `value`; -1 when none.
    static int shownRowOf(ui::DataGrid* grid, const char* field, const QString& value)
    {
        const ui::GridModel* m = grid->model();
        const int c = m->columnOf(QString::fromLatin1(field));
        for (int r = 0; r < m->shownRowCount(); ++r)
            if (m->displayText(m->listRow(r), c) == value)
                return r;
        return -1;
    }
    // Ticks the rows reading `values` in `field`, then hides every row but the one reading `keep`.
    void tickBothHideOne(ui::DataGrid* grid, const char* field, const QStringList& values, const QString& keep)
    {
        for (const QString& v : values) {
            const int row = shownRowOf(grid, field, v);
            ASSERT_GE(row, 0) << v.toStdString();
            toggleTick(grid, row);
        }
        ASSERT_EQ(grid->model()->checkedRows().size(), values.size()) << "both rows ticked";
        filterByHeader(grid, QString::fromLatin1(field), keep);
        ASSERT_EQ(grid->model()->shownRowCount(), 1) << "the header's filter left one row";
    }

    // Answers the block dialog the next action opens, blocking or releasing with these codes.
    void answerBlockDialog(const QString& reason)
    {
        whenModalShown([=, this](QWidget* modal) {
            auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
            ASSERT_NE(d, nullptr);
            dialogs << d->tipoOperacao();
            d->edtSetorResponsavel->setText(QStringLiteral("1"));
            d->edtMotivoBloqueio->setText(reason);
            if (d->Edt_NumeroDocumento->isEnabled() && d->Edt_NumeroDocumento->text().isEmpty())
                d->Edt_NumeroDocumento->setText(QStringLiteral("NC-9"));
            d->Memo_Observacao->setPlainText(QStringLiteral("Análise do laboratório concluída."));
            d->B_Bloquear->click();
            if (d->isVisible())
                d->reject();
        });
    }

    int flag(qint64 label)
    {
        return plant->scalar("SELECT NVL(BLOQUEADO, 0) FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L",
                             {{"L", label}})
            .toInt();
    }
    bool open(qint64 record)
    {
        return plant
            ->scalar("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :B",
                     {{"B", record}})
            .isNull();
    }
    int historyRows(qint64 label)
    {
        return plant
            ->scalar("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L",
                     {{"L", label}})
            .toInt();
    }
    QString label(qint64 id) { return QStringLiteral("E%1").arg(id); }
    QString document(qint64 record)
    {
        return plant
            ->scalar("SELECT NUMERO_DOCUMENTO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA = :B",
                     {{"B", record}})
            .toString();
    }

    QStringList dialogs;
};

// The workbench's three pages: block and unblock of labels, release of block records and of returns.
TEST_P(HiddenTicks, theToolbarActsOnTheShownTickedRowsOnly)
{
    struct Ids
    {
        qint64 hidden = 0, shown = 0;
    };
    struct Case
    {
        const char* path;
        // Builds the two rows and opens their page; returns the grid and the two rows' texts in
        // `field` (hidden first).
        std::function<ui::DataGrid*(Ids&, QStringList&)> build;
        const char* field;
        const char* button;
        QString reason; // the block dialog's reason code
        QString operation;
        std::function<void(const Ids&)> check; // the hidden row kept its state, the shown one changed
    };
    const auto labelsPage = [this](Ids& ids, QStringList& texts) {
        choose("RdG_Situacao", 2);          // blocked and unblocked
        choose("RdG_SituacaoEtiquetas", 1); // in stock or not
        searchWarehouse10();
        texts = {label(ids.hidden), label(ids.shown)};
        return form().labelGrid();
    };
    const auto recordsPage = [this](int page, Ids& ids, QStringList& texts) -> ui::DataGrid* {
        type("edtEmpresa", QStringLiteral("1"));
        form().PgC_ControleQualidade->setCurrentIndex(page);
        texts = {document(ids.hidden), document(ids.shown)};
        return page == 1 ? form().TbS_DocumentosBloqueados->grid() : form().TbS_Devolucoes->grid();
    };
    const Case cases[] = {
        {"labels page, Desbloquear: a hidden label blocked under a document stays blocked",
         [&](Ids& ids, QStringList& texts) {
             ids = {plant->label(), plant->label()};
             plant->block({ids.hidden}, at(2, 8), QStringLiteral("NC-5"));
             plant->block({ids.shown}, at(2, 9), QString());
             return labelsPage(ids, texts);
         },
         "NUMERO_CAIXA", "B_Desbloquear", QStringLiteral("2"), QStringLiteral("D"),
         [this](const Ids& ids) {
             EXPECT_EQ(flag(ids.hidden), 1);
             EXPECT_EQ(historyRows(ids.hidden), 1);
             EXPECT_EQ(flag(ids.shown), 0);
             EXPECT_EQ(historyRows(ids.shown), 2);
         }},
        {"labels page, Bloquear: a hidden produced label stays free",
         [&](Ids& ids, QStringList& texts) {
             ids = {plant->label(), plant->label()};
             return labelsPage(ids, texts);
         },
         "NUMERO_CAIXA", "B_Bloquear", QStringLiteral("1"), QStringLiteral("B"),
         [this](const Ids& ids) {
             EXPECT_EQ(flag(ids.hidden), 0);
             EXPECT_EQ(historyRows(ids.hidden), 0);
             EXPECT_EQ(flag(ids.shown), 1);
             EXPECT_EQ(historyRows(ids.shown), 1);
         }},
        {"labels page, Bloquear: a hidden shipped label does not refuse the shown one",
         [&](Ids& ids, QStringList& texts) {
             LabelPlant::Label shipped;
             shipped.expedido = 1;
             ids = {plant->label(shipped), plant->label()};
             return labelsPage(ids, texts);
         },
         "NUMERO_CAIXA", "B_Bloquear", QStringLiteral("1"), QStringLiteral("B"),
         [this](const Ids& ids) {
             EXPECT_EQ(flag(ids.hidden), 0);
             EXPECT_EQ(historyRows(ids.hidden), 0);
             EXPECT_EQ(flag(ids.shown), 1);
         }},
        {"documents page, Desbloquear: a hidden record stays open",
         [&](Ids& ids, QStringList& texts) {
             ids = {plant->block({plant->label()}, at(2, 8), QStringLiteral("LAUDO 1")),
                    plant->block({plant->label()}, at(2, 9), QStringLiteral("LAUDO 2"))};
             return recordsPage(1, ids, texts);
         },
         "NUMERO_DOCUMENTO", "B_Desbloquear", QStringLiteral("2"), QStringLiteral("D"),
         [this](const Ids& ids) {
             EXPECT_TRUE(open(ids.hidden));
             EXPECT_FALSE(open(ids.shown));
         }},
        {"returns page, Desbloquear: a hidden return stays open",
         [&](Ids& ids, QStringList& texts) {
             plant->setReturnSwitch(1);
             plant->order(20, QDate(2026, 2, 1));
             const qint64 report = plant->report({});
             ids = {plant->block({plant->label()}, at(5, 8), QStringLiteral("DEV-1"), report),
                    plant->block({plant->label()}, at(5, 9), QStringLiteral("DEV-2"), report)};
             return recordsPage(2, ids, texts);
         },
         "NUMERO_DOCUMENTO", "B_Desbloquear", QStringLiteral("2"), QStringLiteral("D"),
         [this](const Ids& ids) {
             EXPECT_TRUE(open(ids.hidden));
             EXPECT_FALSE(open(ids.shown));
         }},
    };
    const char* totals[][2] = {{"Lbl_QtdeSelecionado", "Lbl_PesoSelecionado"},
                               {"Lbl_QtdeDocumentoSelecionado", "Lbl_PesoDocumentoSelecionado"},
                               {"Lbl_QtdeDevolucaoSelecionado", "Lbl_PesoDevolucaoSelecionado"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        dialogs.clear();
        messages.clear();
        Ids ids;
        QStringList texts;
        ui::DataGrid* grid = c.build(ids, texts);
        tickBothHideOne(grid, c.field, texts, texts[1]);
        const int page = form().PgC_ControleQualidade->currentIndex();
        // What the page announced: one row of one label of 10 kg.
        EXPECT_EQ(form().ContarSelecionados(), 1);
        EXPECT_EQ((QStringList{text(totals[page][0]), text(totals[page][1])}), (QStringList{"1,00", "10,000"}));
        answerBlockDialog(c.reason);
        click(c.button);
        EXPECT_EQ(dialogs, QStringList{c.operation}) << messages.join(" | ").toStdString();
        c.check(ids);
        EXPECT_TRUE(messages.size() == 1) << messages.join(" | ").toStdString(); // the question alone
        form().PgC_ControleQualidade->setCurrentIndex(0);
    }
}

// A return's detail releases part of its labels (IN-list key 10): a ticked label the grid hides is
// neither counted nor released.
TEST_P(HiddenTicks, aReturnsDetailReleasesTheShownTickedLabelsOnly)
{
    plant->setReturnSwitch(1);
    plant->order(20, QDate(2026, 2, 1));
    const qint64 hidden = plant->label(), shown = plant->label(), untouched = plant->label();
    plant->block({hidden, shown, untouched}, at(5, 8), QStringLiteral("DEV-7"), plant->report({}));
    type("edtEmpresa", QStringLiteral("1"));
    form().PgC_ControleQualidade->setCurrentIndex(2);
    ASSERT_EQ(form().TbS_Devolucoes->grid()->model()->shownRowCount(), 1);

    QStringList announced;
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<TF_BloqueioProducaoDetalheDevolucao*>(modal);
        ASSERT_NE(d, nullptr);
        tickBothHideOne(d->Grid_LoteEntrada, "NUMERO_CAIXA", {label(hidden), label(shown)}, label(shown));
        announced = {d->Lbl_QtdeDevolucaoSelecionado->text(), d->Lbl_PesoDevolucaoSelecionado->text()};
        d->Edt_SetorResponsavel->setText(QStringLiteral("1"));
        d->Edt_MotivoBloqueio->setText(QStringLiteral("2"));
        d->DBMemo2->setPlainText(QStringLiteral("Caixa reinspecionada e aprovada"));
        d->B_Desbloqueio->click();
        if (d->isVisible())
            d->reject();
    });
    click("Spb_DetalhesDevolucaoBloqueio");
    EXPECT_EQ(announced, (QStringList{"1,00", "10,000"}));
    EXPECT_EQ(flag(shown), 0) << messages.join(" | ").toStdString();
    EXPECT_EQ(historyRows(shown), 2);
    for (qint64 kept : {hidden, untouched}) {
        EXPECT_EQ(flag(kept), 1) << kept;
        EXPECT_EQ(historyRows(kept), 1) << kept;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, HiddenTicks, testing::ValuesIn(kBackends));

} // namespace
