/*
 * Drives the TF_BloqueioProducao form on each backend. The fixture seeds labels and block records,
 * the form is shown and searched, and grid rows are ticked. The block and unblock handlers are
 * then called, while MessageLog records and answers message boxes and a callback fills the
 * TF_BloqueioProducaoDetalhe dialog. Each test reads back the messages, what the dialog showed,
 * and whether a grid was searched again (counted from model resets). It also reads the ids the
 * form wrote to QUARN.CLAUSULA_IN and the database tables. reload must come before tick, because a
 * search resets the grids and drops their ticks.
 */
#include "BlockFixture.h"
#include "UiTestHelpers.h"

#include <DocumentsPage.h>
#include <RadioGroup.h>
#include <TF_BloqueioProducao.h>
#include <BlockWrite.h>
#include <ClausulaIn.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Both nothing-ticked cases, block and unblock, expect this same warning.
const QString noTick = QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");

// The real workbench on a block plant: company 1, warehouse 1, every label and situation listed.
// A search shows in the grids' model resets; what stays ticked was not searched again.
class BlockActionsTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        f = std::make_unique<BlockFixture>(GetParam());
        // Skipping in SetUp also skips the test body, so no test runs with a null form.
        if (!f->available())
            GTEST_SKIP();
        form = std::make_unique<TF_BloqueioProducao>();
        form->show();
        // Company 1 here is the "1" the dialog later reports as V_CodigoEmpresa in every test.
        child<TNumEdit>(form.get(), "edtEmpresa")->setText("1");
        child<TNumEdit>(form.get(), "edtAlmoxarifado")->setText("1");
        child<RadioGroup>(form.get(), "RdG_Situacao")->setItemIndex(2);
        child<RadioGroup>(form.get(), "RdG_SituacaoEtiquetas")->setItemIndex(1);
        // Each model reset on either grid counts as one search. reload zeroes the count
        // afterwards, so searched() sees only searches made by the action under test.
        for (ui::DataGrid* grid : {&labels(), &documents()})
            QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    }

    ui::DataGrid& labels() { return *form->labelGrid(); }
    ui::DataGrid& documents() { return *form->TbS_DocumentosBloqueados->grid(); }
    // Shows the page and runs the workbench's own search on it.
    void reload()
    {
        // tab picks the page shown before the search: 0 for labels, 1 for documents, as
        // releasingRecordsFromTheDocumentsTab uses it.
        form->PgC_ControleQualidade->setCurrentIndex(tab);
        ui::guarded([&] { form->B_LocalizarClick(); });
        resets = 0;
    }
    bool searched() const { return resets > 0; }
    // Ticks the rows of these ids.
    void tick(ui::DataGrid& grid, const char* idField, const QList<qint64>& ids)
    {
        // Ids missing from the grid are ignored, rows already ticked stay ticked, and an empty
        // list ticks nothing.
        for (int r = 0; r < grid.model()->listRowCount(); ++r)
            if (ids.contains(grid.model()->value(r, QString::fromLatin1(idField)).toLongLong()))
                grid.model()->setTicked(r, true);
    }
    // The id of the current row.
    qint64 current(ui::DataGrid& grid, const char* idField)
    {
        return grid.currentValue(QString::fromLatin1(idField)).toLongLong();
    }
    // The labels' statuses in the order of their ids.
    QStringList statuses()
    {
        // QMap keeps keys sorted, so the result doesn't depend on the grid's row order. Four
        // labels added in turn give their statuses first to fourth.
        QMap<qint64, QString> byId;
        for (int r = 0; r < labels().model()->listRowCount(); ++r)
            byId.insert(labels().model()->value(r, "ID_LOTE_ENTRADA").toLongLong(),
                        labels().model()->value(r, "STATUS").toString());
        return byId.values();
    }
    // Reads the numbers stored under key k in ascending order. The tests find label ids under key
    // 1 and block record ids under key 9.
    QList<qint64> key(int k)
    {
        QList<qint64> out;
        engine::Query q(f->db());
        q.setSql("SELECT NUMERO FROM QUARN.CLAUSULA_IN WHERE CHAVE = :K ORDER BY NUMERO");
        q.setParam("K", k);
        for (q.open(); !q.eof(); q.next())
            out << q.value(0).toLongLong();
        return out;
    }
    // Answers the block dialog: checks its mode, fills it and confirms (or leaves with Sair).
    void answerDialog(const QString& sector, const QString& reason, const QString& document, const QString& memo,
                      bool confirm = true)
    {
        // The callback must be set before the action that opens the dialog. seen takes, in order:
        // the operation letter, the document operation type, the company, the document number
        // shown and whether that field is editable.
        whenModalShown([=, this](QWidget* modal) {
            auto* d = qobject_cast<TF_BloqueioProducaoDetalhe*>(modal);
            // ASSERT_NE only leaves this lambda, so a wrong modal fails the test without stopping
            // the action.
            ASSERT_NE(d, nullptr);
            seen = {d->tipoOperacao(), QString::number(d->V_TipoOperacaoDocumento()),
                    QString::number(d->V_CodigoEmpresa()), d->Edt_NumeroDocumento->text(),
                    d->Edt_NumeroDocumento->isEnabled() ? "enabled" : "disabled"};
            d->edtSetorResponsavel->setText(sector);
            d->edtMotivoBloqueio->setText(reason);
            // A disabled document field keeps what the dialog put in it, so the document argument
            // only matters when blocking.
            if (d->Edt_NumeroDocumento->isEnabled())
                d->Edt_NumeroDocumento->setText(document);
            d->Memo_Observacao->setPlainText(memo);
            (confirm ? d->B_Bloquear : child<QToolButton>(d, "B_Sair"))->click();
        });
    }
    void run(void (TF_BloqueioProducao::*action)())
    {
        // A member pointer lets one helper call either the block or the unblock handler inside
        // ui::guarded.
        ui::guarded([&] { (form.get()->*action)(); });
    }

    std::unique_ptr<BlockFixture> f;
    std::unique_ptr<TF_BloqueioProducao> form;
    // Page index shown by reload.
    int tab = 0;
    // Model resets since the last reload.
    int resets = 0;
    // Dialog state captured by answerDialog; it keeps the previous dialog's values if no dialog
    // opens.
    QStringList seen;
};

