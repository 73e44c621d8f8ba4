// The blocked-stock picture: on a generated plant each of its figures equals the documents list's
// own totals under the same filter, and its trend counts each day's blocks and releases; through the
// workbench, a bar opens the documents list under it; days held and the trend's days end exactly
// at their edges; the picture saves as PNG and its figures export to both spreadsheet formats;
// every chart object lives exactly as long as the panel.
#include "GeneratedPlantFixture.h"
#include "LabelBuilderFixture.h"

#include <CodeField.h>
#include <DataGrid.h>
#include <DocumentsPage.h>
#include <GridFooter.h>
#include <GridSelection.h>
#include <HeldChart.h>
#include <MaskedDateEdit.h>
#include <Messages.h>
#include <ModuleError.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <ScratchDatabase.h>
#include <SqliteServerObjects.h>
#include <TF_BloqueioProducao.h>
#include <TF_Painel.h>
#include <TNumEdit.h>
#include <TrendChart.h>

#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QMutex>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

// Qt's hooks on every object made and destroyed, the ones object inspectors install.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

// The objects made while it stands and not yet destroyed, counted by class: what nothing frees stays
// counted.
class LiveObjects
{
public:
    // Only one instance may stand at a time, because the static hooks reach it through current_.
    LiveObjects()
    {
        // Hook slots, as Qt numbers them: the table's size at 1, add at 3, remove at 4.
        EXPECT_GE(qtHookData[1], quintptr(5));
        current_ = this;
        // The hooks already installed are kept and called from ours, then put back by the
        // destructor, so an inspector's hooks keep working.
        previousAdd_ = qtHookData[3];
        previousRemove_ = qtHookData[4];
        qtHookData[3] = reinterpret_cast<quintptr>(&added);
        qtHookData[4] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects()
    {
        qtHookData[3] = previousAdd_;
        qtHookData[4] = previousRemove_;
        current_ = nullptr;
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    template <typename T> int count() const
    {
        QMutexLocker lock(&mutex_);
        // qobject_cast also matches subclasses, so count<QAbstractSeries>() covers bar and line
        // series alike.
        return int(std::count_if(live_.begin(), live_.end(), [](QObject* o) { return qobject_cast<T*>(o); }));
    }

private:
    using Hook = void (*)(QObject*);
    // Qt calls this on every QObject construction, possibly from any thread, hence the mutex
    // around the set.
    static void added(QObject* o)
    {
        {
            QMutexLocker lock(&current_->mutex_);
            current_->live_.insert(o);
        }
        if (current_->previousAdd_)
            reinterpret_cast<Hook>(current_->previousAdd_)(o);
    }
    // An object destroyed without ever being added is not in the set, so erase does nothing for
    // it.
    static void removed(QObject* o)
    {
        {
            QMutexLocker lock(&current_->mutex_);
            current_->live_.erase(o);
        }
        if (current_->previousRemove_)
            reinterpret_cast<Hook>(current_->previousRemove_)(o);
    }

    // Shared with the static hooks, which receive no user data; set only while an instance stands.
    static inline LiveObjects* current_ = nullptr;
    quintptr previousAdd_ = 0;
    quintptr previousRemove_ = 0;
    mutable QMutex mutex_;
    std::unordered_set<QObject*> live_;
};

// Formats a whole number with the default locale's grouping, the form in which the list footer
// shows label counts.
QString count(qint64 n)
{
    return QLocale().toString(n);
}

// The documents list's own footer under a filter: records listed, label count and weight as shown.
struct ListTotals
{
    qint64 documentos = 0;
    QString etiquetas;
    QString peso;
    // Defaulted equality lets EXPECT_EQ compare all three fields; the operator<< below prints a
    // failing pair readably.
    bool operator==(const ListTotals&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ListTotals& t)
{
    return os << t.documentos << " records, " << t.etiquetas.toStdString() << " labels, " << t.peso.toStdString()
              << " kg";
}

// Puts a chart figure in the footer's text form, so a figure and a filtered list compare field by
// field as the user sees them.
ListTotals figures(const dashboard::Held& h)
{
    return {h.documentos, count(h.etiquetas), selection::weightText(h.peso)};
}

ListTotals listed(DocumentsPage& page)
{
    const ui::GridModel& m = *page.grid()->model();
    // A list that did not open yields empty totals, which differ from any figure with records.
    if (!m.isOpen())
        return {};
    return {m.listRowCount(), page.grid()->footer()->text(m.columnOf(QStringLiteral("QTDE_ETIQUETAS"))),
            page.grid()->footer()->text(m.columnOf(QStringLiteral("PESO_ETIQUETAS")))};
}

class DashboardPlantTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        plant_ = std::make_unique<GeneratedPlant>(GetParam());
        // A backend that cannot be reached skips the test.
        if (!plant_->available())
            GTEST_SKIP();
        // Every message box is recorded and answered Ok instead of blocking; the tests expect
        // none.
        ui::setMessageHook([this](ui::MessageKind, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    // Removes the hook so it does not outlive the fixture it captures.
    void TearDown() override { ui::setMessageHook({}); }

    QVariant scalar(const QString& sql) { return plant_->scalar(sql); }

    std::unique_ptr<GeneratedPlant> plant_;
    QStringList messages;
};

// Every reason, sector and band of days held, and the whole, on the day after the newest block and
// two weeks later, with the return switch off and on: the list filtered as a user filters it shows
// the same records, labels and weight.
TEST_P(DashboardPlantTest, eachFigureEqualsTheDocumentsListsTotalsUnderTheSameFilter)
{
    // Newest open block of company 1. Looking one and fifteen days after it gives every open
    // record a known age and moves records between bands.
    const QDate newest = scalar(QStringLiteral("SELECT MAX(DATA_BLOQUEIO) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                               " WHERE CODIGO_EMPRESA = 1 AND DATA_DESBLOQUEIO IS NULL"))
                             .toDateTime()
                             .date();
    ASSERT_TRUE(newest.isValid());
    TF_BloqueioProducao workbench;
    workbench.show();
    workbench.setEmpresa(1);
    DocumentsPage& page = *workbench.TbS_DocumentosBloqueados;
    workbench.PgC_ControleQualidade->setCurrentWidget(&page);
    // Filters the list as a user would: filters cleared, then sector and reason, with 0 leaving
    // one out as the whole-picture search relies on. The block date range is set only when the
    // band has one; then it searches and reads the footer.
    auto search = [&](qint64 setor, qint64 motivo, const DayRange& days) {
        page.clearFilters();
        page.setor->setValue(setor, true);
        page.motivo->setValue(motivo, true);
        if (days.on) {
            page.CkB_DataBloqueio->click();
            page.Edt_DataBloqueioInicio->setDate(days.first);
            page.Edt_DataBloqueioFinal->setDate(days.last);
        }
        workbench.B_LocalizarClick();
        return listed(page);
    };

    int bandsSeen = 0;
    for (int returnSwitch : {0, 1})
        for (const QDate& dia : {newest.addDays(1), newest.addDays(15)}) {
            const std::string what =
                "switch " + std::to_string(returnSwitch) + ", day " + dia.toString(Qt::ISODate).toStdString();
            // The workbench list and the panel take the same return switch, so both treat return
            // records alike.
            workbench.V_AtivaBloqueioDevolucao = returnSwitch;
            TF_Painel painel(1, QStringLiteral("1"), returnSwitch);
            painel.showFor(dia);
            const dashboard::Picture& p = painel.picture();
            // At least two reasons and two sectors, so no comparison is against a single line.
            ASSERT_GE(p.byReason.size(), 2) << what;
            ASSERT_GE(p.bySector.size(), 2) << what;

            EXPECT_EQ(search(0, 0, {}), figures(p.total)) << what;
            for (const dashboard::Held& h : p.byReason)
                EXPECT_EQ(search(0, h.codigo, {}), figures(h)) << what << ", reason " << h.codigo;
            for (const dashboard::Held& h : p.bySector)
                EXPECT_EQ(search(h.codigo, 0, {}), figures(h)) << what << ", sector " << h.codigo;
            qint64 inBands = 0;
            for (const dashboard::Band& b : p.bands) {
                inBands += b.held.documentos;
                // An empty band has no oldest record and so no date range to search by.
                if (b.held.documentos == 0) {
                    EXPECT_FALSE(b.oldest.isValid()) << what;
                    continue;
                }
                ++bandsSeen;
                EXPECT_EQ(search(0, 0, b.days(dia)), figures(b.held)) << what << ", " << b.held.descricao.toStdString();
            }
            // Every open record falls in exactly one band, so the band counts add up to the total.
            EXPECT_EQ(inBands, p.total.documentos) << what;
            // The sector lines' labels also add up to the whole.
            EXPECT_EQ(dashboard::totalOf(p.bySector).etiquetas, p.total.etiquetas) << what;

            // Records of returns are the returns page's while the switch is on.
            const bool returnsShown = std::any_of(p.byReason.begin(), p.byReason.end(), [](const dashboard::Held& h) {
                return h.descricao == QLatin1String("DEVOLUCAO DE CLIENTE");
            });
            EXPECT_EQ(returnsShown, returnSwitch == 0) << what;
        }
    // Four pictures of four bands each give sixteen bands; six or more with records means the
    // bands were really searched, not just the empty case.
    EXPECT_GE(bandsSeen, 6) << "the plant should fill most bands on both days";
    EXPECT_EQ(messages, QStringList());
}

// Each day of the trend against the history read row by row: the rows under the company's
// records, blocks and releases per calendar day, zero on quiet days.
TEST_P(DashboardPlantTest, theTrendCountsEachDaysBlocksAndReleasesUnderTheCompanysRecords)
{
    // Latest history stamp under a company 1 record.
    const QDate last = scalar(QStringLiteral("SELECT MAX(H.DATA_OPERACAO) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                                             "  JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                                             "    ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
                                             " WHERE B.CODIGO_EMPRESA = 1"))
                           .toDateTime()
                           .date();
    ASSERT_TRUE(last.isValid());
    const QDate dia = last.addDays(-5); // later rows fall after the trend's last day
    std::map<QDate, std::pair<qint64, qint64>> expected;
    engine::Query rows(plant_->db());
    // The LEFT JOIN keeps history rows that have no record; COALESCE gives them company 0, so they
    // can be counted and then skipped like any other company's rows.
    rows.setSql(QStringLiteral("SELECT H.DATA_OPERACAO, H.BLOQUEADO, COALESCE(B.CODIGO_EMPRESA, 0)"
                               "  FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                               "  LEFT JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                               "    ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"));
    qint64 after = 0, withoutRecord = 0;
    for (rows.open(); !rows.eof(); rows.next()) {
        const QDate day = rows.value(0).toDateTime().date();
        withoutRecord += rows.value(2).toLongLong() == 0;
        // Only company 1's rows count toward the trend.
        if (rows.value(2).toLongLong() != 1)
            continue;
        if (day > dia) {
            ++after;
            continue;
        }
        auto& [blocked, released] = expected[day];
        // BLOQUEADO 1 is a block and anything else a release; the conditional yields a reference,
        // so that day's matching counter is incremented.
        ++(rows.value(1).toInt() == 1 ? blocked : released);
    }
    EXPECT_GT(withoutRecord, 0) << "the plant should unblock from the labels page too";
    // Rows after the picture day prove the trend stops at it rather than at the newest row.
    ASSERT_GT(after, 0);

    TF_Painel painel(1, QStringLiteral("1"), 0);
    painel.showFor(dia);
    const QVector<dashboard::TrendDay>& trend = painel.picture().trend;
    // Ninety days ending on the picture day: with dia at index 89, the first day is dia minus 89.
    ASSERT_EQ(trend.size(), 90);
    EXPECT_EQ(trend.constFirst().dia, dia.addDays(-89));
    EXPECT_EQ(trend.constLast().dia, dia);
    int blockingDays = 0, releasingDays = 0;
    for (const dashboard::TrendDay& d : trend) {
        // A day with no history is expected as zero blocks and zero releases.
        const auto [blocked, released] = expected.count(d.dia) ? expected.at(d.dia) : std::pair<qint64, qint64>{};
        EXPECT_EQ(d.bloqueadas, blocked) << d.dia.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.liberadas, released) << d.dia.toString(Qt::ISODate).toStdString();
        blockingDays += d.bloqueadas > 0;
        releasingDays += d.liberadas > 0;
    }
    // Guards against a plant too quiet to exercise the counts.
    EXPECT_GE(blockingDays, 3);
    EXPECT_GE(releasingDays, 1);
    // The drawn blocked series has one point per trend day.
    EXPECT_EQ(painel.Chart_Tendencia->blocked()->count(), 90);
}

INSTANTIATE_TEST_SUITE_P(Backends, DashboardPlantTest, testing::ValuesIn(kBackends));

} // namespace

namespace {

using Label = LabelPlant::Label;
using Block = LabelPlant::Block;

// A workbench on a small plant held under two reasons and two sectors, at ages counted from the
// server's day.
class PanelWorkbenchTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (IsSkipped())
            return;
        // Read from the server, so the ages below match the ones the panel computes.
        today = plant->scalar("SELECT SYSDATE FROM DUAL").toDateTime().date();
        // A second reason and sector; the chart lines show them under 30 and 20.
        plant->reason(3, 30, QStringLiteral("Embalagem danificada"), QStringLiteral("B"));
        plant->sector(2, 20, QStringLiteral("Expedição"));
        // Reason 1 and sector 1, two labels weighing 1244.567 kg, in the 0 to 2 days band.
        hold("HOJE", today, 1, 1, {1234.567, 10});
        // Five days old, second reason and sector, 50 kg over two labels; its cancelled 1000 kg
        // label appears in no figure.
        hold("CINCO DIAS", today.addDays(-5), 3, 2, {20, 30}, true);
        // Forty days old, the only record in the over-30 band.
        hold("QUARENTA DIAS", today.addDays(-40), 1, 2, {5});
        // A record already released three days back is held nowhere, so reason 30's line shows
        // only the five-day record.
        Block released;
        released.labels << plant->label();
        released.at = QDateTime(today.addDays(-3), QTime(9, 0));
        released.documento = QStringLiteral("LIBERADO");
        released.motivo = 3;
        released.released = true;
        plant->block(released);
        // Company 2's record in another warehouse: left out of company 1's picture, and the only
        // record once the workbench switches to company 2.
        Label other;
        other.almoxarifado = 20;
        Block elsewhere;
        elsewhere.labels << plant->label(other);
        elsewhere.at = QDateTime(today, QTime(7, 0));
        elsewhere.documento = QStringLiteral("NORTE");
        elsewhere.empresa = 2;
        plant->block(elsewhere);
    }

    // An open record of company 1 made at 08:00 of `day`; `cancelled` adds a cancelled label.
    void hold(const char* documento, const QDate& day, qint64 motivo, qint64 setor, const QList<double>& weights,
              bool cancelled = false)
    {
        Block b;
        b.documento = QString::fromLatin1(documento);
        b.at = QDateTime(day, QTime(8, 0));
        b.motivo = motivo;
        b.setor = setor;
        for (double p : weights) {
            Label l;
            l.peso = p;
            b.labels << plant->label(l);
        }
        // The cancelled label sits on the record like the others; the figures must still leave it
        // out.
        if (cancelled) {
            Label l;
            l.peso = 1000;
            l.cancelado = 1;
            b.labels << plant->label(l);
        }
        plant->block(b);
    }

    // Opens the panel from the workbench toolbar for company 1.
    TF_Painel& openPanel()
    {
        form();
        type("edtEmpresa", QStringLiteral("1"));
        click("B_Painel");
        TF_Painel* p = form().painel();
        EXPECT_NE(p, nullptr);
        // A fixed size gives the bars stable positions to click, and processEvents lets the layout
        // settle first.
        p->resize(1366, 768);
        QApplication::processEvents();
        return *p;
    }
    // A real mouse click on the middle of a line's bar.
    static void clickBar(HeldChart* chart, int line, HeldChart::Measure measure)
    {
        // Clicks on the view's viewport at the bar's centre, the same path a user's click takes.
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, chart->barCentre(line, measure));
        QApplication::processEvents();
    }
    static QStringList lineNames(const HeldChart* chart)
    {
        // One text per chart line, in chart order: code, name, records, labels and weight.
        QStringList out;
        for (const dashboard::Held& h : chart->lines())
            out << QStringLiteral("%1 %2: %3 / %4 / %5")
                       .arg(h.codigo)
                       .arg(h.descricao)
                       .arg(h.documentos)
                       .arg(h.etiquetas)
                       .arg(selection::weightText(h.peso));
        return out;
    }
    DocumentsPage& documents() { return *form().TbS_DocumentosBloqueados; }
    QStringList listedDocuments()
    {
        const ui::GridModel& m = *documents().grid()->model();
        QStringList out;
        m.forEachShown([&](int r) { out << m.value(r, QStringLiteral("NUMERO_DOCUMENTO")).toString(); });
        return out;
    }

    QDate today;
};

TEST_P(PanelWorkbenchTest, theToolbarOpensThePanelAndABarOpensTheDocumentsListUnderIt)
{
    // Without a company the toolbar only warns and opens no panel.
    form();
    click("B_Painel");
    EXPECT_EQ(messages, QStringList{"Atenção! Informe o campo Empresa!"});
    EXPECT_EQ(form().painel(), nullptr);
    messages.clear();

    TF_Painel& painel = openPanel();
    // The panel's heading repeats the company code and the workbench's company name.
    EXPECT_EQ(painel.Lbl_Empresa->text(), QStringLiteral("Empresa: 1 - ") + text("lblEmpresa"));
    EXPECT_TRUE(painel.isVisible());
    EXPECT_EQ(painel.picture().dia, today);
    // Reason 1 sums HOJE and QUARENTA DIAS: 2 records, 3 labels, and 1234.567 + 10 + 5 = 1249.567
    // kg.
    EXPECT_EQ(lineNames(painel.Chart_Motivo), (QStringList{"1 Temperatura fora do padrão: 2 / 3 / 1.249,567",
                                                           "30 Embalagem danificada: 1 / 2 / 50,000"}));
    EXPECT_EQ(lineNames(painel.Chart_Setor),
              (QStringList{"1 Garantia da Qualidade: 1 / 2 / 1.244,567", "20 Expedição: 2 / 3 / 55,000"}));
    // Band lines have no code, and the 8 to 30 days band is shown even though it is empty.
    EXPECT_EQ(lineNames(painel.Chart_Tempo),
              (QStringList{"0 0 a 2 dias: 1 / 2 / 1.244,567", "0 3 a 7 dias: 1 / 2 / 50,000",
                           "0 8 a 30 dias: 0 / 0 / 0,000", "0 Mais de 30 dias: 1 / 1 / 5,000"}));
    // Each line gives its weight, then its count.
    EXPECT_EQ(painel.Chart_Motivo->figureTexts(), (QStringList{"1.249,567", "3", "50,000", "2"}));

    struct Case
    {
        const char* what;
        HeldChart* chart;
        int line;
        HeldChart::Measure measure;
        QString setor, motivo;
        bool dated;
        QStringList documents;
    };
    const Case cases[] = {
        {"reason 1, its weight bar",
         painel.Chart_Motivo,
         0,
         HeldChart::Weight,
         "",
         "1",
         false,
         {"QUARENTA DIAS", "HOJE"}},
        {"sector 20, its count bar",
         painel.Chart_Setor,
         1,
         HeldChart::Count,
         "20",
         "",
         false,
         {"QUARENTA DIAS", "CINCO DIAS"}},
        {"more than 30 days", painel.Chart_Tempo, 3, HeldChart::Weight, "", "", true, {"QUARENTA DIAS"}},
    };
    for (const Case& c : cases) {
        // The page is set back to index 0 before each click, so the click itself must switch to
        // the documents list.
        form().PgC_ControleQualidade->setCurrentIndex(0);
        clickBar(c.chart, c.line, c.measure);
        EXPECT_EQ(form().PgC_ControleQualidade->currentWidget(), &documents()) << c.what;
        EXPECT_EQ(documents().edtSetorResponsavel->text(), c.setor) << c.what;
        EXPECT_EQ(documents().edtMotivoBloqueio->text(), c.motivo) << c.what;
        EXPECT_EQ(documents().CkB_DataBloqueio->isChecked(), c.dated) << c.what;
        EXPECT_EQ(listedDocuments(), c.documents) << c.what;
        // The list opened by the click totals exactly what the bar showed.
        EXPECT_EQ(listed(documents()), figures(c.chart->lines()[c.line])) << c.what;
    }
    // Left by the last case: the over-30 band's range runs from its oldest record, 40 days back,
    // to 31 days back.
    EXPECT_EQ(documents().Edt_DataBloqueioInicio->date(), today.addDays(-40));
    EXPECT_EQ(documents().Edt_DataBloqueioFinal->date(), today.addDays(-31));
    EXPECT_EQ(messages, QStringList());

    // Another company on the workbench: the panel follows it.
    type("edtEmpresa", QStringLiteral("2"));
    // Typing company 2 and clicking again gives a panel for that company, holding only its one
    // record.
    click("B_Painel");
    ASSERT_NE(form().painel(), nullptr);
    EXPECT_EQ(form().painel()->codigoEmpresa(), 2);
    EXPECT_EQ(form().painel()->picture().total.documentos, 1);
}

// Every chart object has an owner: while the panel is open its four views hold one chart each,
// refreshing it again and again leaves as many charts, series, axes and drawn items as the first
// time, and closing it frees every one of them.
TEST_P(PanelWorkbenchTest, thePanelsChartsLiveExactlyAsLongAsThePanel)
{
    // Made before the first panel, so every chart object is counted from its construction.
    LiveObjects live;
    auto chartObjects = [&] {
        return std::vector<int>{live.count<QChart>(), live.count<QLegend>(), live.count<QAbstractSeries>(),
                                live.count<QAbstractAxis>(), live.count<QBarSet>()};
    };
    // A second opening must start from zero and behave the same.
    for (int opening = 0; opening < 2; ++opening) {
        TF_Painel& painel = openPanel();
        const QList<QChartView*> views{painel.Chart_Motivo, painel.Chart_Setor, painel.Chart_Tempo,
                                       painel.Chart_Tendencia};
        // One chart per view; no extra chart survives the panel's build.
        EXPECT_EQ(live.count<QChart>(), views.size()) << "opening " << opening;
        auto items = [&] {
            std::vector<qsizetype> n;
            for (QChartView* v : views)
                n.push_back(v->scene()->items().size());
            return n;
        };
        const std::vector<qsizetype> drawn = items();
        const std::vector<int> made = chartObjects();
        // Five refreshes through the panel's search button, each processed before the next.
        for (int refresh = 0; refresh < 5; ++refresh) {
            QTest::mouseClick(painel.B_Localizar, Qt::LeftButton);
            QApplication::processEvents();
        }
        EXPECT_EQ(items(), drawn) << "opening " << opening;
        EXPECT_EQ(chartObjects(), made) << "opening " << opening;

        painel.close(); // the workbench's panel is deleted on close
        // The deletion is posted, so sending deferred deletes runs it now and the counts below see
        // it done.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form().painel(), nullptr);
        // No chart, legend, series, axis or bar set is left; the panel owned all of them.
        EXPECT_EQ(chartObjects(), std::vector<int>(5, 0)) << "opening " << opening;
    }
    EXPECT_EQ(messages, QStringList());
}

// The chart page as PNG and the figures in .xlsx and .xls, read back with the real readers.
TEST_P(PanelWorkbenchTest, theChartsSaveAsAnImageAndTheFiguresExportToBothSpreadsheets)
{
    TF_Painel& painel = openPanel();
    // Another tab is current before saving; the save must show the charts page itself.
    painel.PgC_Painel->setCurrentIndex(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    painel.saveImage(dir.filePath(QStringLiteral("painel.png")));
    EXPECT_EQ(painel.PgC_Painel->currentWidget(), painel.TbS_Graficos);
    const QImage image(dir.filePath(QStringLiteral("painel.png")));
    ASSERT_FALSE(image.isNull());
    // The image covers the charts page in device pixels.
    EXPECT_EQ(image.size(), painel.TbS_Graficos->size() * painel.TbS_Graficos->devicePixelRatio());
    // Saving into a directory that does not exist throws ModuleError.
    EXPECT_THROW(painel.saveImage(dir.filePath(QStringLiteral("missing/painel.png"))), ui::ModuleError);

    // Reads either format with its own library and prints the first sheet as JSON rows, with dates
    // as day/month/year and empty cells as null, so both files compare as the same text.
    const char* const reader = R"PY(
import json, sys
path = sys.argv[1]
rows = []
if path.endswith('.xlsx'):
    import openpyxl
    for r in openpyxl.load_workbook(path).worksheets[0].iter_rows(values_only=True):
        rows.append([None if v is None else (v.strftime('%d/%m/%Y') if hasattr(v, 'strftime') else v) for v in r])
else:
    import xlrd
    book = xlrd.open_workbook(path)
    s = book.sheets()[0]
    for i in range(s.nrows):
        out = []
        for c in s.row(i):
            if c.ctype == xlrd.XL_CELL_DATE: out.append(xlrd.xldate_as_datetime(c.value, book.datemode).strftime('%d/%m/%Y'))
            elif c.ctype == xlrd.XL_CELL_EMPTY: out.append(None)
            else: out.append(c.value)
        rows.append(out)
print(json.dumps(rows))
)PY";
    const QString day = today.toString(QStringLiteral("dd/MM/yyyy"));
    for (const char* name : {"painel.xlsx", "painel.xls"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        painel.exportTo(path);
        // The readers come as Debian packages, for the system's interpreter.
        QProcess python;
        python.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                       : QStringLiteral("python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(reader), path});
        // Allows a minute for the interpreter to start and read the file; on a nonzero exit its
        // error output is printed.
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        QStringList rows;
        for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
            QStringList cells;
            for (const QJsonValue& v : row.toArray())
                cells << (v.isDouble() ? QString::number(v.toDouble(), 'f', 3) : v.toString());
            rows << cells.join(u'|');
        }
        // Header, two reasons, two sectors, four bands and the total, then a blocked row and a
        // released row for each of the 90 trend days.
        ASSERT_EQ(rows.size(), 1 + 2 + 2 + 4 + 1 + 2 * 90) << name;
        EXPECT_EQ(rows.mid(0, 3), (QStringList{"Quadro|Código|Descrição|Data|Documentos|Etiquetas|Peso (kg)",
                                               "Motivo|1.000|Temperatura fora do padrão||2.000|3.000|1249.567",
                                               "Motivo|30.000|Embalagem danificada||1.000|2.000|50.000"}))
            << name;
        // Row 9 follows the header, 2 reasons, 2 sectors and 4 bands: 3 records, 5 labels,
        // 1244.567 + 50 + 5 = 1299.567 kg.
        EXPECT_EQ(rows[9], QStringLiteral("Total||Total||3.000|5.000|1299.567")) << name;
        // The last rows are the picture day's; no release happened on it.
        EXPECT_EQ(rows.last(), QStringLiteral("Tendência||Liberadas|%1||0.000|").arg(day)) << name;
        EXPECT_EQ(rows[rows.size() - 2], QStringLiteral("Tendência||Bloqueadas|%1||2.000|").arg(day)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PanelWorkbenchTest, testing::ValuesIn(kBackends));

} // namespace

namespace {

// Days held and the trend's days at their edges: a block at midnight of a band's first day and
// one at the last second of its last day fall in that band; the trend's first day starts at its
// midnight and its last day ends at the picture day's last second.
class PanelEdgesTest : public testing::TestWithParam<const char*>
{
};

TEST_P(PanelEdgesTest, bandsAndTrendDaysEndExactlyAtTheirEdges)
{
    LabelPlant plant(GetParam());
    if (!plant.available())
        return;
    // A fixed picture day keeps every edge a known distance from it.
    const QDate dia(2026, 6, 30);
    auto at = [&](int daysBack, int h, int m, int s) { return QDateTime(dia.addDays(-daysBack), QTime(h, m, s)); };
    struct Record
    {
        QDateTime when;
        bool released;
        int band; // -1: not held
    };
    // Each band gets its edges: 2 days back at midnight lands in the first band, 3 days back at
    // 23:59:59 and 7 at midnight in the second, and so on; 90 days back at 23:59:59 is still held,
    // in the over-30 band.
    const Record records[] = {
        {at(2, 0, 0, 0), false, 0},    {at(3, 23, 59, 59), false, 1},  {at(7, 0, 0, 0), false, 1},
        {at(8, 23, 59, 59), false, 2}, {at(30, 0, 0, 0), false, 2},    {at(31, 23, 59, 59), false, 3},
        {at(89, 0, 0, 0), false, 3},   {at(90, 23, 59, 59), false, 3}, {at(0, 23, 59, 59), true, -1},
    };
    qint64 expectedBands[dashboardsql::kBands] = {};
    for (const Record& r : records) {
        LabelPlant::Block b;
        b.labels << plant.label();
        b.at = r.when;
        b.released = r.released; // released a day later, at dia + 1 23:59:59: after the trend
        plant.block(b);
        if (r.band >= 0)
            ++expectedBands[r.band];
    }
    LabelPlant::Label cancelled;
    cancelled.cancelado = 1;
    // A record whose only label is cancelled is counted in no band.
    plant.block({plant.label(cancelled)}, at(1, 12, 0, 0), QStringLiteral("CANCELADA"));

    // Message boxes are swallowed only while the picture is built.
    ui::setMessageHook([](ui::MessageKind, const QString&) { return QMessageBox::Ok; });
    TF_Painel painel(1, QStringLiteral("1"), 0);
    painel.showFor(dia);
    ui::setMessageHook({});
    const dashboard::Picture& p = painel.picture();
    for (int b = 0; b < dashboardsql::kBands; ++b)
        EXPECT_EQ(p.bands[b].held.documentos, expectedBands[b]) << dashboard::bandName(b).toStdString();
    // The over-30 band's oldest is the record 90 days back, so its range runs from that day to 31
    // days back.
    EXPECT_EQ(p.bands[3].oldest, dia.addDays(-90));
    const DayRange oldest = p.bands[3].days(dia);
    EXPECT_EQ(oldest.first, dia.addDays(-90));
    EXPECT_EQ(oldest.last, dia.addDays(-31));

    // In the trend, 89 days back at midnight is the first day's entry, and the block 90 days back
    // falls before the trend; the released record's block at 23:59:59 of the picture day is the
    // last entry.
    QStringList busy;
    for (const dashboard::TrendDay& d : p.trend)
        if (d.bloqueadas || d.liberadas)
            busy << QStringLiteral("%1 %2/%3").arg(dia.daysTo(d.dia)).arg(d.bloqueadas).arg(d.liberadas);
    // The cancelled label's block stays in its day.
    EXPECT_EQ(busy, (QStringList{"-89 1/0", "-31 1/0", "-30 1/0", "-8 1/0", "-7 1/0", "-3 1/0", "-2 1/0", "-1 1/0",
                                 "0 1/0"}));
}

// Runs both edge tests once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, PanelEdgesTest, testing::ValuesIn(kBackends));

// The origins held in force: those of the company's open records, oldest record first, named in
// their own words above the charts and listed one by one with their record on "Números"; a hold
// whose record was released, or another company's, is not in force.
TEST_P(PanelEdgesTest, thePictureNamesTheOriginsHeldInForce)
{
    LabelPlant plant(GetParam());
    if (!plant.available())
        return;
    using originhold::Kind;
    // One origin of each kind: a slaughter lot, reception 77 and production order 300, the last
    // held under four records.
    const qint64 lot = plant.slaughterLot(QDate(2026, 1, 25), 1);
    plant.reception(77);
    auto record = [&](const QDateTime& at, bool released, qint64 empresa) {
        LabelPlant::Block b;
        b.labels << plant.label();
        b.at = at;
        b.released = released;
        b.empresa = empresa;
        return plant.block(b);
    };
    const qint64 older = record(QDateTime(QDate(2026, 3, 1), QTime(8, 0)), false, 1);
    const qint64 newer = record(QDateTime(QDate(2026, 3, 2), QTime(8, 0)), false, 1);
    const qint64 released = record(QDateTime(QDate(2026, 2, 1), QTime(8, 0)), true, 1);
    const qint64 other = record(QDateTime(QDate(2026, 2, 1), QTime(8, 0)), false, 2);
    // Production order 300 is held under four records, but only newer is open and of company 1, so
    // it is named once.
    plant.hold(newer, {Kind::Reception, 77});
    plant.hold(newer, {Kind::ProductionOrder, 300});
    plant.hold(older, {Kind::SlaughterLot, lot});
    plant.hold(released, {Kind::ProductionOrder, 300});
    plant.hold(other, {Kind::ProductionOrder, 300});

    ui::setMessageHook([](ui::MessageKind, const QString&) { return QMessageBox::Ok; });
    TF_Painel painel(1, QStringLiteral("1"), 0);
    painel.show();
    QTest::mouseClick(painel.B_Localizar, Qt::LeftButton);
    ui::setMessageHook({});
    EXPECT_EQ(painel.Lbl_OrigensBloqueadas->text(),
              "Origens bloqueadas (3): Lote de Abate 25/01/2026-1, Recepção 77, Ordem de Produção 300");
    EXPECT_TRUE(painel.Lbl_OrigensBloqueadas->isVisible());

    QStringList listed;
    // The Números grid lists origins among its other figures; only rows of that board are picked.
    const ui::GridModel& m = *painel.Grid_Numeros->model();
    for (int r = 0; r < m.listRowCount(); ++r)
        if (m.value(r, QStringLiteral("QUADRO")).toString() == QLatin1String("Origem Bloqueada"))
            listed << QStringLiteral("%1 %2 %3")
                          .arg(m.value(r, QStringLiteral("CODIGO")).toString(),
                               m.value(r, QStringLiteral("DESCRICAO")).toString(),
                               m.value(r, QStringLiteral("DATA")).toDate().toString("dd/MM"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("%1 Lote de Abate 25/01/2026-1 01/03").arg(older),
                                   QStringLiteral("%1 Recepção 77 02/03").arg(newer),
                                   QStringLiteral("%1 Ordem de Produção 300 02/03").arg(newer)}));

    // Once released, nothing is held and the line goes.
    for (qint64 r : {older, newer})
        plant.exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = SYSDATE"
                   " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R",
                   {{"R", r}});
    QTest::mouseClick(painel.B_Localizar, Qt::LeftButton);
    EXPECT_FALSE(painel.Lbl_OrigensBloqueadas->isVisible());
    EXPECT_TRUE(painel.picture().origins.isEmpty());
}

// The line above the charts names the first holds and marks the rest, with their count.
TEST(PanelOriginsText, namesTheFirstHoldsAndCountsThemAll)
{
    // Builds n origins, named Recepção 1 to Recepção n.
    auto held = [](int n) {
        QVector<dashboard::HeldOrigin> out;
        for (int i = 1; i <= n; ++i)
            out.push_back({QStringLiteral("Recepção %1").arg(i), i, {}});
        return out;
    };
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "Origens bloqueadas (1): Recepção 1"},
        {2, "Origens bloqueadas (2): Recepção 1, Recepção 2"},
        {3, "Origens bloqueadas (3): Recepção 1, Recepção 2, …"},
    };
    // With 2 as the second argument: none gives empty text, one or two are all named, and a third
    // is replaced by an ellipsis while the count still says 3.
    for (const auto& [n, text] : cases)
        EXPECT_EQ(dashboard::originsText(held(n), 2), QString::fromUtf8(text)) << n;
}

} // namespace
