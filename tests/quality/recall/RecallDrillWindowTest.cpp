// The recall drill from the "Rastreabilidade" window, driven as a person drives it: the origin typed,
// "Simular Recolhimento" clicked, its report read on screen and printed, the past drills listed.
#include "DrillFixture.h"

#include <DataGrid.h>
#include <GridModel.h>
#include <MaskedDateEdit.h>
#include <Messages.h>
#include <PrinterChoice.h>
#include <ScratchDatabase.h>
#include <TF_Rastreabilidade.h>
#include <TF_SimulacaoRecolhimento.h>
#include <TF_SimulacoesRecolhimento.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

QString cell(const QTableWidget* t, int row, int column)
{
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QString();
}

QStringList firstColumn(const QTableWidget* t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << cell(t, r, 0);
    return out;
}

// Acts on the dialog of type T once it shows modal: the recall window itself is a modal window,
// active while the drill runs as long work.
template <typename T> void whenShown(std::function<void(T*)> action)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if ((dialog && dialog->isVisible()) || clock->elapsed() > 60000) {
            timer->stop();
            timer->deleteLater();
            if (dialog)
                action(dialog);
        }
    });
    timer->start();
}

class RecallDrillWindowTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant = std::make_unique<DrillPlant>(GetParam());
        if (!plant->available())
            GTEST_SKIP();
        ui::setMessageHook([this](ui::MessageKind, const QString& text) {
            messages << text;
            return QMessageBox::Yes;
        });
        form = std::make_unique<TF_Rastreabilidade>(1, QStringLiteral("1 - Frigorífico Teste"));
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        ui::setMessageHook({});
        PrinterChoice::setChooser({});
    }

    // The origin's kind clicked and its fields typed (the radio's index, then each field's keys).
    void typeOrigin(int kind, const QStringList& keys)
    {
        QTest::mouseClick(form->RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem%1").arg(kind)),
                          Qt::LeftButton);
        const QList<QLineEdit*> fields =
            kind == 0 ? QList<QLineEdit*>{form->Edt_DataAbate, form->Edt_Sequencia}
                      : QList<QLineEdit*>{kind == 1 ? form->Edt_Recepcao : form->Edt_OrdemProducao};
        for (int i = 0; i < fields.size(); ++i) {
            fields[i]->setFocus();
            QTest::keyClick(fields[i], Qt::Key_Home);
            QTest::keyClick(fields[i], Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(fields[i], Qt::Key_Delete);
            QTest::keyClick(fields[i], Qt::Key_Home);
            QTest::keyClicks(fields[i], keys.value(i));
        }
    }

    QVariant scalar(const QString& sql) { return plant->plant.scalar(sql); }

    std::unique_ptr<DrillPlant> plant;
    std::unique_ptr<TF_Rastreabilidade> form;
    QStringList messages;
};

// The button sits right after "Localizar"; a click drills the typed lot, lists its boxes as
// "Localizar" would, shows the report and prints it; the drill is recorded, nothing is blocked.
TEST_P(RecallDrillWindowTest, simulatingALotShowsItsReportAndListsItsBoxes)
{
    auto* bar = form->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    QList<QWidget*> buttons;
    for (QAction* a : bar->actions())
        buttons << bar->widgetForAction(a);
    const qsizetype localizar = buttons.indexOf(form->B_Localizar);
    ASSERT_GE(localizar, 0);
    EXPECT_EQ(buttons.value(localizar + 1), form->B_SimularRecolhimento) << "right after \"Localizar\"";
    EXPECT_EQ(form->B_SimularRecolhimento->text(), QStringLiteral("&Simular Recolhimento"));
    EXPECT_EQ(form->B_SimularRecolhimento->toolTip(), QStringLiteral("Simular o recolhimento da origem, sem bloquear"));
    EXPECT_EQ(form->B_SimulacoesAnteriores->parentWidget()->objectName(), QStringLiteral("GB_Resumo"));
    EXPECT_GT(form->B_SimulacoesAnteriores->y(), form->Lbl_EmEstoque->y());

    const QString blocksBefore =
        scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA) || '/' ||"
                              " (SELECT SUM(COALESCE(BLOQUEADO, 0)) FROM QUARN_PCP.LOTE_ENTRADA) FROM DUAL"))
            .toString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("drill.pdf"));
    PrinterChoice::setChooser([&](QWidget*) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    QString title, objectName, unexplained, origin;
    QStringList tabs, steps, stock, shipped, situations;
    whenShown<TF_SimulacaoRecolhimento>([&](TF_SimulacaoRecolhimento* d) {
        title = d->windowTitle();
        objectName = d->objectName();
        unexplained = d->lblNaoExplicado->text();
        origin = d->lblOrigem->text();
        for (int i = 0; i < d->PC_Secoes->count(); ++i)
            tabs << d->PC_Secoes->tabText(i);
        for (int r = 0; r < d->Grid_Balanco->rowCount(); ++r)
            steps << QStringLiteral("%1 %2 %3 %4")
                         .arg(cell(d->Grid_Balanco, r, 0), cell(d->Grid_Balanco, r, 1), cell(d->Grid_Balanco, r, 2),
                              cell(d->Grid_Balanco, r, 3));
        stock = firstColumn(d->Grid_Estoque);
        situations = firstColumn(d->Grid_Situacoes);
        for (int r = 0; r < d->Grid_Expedidas->rowCount(); ++r)
            shipped << cell(d->Grid_Expedidas, r, 0) + u' ' + cell(d->Grid_Expedidas, r, 3);
        QTest::mouseClick(d->B_Imprimir, Qt::LeftButton);
        QTest::mouseClick(d->B_Fechar, Qt::LeftButton);
    });
    typeOrigin(0, {QStringLiteral("02032026"), QStringLiteral("1")});
    QTest::mouseClick(form->B_SimularRecolhimento, Qt::LeftButton);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(objectName, QStringLiteral("F_SimulacaoRecolhimento"));
    EXPECT_EQ(title, QStringLiteral("Simulação de Recolhimento"));
    EXPECT_EQ(origin, QStringLiteral("Lote de Abate 02/03/2026-1"));
    EXPECT_EQ(unexplained, QStringLiteral("Diferença não explicada: 0,000 kg"));
    EXPECT_EQ(tabs, (QStringList{"Situações", "Retirar do Estoque", "Expedidas", "Balanço de Massa",
                                 "Diferença não explicada"}));
    EXPECT_EQ(steps, (QStringList{"Quarteio do Lote de Abate 02/03/2026-1 600,000 300,000 50,00 %",
                                  "Miúdos do dia 02/03/2026 600,000 25,000 4,17 %",
                                  "Desossa - Ordem de Produção 50 - Desossa do traseiro 100,000 75,000 75,00 %"}));
    // The blocked box's place is one of them: a recall pulls it too.
    EXPECT_EQ(stock, (QStringList{"Expedição", "Expedição", "Túnel"}));
    EXPECT_EQ(situations.size(), 6);
    EXPECT_EQ(shipped, (QStringList{"1 - Açougue Bom Corte (67) 3333-0101", "2 - Mercado Dois (67) 3422-0202"}));

    // The boxes listed as "Localizar" lists them, with their totals.
    EXPECT_EQ(form->Grid_Rastreabilidade->model()->listRowCount(), 7);
    EXPECT_EQ(form->totals().all.etiquetas, 7);
    EXPECT_DOUBLE_EQ(form->totals().all.peso, 400);
    EXPECT_TRUE(form->B_BloquearTodos->isEnabled());

    // Printed through the user's printer choice.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Simulação de Recolhimento"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Açougue Bom Corte"))) << printed.toStdString();
    EXPECT_TRUE(printed.trimmed().endsWith(QStringLiteral("Diferença não explicada: 0,000 kg")));

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) || '/' || MIN(ORIGEM) FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO"
                                    " WHERE CODIGO_EMPRESA = 1 AND TIPO_ORIGEM = 'L'"))
                  .toString(),
              QStringLiteral("1/Lote de Abate 02/03/2026-1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA) || '/' ||"
                                    " (SELECT SUM(COALESCE(BLOQUEADO, 0)) FROM QUARN_PCP.LOTE_ENTRADA) FROM DUAL"))
                  .toString(),
              blocksBefore);
}