TEST_P(BlockActionsTest, blockingThreeProducedLabelsShowsThemBlocked)
{
    // The fourth, unticked label shows that an untouched label keeps status Produzida.
    const qint64 a = f->addLabel(), b = f->addLabel(), c = f->addLabel();
    f->addLabel();
    reload();
    tick(labels(), "ID_LOTE_ENTRADA", {a, b, c});
    MessageLog log;
    answerDialog("10", "20", "LAUDO 12", "Câmara 3 acima da temperatura");
    run(&TF_BloqueioProducao::B_BloquearClick);

    EXPECT_EQ(log.texts, QStringList{"Confirma o Bloqueio dos Produtos selecionados?"});
    // Letter B, document operation type 0 and an editable document field mark a block made from
    // the labels tab.
    EXPECT_EQ(seen, (QStringList{"B", "0", "1", "", "enabled"}));
    EXPECT_TRUE(searched());
    EXPECT_EQ(statuses(), (QStringList{"Bloqueada", "Bloqueada", "Bloqueada", "Produzida"}));
    // One open block record covers all three labels, with one history row per label.
    EXPECT_EQ(f->count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NULL"), 1);
    EXPECT_EQ(f->count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 1"), 3);
    EXPECT_EQ(labels().model()->checkedRows().size(), 0) << "the search cleared the ticks";
}

TEST_P(BlockActionsTest, aTickedShippedLabelIsRefusedAndLeftCurrent)
{
    const qint64 produced = f->addLabel(), shipped = f->addLabel(true), later = f->addLabel();
    reload();
    // The current row starts on the third label, so the test can see the refusal move it to the
    // shipped one.
    labels().setCurrentListRow(2);
    tick(labels(), "ID_LOTE_ENTRADA", {produced, shipped, later});
    MessageLog log;
    run(&TF_BloqueioProducao::B_BloquearClick);
    EXPECT_EQ(log.texts, QStringList{"ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | "
                                     "Devolvida | Recepcionada) para realizar esta operação. Por favor verifique."});
    EXPECT_EQ(current(labels(), "ID_LOTE_ENTRADA"), shipped) << "on the shipped label";
    // Only the label before the shipped one reached key 1; "later" was never written.
    EXPECT_EQ(key(1), QList<qint64>{produced}) << "the ids added before it";
    EXPECT_FALSE(searched());
    // No history rows: the refusal comes before any block is written.
    EXPECT_EQ(f->count("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"), 0);
}

TEST_P(BlockActionsTest, badSelectionsAreRefusedWithTheirTexts)
{
    const qint64 free = f->addLabel(), withDocument = f->addLabel(), withoutDocument = f->addLabel();
    // Each fillKey plus BlockWrite::run blocks the labels listed under key 1 as one record: one
    // record with a document, one without. "free" stays unblocked.
    f->fillKey(1, {withDocument});
    BlockWriteRequest r;
    r.idSetorIndustria = BlockFixture::sectorId;
    r.idMotivoBloqueio = BlockFixture::blockReasonId;
    r.codigoEmpresa = BlockFixture::company;
    r.numeroDocumento = "LAUDO";
    BlockWrite::run(f->db(), r);
    f->fillKey(1, {withoutDocument});
    r.numeroDocumento.clear(); // blocked before document numbers were asked for
    BlockWrite::run(f->db(), r);
    using Action = void (TF_BloqueioProducao::*)();
    struct Case
    {
        const char* what;
        Action action;
        QList<qint64> ticked;
        QString message;
    };
    const Case cases[] = {
        {"nothing ticked, block", &TF_BloqueioProducao::B_BloquearClick, {}, noTick},
        {"nothing ticked, unblock", &TF_BloqueioProducao::B_DesbloquearClick, {}, noTick},
        {"mixed, block",
         &TF_BloqueioProducao::B_BloquearClick,
         {free, withoutDocument},
         "Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao mesmo tempo! Por favor, refaça a "
         "seleção!"},
        {"mixed, unblock",
         &TF_BloqueioProducao::B_DesbloquearClick,
         {free, withDocument},
         "Não é permitido selecionar etiquetas Bloqueadas e Desbloqueadas ao mesmo tempo! Por favor, refaça a "
         "seleção!"},
        {"blocked, block",
         &TF_BloqueioProducao::B_BloquearClick,
         {withoutDocument},
         "Para utilizar o botão \"Bloquear\" é necessário selecionar registros desbloqueados! Por favor, refaça a "
         "seleção!"},
        {"unblocked, unblock",
         &TF_BloqueioProducao::B_DesbloquearClick,
         {free},
         "Para utilizar o botão \"Desbloquear\" é necessário selecionar registros bloqueados! Por favor, refaça a "
         "seleção!"},
        {"with document, unblock",
         &TF_BloqueioProducao::B_DesbloquearClick,
         {withoutDocument, withDocument},
         "Para desbloquear etiquetas que possuem Número de Documento, utilize a aba Documentos Bloqueados! Por favor, "
         "refaça a seleção!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh search, and the snapshot comparison shows that a refusal
        // writes nothing.
        reload();
        tick(labels(), "ID_LOTE_ENTRADA", c.ticked);
        const QStringList before = f->snapshot();
        MessageLog log;
        run(c.action);
        EXPECT_EQ(log.texts, QStringList{c.message});
        EXPECT_EQ(log.kinds, QList<ui::MessageKind>{ui::MessageKind::Warning});
        EXPECT_EQ(f->snapshot(), before);
        EXPECT_FALSE(searched());
    }

    // Blocked labels without a document are unblocked from the labels tab; the record stays open.
    reload();
    tick(labels(), "ID_LOTE_ENTRADA", {withoutDocument});
    MessageLog log;
    answerDialog("10", "30", "", "Reinspeção aprovada pelo SIF");
    run(&TF_BloqueioProducao::B_DesbloquearClick);
    EXPECT_EQ(log.texts, QStringList{"Confirma o Desbloqueio do(s) Produto(s) selecionado(s)?"});
    // Letter D with a disabled document field: a release from the labels tab asks for no document.
    EXPECT_EQ(seen, (QStringList{"D", "0", "1", "", "disabled"}));
    EXPECT_TRUE(searched());
    EXPECT_EQ(f->flag(withoutDocument), 0);
    // Still the two open records left by the setup writes.
    EXPECT_EQ(f->count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NULL"), 2);
}

TEST_P(BlockActionsTest, releasingRecordsFromTheDocumentsTab)
{
    QList<qint64> records;
    for (const char* document : {"LAUDO 1", "LAUDO 2"}) {
        f->fillKey(1, {f->addLabel(), f->addLabel()});
        BlockWriteRequest r;
        r.idSetorIndustria = BlockFixture::sectorId;
        r.idMotivoBloqueio = BlockFixture::blockReasonId;
        r.codigoEmpresa = BlockFixture::company;
        r.numeroDocumento = QString::fromLatin1(document);
        BlockWrite::run(f->db(), r);
        // MAX of the id right after each write is the id of that write's record.
        records << f->count("SELECT MAX(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA");
    }
    tab = 1;
    reload();

    // Answered No: the list is written, nothing else happens.
    tick(documents(), "ID_BLOQUEIO_LOTE_ENTRADA", records);
    {
        // Built with No, the log answers the confirmation No.
        MessageLog no(QMessageBox::No);
        run(&TF_BloqueioProducao::B_DesbloquearClick);
        EXPECT_EQ(no.texts, QStringList{"Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?"});
        // Key 9 holds both record ids in ascending order, and key 1 holds no label ids.
        EXPECT_EQ(key(9), records);
        EXPECT_EQ(key(1), QList<qint64>());
    }
    // Left with Sair: no search.
    {
        MessageLog log;
        // No search ran after the No case, so both records are still ticked when this dialog
        // opens.
        answerDialog("10", "30", "", "Parecer qualquer", false);
        run(&TF_BloqueioProducao::B_DesbloquearClick);
        EXPECT_EQ(seen, (QStringList{"D", "1", "1", "", "disabled"})) << "two ticked: no document shown";
        EXPECT_FALSE(searched());
    }
    // One ticked record: its document is shown; OK releases it and searches again.
    reload();
    // reload cleared the ticks, so only the second record is ticked here.
    documents().setCurrentListRow(1);
    tick(documents(), "ID_BLOQUEIO_LOTE_ENTRADA", {records[1]});
    MessageLog log;
    answerDialog("10", "30", "", "Análise microbiológica negativa");
    run(&TF_BloqueioProducao::B_DesbloquearClick);
    EXPECT_EQ(seen, (QStringList{"D", "1", "1", "LAUDO 2", "disabled"}));
    EXPECT_TRUE(searched());
    // Only the record of LAUDO 2 is closed; the two labels of LAUDO 1 stay blocked.
    EXPECT_EQ(f->count("SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NOT NULL"), 1);
    EXPECT_EQ(f->count("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 1"), 2);
    // invariantBreaks returns no entries after the release.
    EXPECT_EQ(f->invariantBreaks(), QStringList());

    // An empty documents list: nothing, no message.
    f->exec("DELETE FROM QUARN.CLAUSULA_IN");
    // With the table emptied and the list closed, the unblock action shows no message and leaves
    // key 9 empty.
    form->TbS_DocumentosBloqueados->closeList();
    MessageLog quiet;
    run(&TF_BloqueioProducao::B_DesbloquearClick);
    EXPECT_EQ(quiet.texts, QStringList());
    EXPECT_EQ(key(9), QList<qint64>());
}

TEST_P(BlockActionsTest, aFailedWriteDoesNotSearchAgain)
{
    const qint64 a = f->addLabel(), b = f->addLabel();
    // The history insert for b is made to fail. The snapshot check below then shows that the block
    // of a was undone as well.
    f->failHistoryInsertOf({b});
    reload();
    tick(labels(), "ID_LOTE_ENTRADA", {a, b});
    const QStringList before = f->snapshot();
    MessageLog log;
    answerDialog("10", "20", "LAUDO", "");
    run(&TF_BloqueioProducao::B_BloquearClick);
    // Two messages: the confirmation, then the failure text, whose first line ends in CRLF.
    ASSERT_EQ(log.texts.size(), 2);
    EXPECT_TRUE(log.texts[1].startsWith("Falha ao Bloquear os Produtos da Produção!\r\n"));
    EXPECT_FALSE(searched());
    EXPECT_EQ(labels().model()->checkedRows().size(), 2) << "the list and its ticks stay";
    EXPECT_EQ(f->snapshot(), before);
}

// Runs the fixture's tests once for each name in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, BlockActionsTest, testing::ValuesIn(kBackends));

} // namespace
