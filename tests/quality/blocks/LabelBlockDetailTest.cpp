/*
 * Drives the label-block workbench to open the details dialog for one label's current block, then
 * checks what the dialog shows and what it lets the user change. blockAt writes the label flag,
 * the block record and its history row directly, so each case sets the sector, document, note and
 * timestamp itself. openDetails searches the workbench, makes the label's row current, and
 * registers a modal hook that reads the dialog before the details action opens it. The dialog is
 * left with Esc, and that must not trigger a new search of the workbench list.
 */
#include "BlockFixture.h"
#include "UiTestHelpers.h"

#include <RadioGroup.h>
#include <TF_BloqueioProducao.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <TF_BloqueioProducaoDetalheEtiqueta.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

class LabelBlockDetailTest : public testing::TestWithParam<const char*>
{
protected:
    // What one opening of the dialog captured. fields holds the eight displayed values; toolbar
    // holds tool button names, with disabled ones marked; editable holds the widgets a user could
    // type into or press.
    struct Shown
    {
        QStringList fields;
        QStringList toolbar;
        QStringList editable;
        bool saveEnabled = true;
        int result = -1;
    };

    // Blocks one label under a new record at a given moment, the rows as the block dialog writes them but
    // with the values a case needs (the history is written once, never corrected afterwards).
    static void blockAt(BlockFixture& f, qint64 label, const QString& documento, const QString& observacao,
                        const QVariant& sector, const QString& at)
    {
        f.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1 WHERE ID_LOTE_ENTRADA = :L", {{"L", label}});
        // The record and history rows both take id 1, and the history row points at record 1, so
        // this helper is meant to be called once per fixture.
        f.exec("INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA,"
               " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, OBSERVACAO, USUARIO_BLOQUEIO, DATA_BLOQUEIO)"
               " VALUES (1, 1, :S, :M, :DOC, :OBS, USER, :AT)",
               {{"S", BlockFixture::sectorId},
                {"M", BlockFixture::blockReasonId},
                {"DOC", documento},
                {"OBS", observacao.isEmpty() ? QVariant() : QVariant(observacao)},
                {"AT", at}});
        // The history row takes the given sector, not the fixture's, so a null QVariant leaves
        // only this row without a sector while the record row still has one.
        f.exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
               " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
               " NUMERO_DOCUMENTO, OBSERVACAO_PARECER) VALUES (1, :L, :S, :M, 1, :AT, USER, 1, :DOC, :OBS)",
               {{"L", label},
                {"S", sector},
                {"M", BlockFixture::blockReasonId},
                {"DOC", documento},
                {"OBS", observacao.isEmpty() ? QVariant() : QVariant(observacao)},
                {"AT", at}});
    }

    // Opens the details of the current label row through the workbench action and reads the dialog.

    Shown openDetails(BlockFixture& f, qint64 label)
    {
        // The real workbench lists the plant's labels and the label's row is made current.
        TF_BloqueioProducao form;
        // The form is shown so its widgets are laid out and can be grabbed as images inside the
        // dialog.
        form.show();
        child<TNumEdit>(&form, "edtEmpresa")->setText("1");
        child<TNumEdit>(&form, "edtAlmoxarifado")->setText("1");
        child<RadioGroup>(&form, "RdG_Situacao")->setItemIndex(2);
        child<RadioGroup>(&form, "RdG_SituacaoEtiquetas")->setItemIndex(1);
        // The search must run before the grid is scanned, since only its result rows can be made
        // current.
        ui::guarded([&] { form.B_LocalizarClick(); });
        ui::DataGrid& labels = *form.labelGrid();
        // If the label is not among the listed rows, no row becomes current.
        for (int r = 0; r < labels.model()->listRowCount(); ++r)
            if (labels.model()->value(r, "ID_LOTE_ENTRADA").toLongLong() == label)
                labels.setCurrentListRow(r);
        // Connected after the search has loaded, so any later reset counts as a search the details
        // dialog caused.
        int searches = 0;
        QObject::connect(labels.model(), &QAbstractItemModel::modelReset, [&] { ++searches; });

        Shown s;
        // Registered before the click, because the modal dialog blocks until it is closed; the
        // callback runs while it is open.
        whenModalShown([&](QWidget* modal) {
            auto* d = qobject_cast<TF_BloqueioProducaoDetalheEtiqueta*>(modal);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), "Detalhes Bloqueio");
            // What a code edit shows: its face, or nothing when it paints the same as a null value.
            auto face = [](TDBNumEdit* e) {
                const QString text = e->faceText();
                const QImage shown = e->grab().toImage();
                e->setFieldValue(QVariant());
                return shown == e->grab().toImage() ? QString() : text;
            };
            // The order is sector code, sector name, reason code, reason name, document, note,
            // date and user, matching the expected lists in the tests.
            s.fields = {face(d->Edt_SetorResponsavel),
                        d->DBText2->text(),
                        face(d->Edt_MotivoBloqueio),
                        d->DBText3->text(),
                        d->Edt_NumeroDocumento->text(),
                        d->DBMemo1->toPlainText(),
                        d->DBText1->text(),
                        d->DBText5->text()};
            for (QAction* a : d->toolBar()->actions())
                if (auto* b = qobject_cast<QToolButton*>(d->toolBar()->widgetForAction(a)))
                    s.toolbar << b->objectName() + (b->isEnabled() ? "" : " (disabled)");
            // Counts as editable any enabled line edit, any plain text edit that is not read-only,
            // and any enabled widget whose name starts with "btn".
            for (QWidget* w : d->findChildren<QWidget*>())
                if ((qobject_cast<QLineEdit*>(w) && w->isEnabled()) ||
                    (qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly()) ||
                    (w->objectName().startsWith("btn") && w->isEnabled()))
                    s.editable << w->objectName();
            s.saveEnabled = d->B_Grava->isEnabled();
            // Esc on the memo closes the dialog, so the click below returns.
            pressKey(d->DBMemo1, Qt::Key_Escape);
        });
        ui::guarded([&] { form.Spb_DetalhesBloqueioClick(); });
        EXPECT_EQ(searches, 0) << "left with Esc: no new search";
        return s;
    }
};

