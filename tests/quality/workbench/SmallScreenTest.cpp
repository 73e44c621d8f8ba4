#include "GeneratedPlantFixture.h"

#include <Messages.h>
#include <OriginHold.h>
#include <Query.h>
#include <RecallDrill.h>
#include <ScratchDatabase.h>
#include <TF_BloqueioProducao.h>
#include <TF_BloqueioProducaoDetalhe.h>
#include <TF_BloqueioProducaoDetalheDevolucao.h>
#include <TF_BloqueioProducaoDetalheDocumento.h>
#include <TF_BloqueioProducaoDetalheEtiqueta.h>
#include <TF_ConsultaEtiqueta.h>
#include <TF_Painel.h>
#include <TF_PermissaoDesbloqueio.h>
#include <TF_Rastreabilidade.h>
#include <TF_SimulacaoRecolhimento.h>
#include <TF_SimulacoesRecolhimento.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// The text a control shows on its face, or nothing when it shows none.
QString faceText(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) ? QString() : l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        QString t = b->text();
        return t.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->displayText();
    return {};
}

bool isTextControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w);
}

// Grids, tab bars and charts draw their own insides; their child widgets are theirs to place.
bool insideSelfDrawn(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// Why a control's text does not fit it, or nothing.
QString cutText(const QWidget* w)
{
    const QString text = faceText(w);
    if (text.isEmpty())
        return {};
    const int need = w->fontMetrics().horizontalAdvance(text);
    int room = w->width();
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap())
            return {};
        room = l->contentsRect().width() - 2 * l->margin();
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        if (w->width() < w->sizeHint().width())
            return QStringLiteral("%1 wide, needs %2").arg(w->width()).arg(w->sizeHint().width());
        return {};
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const auto* tool = qobject_cast<const QToolButton*>(w);
        const bool iconShown = !b->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly);
        room -= 4 + (iconShown ? b->iconSize().width() + 4 : 0);
    } else {
        room -= 8; // a line edit's frame and margins
    }
    return need > room ? QStringLiteral("\"%1\" needs %2 of %3").arg(text).arg(need).arg(room) : QString();
}

// The part of a control the window really shows: its rectangle clipped by every parent's.
QRect shownRect(const QWidget* w, const QWidget* window)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r;
}

bool related(const QWidget* a, const QWidget* b)
{
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

// Every cut caption and every pair of text controls drawn over each other.
QStringList layoutFaults(QWidget* window)
{
    QList<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && isTextControl(w) && !insideSelfDrawn(w, window))
            shown << w;
    QStringList faults;
    auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), faceText(w))
                                         : w->objectName();
    };
    for (QWidget* w : shown)
        if (const QString cut = cutText(w); !cut.isEmpty())
            faults << QStringLiteral("cut: %1 %2").arg(name(w), cut);
    for (int i = 0; i < shown.size(); ++i) {
        const QRect a = shownRect(shown[i], window);
        for (int j = i + 1; j < shown.size() && !a.isEmpty(); ++j)
            if (!related(shown[i], shown[j]) && a.intersects(shownRect(shown[j], window)))
                faults << QStringLiteral("over: %1 and %2").arg(name(shown[i]), name(shown[j]));
    }
    return faults;
}

void place(QWidget* window, const QSize& size)
{
    window->setWindowState(Qt::WindowNoState);
    window->resize(size);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct Scroll
{
    bool across = false, down = false;
};

Scroll scrollBars(QWidget* window)
{
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
    if (!scroll)
        return {true, true}; // no room to scroll: what does not fit is squeezed
    return {scroll->horizontalScrollBar()->isVisible(), scroll->verticalScrollBar()->isVisible()};
}

struct Opened
{
    std::shared_ptr<QWidget> window;
    std::function<void()> afterShow; // what the user does next, once the window shows
};

class SmallScreenTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant_ = std::make_unique<GeneratedPlant>(GetParam());
        if (!plant_->available())
            GTEST_SKIP();
        ui::setMessageHook([](ui::MessageKind, const QString&) { return QMessageBox::Yes; });
    }
    void TearDown() override { ui::setMessageHook({}); }

    QVariant scalar(const char* sql) { return plant_->scalar(QString::fromUtf8(sql)); }

    static void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    std::unique_ptr<GeneratedPlant> plant_;
};