// Filters that name no origin are told, and nothing is recorded.
TEST_P(RecallDrillWindowTest, anOriginThatCannotBeDrilledIsTold)
{
    struct Case
    {
        int kind;
        QStringList keys;
        const char* message;
    };
    const Case cases[] = {
        {1, {}, "Atenção! Informe a Recepção!"},
        {2,
         {QStringLiteral("999")},
         "Origem não encontrada: Ordem de Produção 999. Não é possível simular o recolhimento."},
        {0,
         {QStringLiteral("01012020"), QStringLiteral("1")},
         "Origem não encontrada: Lote de Abate 01/01/2020-1. Não é possível simular o recolhimento."},
    };
    for (const Case& c : cases) {
        messages.clear();
        typeOrigin(c.kind, c.keys);
        QTest::mouseClick(form->B_SimularRecolhimento, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO")).toInt(), 0);
}

// "Simulações Anteriores" lists the company's own drills, newest first, with their figures.
TEST_P(RecallDrillWindowTest, pastDrillsListTheCompanysOwnNewestFirst)
{
    const QDateTime day(QDate(2026, 3, 10), QTime(8, 0));
    recalldrill::run(plant->db(), DrillPlant::reception(), day);
    recalldrill::run(plant->db(), DrillPlant::order(330), day.addSecs(3600));
    plant->box(42.5, 300);
    recalldrill::run(plant->db(), DrillPlant::order(300), day.addSecs(-3600));
    recallsql::Request other = DrillPlant::reception();
    other.codigoEmpresa = 2;
    recalldrill::run(plant->db(), other, day.addSecs(7200));

    QStringList rows;
    QString objectName, title;
    whenShown<TF_SimulacoesRecolhimento>([&](TF_SimulacoesRecolhimento* d) {
        objectName = d->objectName();
        title = d->windowTitle();
        const ui::GridModel& m = *d->Grid_Simulacoes->model();
        for (int r = 0; r < m.listRowCount(); ++r) {
            QStringList f;
            for (const char* field : {"ORIGEM", "DATA_INICIO", "ETIQUETAS", "PESO", "PESO_NAO_EXPLICADO"})
                f << m.displayText(r, m.columnOf(QString::fromLatin1(field)));
            rows << f.join(QStringLiteral(" | "));
        }
        QTest::mouseClick(d->B_Fechar, Qt::LeftButton);
    });
    QTest::mouseClick(form->B_SimulacoesAnteriores, Qt::LeftButton);
    EXPECT_EQ(objectName, QStringLiteral("F_SimulacoesRecolhimento"));
    EXPECT_EQ(title, QStringLiteral("Simulações de Recolhimento"));
    EXPECT_EQ(rows, (QStringList{"Ordem de Produção 330 | 10/03/2026 09:00:00 | 2 | 75,000 | 0,000",
                                 "Recepção 600 | 10/03/2026 08:00:00 | 2 | 150,000 | 0,000",
                                 "Ordem de Produção 300 | 10/03/2026 07:00:00 | 3 | 192,500 | 42,500"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, RecallDrillWindowTest, testing::ValuesIn(kBackends));

} // namespace