TEST_P(LabelBlockDetailTest, showsTheCurrentBlockReadOnly)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 label = f.addLabel();
    // The ISO timestamp given here is expected back as day/month/year with the time.
    blockAt(f, label, "LAUDO 44", "Lacre rompido na expedição", BlockFixture::sectorId, "2026-03-05 14:07:09");
    // The session user is read back because both rows store USER, the database's current user.
    const QString user = f.scalar("SELECT USER FROM DUAL").toString();

    const Shown s = openDetails(f, label);
    EXPECT_EQ(s.fields, (QStringList{"10", "Garantia da Qualidade", "20", "Temperatura fora do padrão", "LAUDO 44",
                                     "Lacre rompido na expedição", "05/03/2026 14:07:09", user}));
    EXPECT_EQ(s.toolbar, (QStringList{"B_Novo (disabled)", "B_Grava (disabled)", "B_Sair"}));
    EXPECT_EQ(s.editable, QStringList());
    EXPECT_FALSE(s.saveEnabled);
}

// The sector and reason are inner joins: a history row without them shows no row at all.
TEST_P(LabelBlockDetailTest, aRowWithoutItsSectorShowsNothing)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    const qint64 label = f.addLabel();
    // Only the history row lacks a sector; the existing comment's inner joins then drop the whole
    // row.
    blockAt(f, label, "LAUDO 45", {}, QVariant(), "2026-03-05 14:07:09");

    const Shown s = openDetails(f, label);
    // All eight fields are blank, the two code edits included, since face returns empty when
    // nothing is painted.
    EXPECT_EQ(s.fields, QStringList(8, QString()));
}

INSTANTIATE_TEST_SUITE_P(Backends, LabelBlockDetailTest, testing::ValuesIn(kBackends));

} // namespace