// Each window of the module at the smallest common screens of panel PCs and laptops and at the
// usual one: every caption whole, no text over text and nothing to scroll. On a screen smaller
// than what the window needs its controls keep their size and the window scrolls instead.
TEST_P(SmallScreenTest, everyWindowFitsAndScrollsBelowItsMinimum)
{
    const QString company = QStringLiteral("1");
    const QString warehouse =
        scalar("SELECT MIN(CODIGO_ALMOXARIFADO) FROM QUARN_MAT.ALMOXARIFADO WHERE CODIGO_EMPRESA = 1").toString();
    const qint64 record =
        scalar("SELECT MIN(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA WHERE CODIGO_EMPRESA = 1")
            .toLongLong();
    ASSERT_FALSE(warehouse.isEmpty());
    plant_->scalar(QStringLiteral("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL")); // the session's company
    // A label of the session's company: another company's number carries its plant code, which the
    // session company's code layout does not read.
    const QString label = scalar("SELECT MIN(LE.NUMERO_CAIXA) FROM QUARN_PCP.LOTE_ENTRADA LE"
                                 " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                                 " WHERE A.CODIGO_EMPRESA = 1")
                              .toString();
    for (const char* sql :
         {"DELETE FROM QUARN_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1",
          "INSERT INTO QUARN_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVA_BLOQUEIO_DEVOLUCAO) VALUES (1, 1)"}) {
        engine::Query returnsOn(plant_->db()); // the "Devoluções" page shows
        returnsOn.setSql(QString::fromLatin1(sql));
        returnsOn.execute();
    }

    // Origins held: a lot by the record the details show, a production order of the company's boxes by
    // its first open record (the documents list, the picture), and the recall searching that order.
    const qint64 lot =
        scalar("SELECT MIN(LA.ID_LOTE_ABATE) FROM QUARN_PEC.LOTE_ABATE LA"
               " JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
               " WHERE OC.CODIGO_EMPRESA = 1")
            .toLongLong();
    const qint64 order = scalar("SELECT MIN(LE.ID_TABELA_PCP) FROM QUARN_PCP.LOTE_ENTRADA LE"
                                " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                                " WHERE A.CODIGO_EMPRESA = 1")
                             .toLongLong();
    const qint64 openRecord =
        scalar("SELECT MIN(ID_BLOQUEIO_LOTE_ENTRADA) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
               " WHERE CODIGO_EMPRESA = 1 AND DATA_DESBLOQUEIO IS NULL AND ID_BOLETIM_OCORRENCIA_DEV IS NULL")
            .toLongLong();
    ASSERT_GT(lot, 0);
    ASSERT_GT(order, 0);
    ASSERT_GT(openRecord, 0);
    for (const auto& [holder, origin] :
         {std::pair{record, originhold::Origin{originhold::Kind::SlaughterLot, lot}},
          std::pair{openRecord, originhold::Origin{originhold::Kind::ProductionOrder, order}}}) {
        engine::Query hold(plant_->db());
        hold.setSql(originhold::insertStatement());
        hold.setParam(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), holder);
        hold.setParam(QStringLiteral("CODIGO_EMPRESA"), 1);
        originhold::bindOrigin(hold, origin);
        hold.execute();
    }

    // The workbench searched as a user searches: company, warehouse, "Localizar", then the page.
    auto workbench = [&](int page) {
        auto w = std::make_shared<TF_BloqueioProducao>();
        return Opened{w, [w, page, company, warehouse] {
                          typeInto(w->edtEmpresa, company);
                          typeInto(w->findChild<QLineEdit*>(QStringLiteral("edtAlmoxarifado")), warehouse);
                          QTest::mouseClick(w->B_Localizar, Qt::LeftButton);
                          QTabBar* tabs = w->PgC_ControleQualidade->tabBar();
                          if (page > 0)
                              QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
                          EXPECT_EQ(w->PgC_ControleQualidade->currentIndex(), page);
                      }};
    };
    auto detail = [record](auto* d) {
        auto w = std::shared_ptr<std::remove_pointer_t<decltype(d)>>(d);
        w->openRecord(record);
        return Opened{w, {}};
    };
    struct Case
    {
        const char* window;
        std::function<Opened()> open;
    };
    const Case cases[] = {
        {"workbench, Etiquetas", [&] { return workbench(0); }},
        {"workbench, Documentos Bloqueados", [&] { return workbench(1); }},
        {"workbench, Devoluções", [&] { return workbench(2); }},
        {"block dialog",
         [] {
             BlockRequest request;
             request.codigoEmpresa = 1;
             return Opened{std::make_shared<TF_BloqueioProducaoDetalhe>(request), {}};
         }},
        {"label detail",
         [] {
             return Opened{std::make_shared<TF_BloqueioProducaoDetalheEtiqueta>(), {}};
         }},
        {"document detail", [&] { return detail(new TF_BloqueioProducaoDetalheDocumento); }},
        {"return detail", [&] { return detail(new TF_BloqueioProducaoDetalheDevolucao); }},
        {"label inquiry",
         [label] {
             auto w = std::make_shared<TF_ConsultaEtiqueta>();
             w->modoConsulta = true;
             w->edtCodBar->setText(label); // as the workbench hands the label over
             return Opened{w, {}};
         }},
        {"recall",
         [order] {
             auto w = std::make_shared<TF_Rastreabilidade>(1, QStringLiteral("1 - Empresa"));
             return Opened{w, [w, order] {
                               QTest::mouseClick(w->findChild<QRadioButton*>(QStringLiteral("RG_Origem2")),
                                                 Qt::LeftButton);
                               typeInto(w->Edt_OrdemProducao, QString::number(order));
                               QTest::mouseClick(w->B_Localizar, Qt::LeftButton);
                               QTest::mouseClick(w->chkBloquearOrigem, Qt::LeftButton);
                               EXPECT_TRUE(w->chkBloquearOrigem->isChecked());
                           }};
         }},
        {"recall drill report",
         [&, order] {
             recallsql::Request request;
             request.source = recallsql::Source::ProductionOrder;
             request.codigoEmpresa = 1;
             request.tabelaPcp = order;
             const recalldrill::Report report = recalldrill::run(plant_->db(), request, QDateTime::currentDateTime());
             return Opened{std::make_shared<TF_SimulacaoRecolhimento>(report), {}};
         }},
        {"past recall drills",
         [] {
             auto w = std::make_shared<TF_SimulacoesRecolhimento>(1);
             return Opened{w, [w] { w->load(); }};
         }},
        {"picture",
         [] {
             auto w = std::make_shared<TF_Painel>(1, QStringLiteral("1 - Empresa"), 1);
             return Opened{
                 w,
                 [w] { QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("B_Localizar")), Qt::LeftButton); }};
         }},
        {"release rights",
         [] {
             return Opened{std::make_shared<TF_PermissaoDesbloqueio>(), {}};
         }},
    };
    const QString pictures = qEnvironmentVariable("QC_WINDOW_PICTURES"); // a folder to look at them in
    QWidget* w = nullptr;
    QStringList interruptions; // messages and alerts over the window: it did not show its data
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && modal != w && modal->isVisible()) {
            QStringList said;
            for (const QLabel* l : modal->findChildren<QLabel*>())
                said << l->text();
            interruptions << QStringLiteral("%1: %2").arg(modal->metaObject()->className(), said.join(u' '));
            modal->reject();
        }
    });
    watch.start(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const Opened opened = c.open();
        w = opened.window.get();
        w->show();
        QApplication::processEvents();
        if (opened.afterShow)
            opened.afterShow();
        EXPECT_EQ(interruptions.join(u'|').toStdString(), "");
        interruptions.clear();
        for (const QSize screen : {QSize(1280, 720), QSize(1366, 768)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
            place(w, screen);
            EXPECT_EQ(w->size(), screen) << "the window is held larger than the screen";
            EXPECT_EQ(layoutFaults(w).join(u'\n').toStdString(), "");
            const Scroll s = scrollBars(w);
            EXPECT_FALSE(s.across || s.down) << "the window scrolls on this screen";
            if (!pictures.isEmpty())
                w->grab().save(QDir(pictures).filePath(QStringLiteral("%1 %2x%3.png")
                                                           .arg(QString::fromUtf8(c.window))
                                                           .arg(screen.width())
                                                           .arg(screen.height())));
        }
        // Two thirds of what the controls need, both ways.
        auto* content = w->findChild<QWidget*>(QStringLiteral("ClientArea"));
        ASSERT_NE(content, nullptr);
        const QSize need = content->minimumSizeHint();
        place(w, QSize(need.width() * 2 / 3, (w->height() - content->height() + need.height()) * 2 / 3));
        EXPECT_GE(content->width(), need.width());
        EXPECT_GE(content->height(), need.height());
        const Scroll s = scrollBars(w);
        EXPECT_TRUE(s.across && s.down) << "the window squeezes instead of scrolling";
        EXPECT_EQ(layoutFaults(w).join(u'\n').toStdString(), "");
        w->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SmallScreenTest, testing::ValuesIn(kBackends));

} // namespace
