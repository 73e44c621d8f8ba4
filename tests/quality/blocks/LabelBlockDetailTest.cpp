#include "BlockFixture.h"
#include "UiTestHelpers.h"

#include <RadioGroup.h>
#include <TF_BloqueioProducao.h>
#include <BlockWrite.h>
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
    struct Shown
    {
        QStringList fields;
        QStringList toolbar;
        QStringList editable;
        bool saveEnabled = true;
        int result = -1;
    };

    // Opens the details of the current label row through the workbench action and reads the dialog.
    // Blocks one label (already listed under key 1) under a document, as the block dialog writes it.
    static void blockUnder(BlockFixture& f, const QString& documento, const QString& observacao = {})
    {
        BlockWriteRequest r;
        r.codigoEmpresa = 1;
        r.idSetorIndustria = BlockFixture::sectorId;
        r.idMotivoBloqueio = BlockFixture::blockReasonId;
        r.numeroDocumento = documento;
        if (!observacao.isEmpty())
            r.observacaoParecer = observacao;
        BlockWrite::run(f.db(), r);
    }

    Shown openDetails(BlockFixture& f, qint64 label)
    {
        // The real workbench lists the plant's labels and the label's row is made current.
        TF_BloqueioProducao form;
        form.show();
        child<TNumEdit>(&form, "edtEmpresa")->setText("1");
        child<TNumEdit>(&form, "edtAlmoxarifado")->setText("1");
        child<RadioGroup>(&form, "RdG_Situacao")->setItemIndex(2);
        child<RadioGroup>(&form, "RdG_SituacaoEtiquetas")->setItemIndex(1);
        ui::guarded([&] { form.B_LocalizarClick(); });
        ui::DataGrid& labels = *form.labelGrid();
        for (int r = 0; r < labels.model()->listRowCount(); ++r)
            if (labels.model()->value(r, "ID_LOTE_ENTRADA").toLongLong() == label)
                labels.setCurrentListRow(r);
        int searches = 0;
        QObject::connect(labels.model(), &QAbstractItemModel::modelReset, [&] { ++searches; });

        Shown s;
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
            for (QWidget* w : d->findChildren<QWidget*>())
                if ((qobject_cast<QLineEdit*>(w) && w->isEnabled()) ||
                    (qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly()) ||
                    (w->objectName().startsWith("btn") && w->isEnabled()))
                    s.editable << w->objectName();
            s.saveEnabled = d->B_Grava->isEnabled();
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
    f.fillKey(1, {label});
    blockUnder(f, "LAUDO 44", "Lacre rompido na expedição");
    f.exec("UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET DATA_OPERACAO = '2026-03-05 14:07:09'");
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
    f.fillKey(1, {label});
    blockUnder(f, "LAUDO 45");
    f.exec("UPDATE QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA SET ID_SETOR_INDUSTRIA = NULL");

    const Shown s = openDetails(f, label);
    EXPECT_EQ(s.fields, QStringList(8, QString()));
}

INSTANTIATE_TEST_SUITE_P(Backends, LabelBlockDetailTest, testing::ValuesIn(kBackends));

} // namespace
