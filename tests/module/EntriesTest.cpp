#include "ModuleLibrary.h"

#include <PlantScratch.h>

#include <Connection.h>
#include <Database.h>
#include <qe_engine.h>
#include <Query.h>
#include <Session.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

const QString kWorkbench = QStringLiteral("F_BloqueioProducao");
const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

struct Row
{
    const char* name;
    const char* value; // nullptr: NULL
    int order;
};

// The host's side: its connection, opened through the engine's C API, and its session rows.
class Host
{
public:
    explicit Host(const ScratchDatabase& scratch)
    {
        if (qe_open_url(scratch.url().toUtf8().constData(), &handle_) != 0)
            ADD_FAILURE() << qe_last_error();
        db_.attachHandle(reinterpret_cast<engine::Connection*>(handle_));
    }
    ~Host()
    {
        db_.close();
        if (handle_)
            qe_close(handle_);
    }
    qe_connection* handle() const { return handle_; }
    engine::Database& db() { return db_; }
    void closeConnection()
    {
        db_.close();
        qe_close(handle_);
        handle_ = nullptr;
    }

    void write(std::initializer_list<Row> rows)
    {
        for (const Row& r : rows) {
            const QByteArray n = QByteArray::number(r.order);
            const qe_param p[] = {{"name", QE_TEXT, r.name},
                                  {"c_value", r.value ? QE_TEXT : QE_NULL, r.value},
                                  {"n_value", QE_INTEGER, n.constData()}};
            if (qe_execute(handle_,
                           "INSERT INTO quarn.quarn_session (name, c_value, n_value)"
                           " VALUES (:name, :c_value, :n_value)",
                           p, 3, nullptr) != 0)
                ADD_FAILURE() << qe_last_error();
        }
    }
    QStringList remainingNames()
    {
        engine::Query q(db_);
        q.setSql("SELECT name FROM quarn.quarn_session ORDER BY name");
        q.open();
        QStringList names;
        for (; !q.eof(); q.next())
            names << q.field("name").toString();
        return names;
    }
    qint64 serverNow()
    {
        engine::Query q(db_);
        q.setSql("SELECT SYSDATE AS D FROM DUAL");
        q.open();
        const QVariant v = q.value(0);
        if (v.typeId() == QMetaType::QDateTime)
            return engine::wallMsecs(v.toDateTime());
        const QByteArray t = v.toString().toLatin1();
        bool ok = false;
        return engine::parseWallMsecs(t.constData(), t.size(), &ok);
    }

private:
    qe_connection* handle_ = nullptr;
    engine::Database db_{QStringLiteral("Host")};
};

engine::Database& dataBase()
{
    engine::Database* db = engine::Database::find(QStringLiteral("Data_Base"));
    if (!db)
        throw std::runtime_error("no Data_Base");
    return *db;
}

int activeLanguage()
{
    QObject* dispatcher = qApp->findChild<QObject*>(QStringLiteral("siLangDispatcher_Main"));
    return dispatcher ? dispatcher->property("activeLanguage").toInt() : -1;
}

QList<QWidget*> workbenches()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == kWorkbench)
            found << w;
    return found;
}

class Entries : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        qputenv("QC_CONFIG", "/nonexistent/modulo.ini"); // the developer's own settings stay out
    }
};

TEST_P(Entries, dbSyncReadsOwnRowsInOrderAndDeletesThem)
{
    QC_PLANT(plant, GetParam());
    Host host(plant.scratch());
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    EXPECT_EQ(activeLanguage(), 1);

    host.write({
        {"*BDE*LANGUAGE", "2", 30},
        {"*BDE*USER NAME", "QUARN_APP", 10},
        {"*BDE*DEFAULT COMPANY", "12", 20},
        {"*BDE*ENABLE BCD", nullptr, 40},
        {"*BDE*A*BDE*B", "x", 50},
        {"X*BDE*OUTRO", "y", 5},    // holds the prefix later: not ours
        {"*bde*MINUSCULO", "z", 6}, // the prefix is case-sensitive
        {"HOST", "w", 1},
    });
    ASSERT_EQ(module.DBSync(host.handle()), "");

    EXPECT_EQ(dataBase().params(),
              QStringList({"USER NAME=QUARN_APP", "DEFAULT COMPANY=12", "LANGUAGE=2", "ENABLE BCD=", "AB=x"}));
    EXPECT_EQ(dataBase().state(), engine::Database::State::HandleAttached);
    EXPECT_EQ(activeLanguage(), 2);
    EXPECT_EQ(host.remainingNames(), QStringList({"*bde*MINUSCULO", "HOST", "X*BDE*OUTRO"}));
}

TEST_P(Entries, languageFallsBackToOne)
{
    QC_PLANT(plant, GetParam());
    Host host(plant.scratch());
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
        int expected;
    };
    const Case cases[] = {
        {"missing", {{"*BDE*USER NAME", "u", 1}}, 1},
        {"empty", {{"*BDE*LANGUAGE", "", 1}}, 1},
        {"null", {{"*BDE*LANGUAGE", nullptr, 1}}, 1},
        {"not a number", {{"*BDE*LANGUAGE", "dois", 1}}, 1},
        {"not whole", {{"*BDE*LANGUAGE", "2.5", 1}}, 1},
        {"given twice", {{"*BDE*LANGUAGE", "3", 2}, {"*BDE*LANGUAGE", "2", 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.write({{"*BDE*LANGUAGE", "3", 1}});
        ASSERT_EQ(module.DBSync(host.handle()), "");
        ASSERT_EQ(activeLanguage(), 3);
        for (const Row& r : c.rows)
            host.write({r});
        ASSERT_EQ(module.DBSync(host.handle()), "");
        EXPECT_EQ(activeLanguage(), c.expected);
    }
}

TEST_P(Entries, repeatedDbSyncClosesEveryOpenDatasetAndEmptiesTheList)
{
    QC_PLANT(plant, GetParam());
    Host host(plant.scratch());
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    host.write({{"*BDE*LANGUAGE", "3", 1}, {"*BDE*DEFAULT COMPANY", "4", 2}});
    ASSERT_EQ(module.DBSync(host.handle()), "");
    ASSERT_EQ(module.Ex_F_BloqueioProducao(0), "");
    ASSERT_EQ(workbenches().size(), 1);

    // A list open on the alias, as an open workbench's would be.
    engine::Query list;
    list.setSql("SELECT CODIGO_EMPRESA FROM QUARN_FIS.EMPRESA");
    list.open();
    ASSERT_TRUE(list.isOpen());

    ASSERT_EQ(module.DBSync(host.handle()), "");
    EXPECT_FALSE(list.isOpen());
    EXPECT_TRUE(dataBase().params().isEmpty());
    EXPECT_EQ(activeLanguage(), 1);
    EXPECT_EQ(dataBase().state(), engine::Database::State::HandleAttached);
    EXPECT_EQ(workbenches().size(), 1); // the open workbench stays
}

// A host that syncs again while a workbench is open finds every list of it closed: nothing stale
// stays on screen to be ticked and blocked or released from.
TEST_P(Entries, repeatedDbSyncEmptiesTheListsOfAnOpenWorkbench)
{
    QC_PLANT(plant, GetParam());
    Host host(plant.scratch());
    for (const char* sql :
         {"INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Serra Azul')",
          "INSERT INTO QUARN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'Câmaras')",
          "INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 501, 'Picanha')",
          "INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
          " VALUES (1, 10, 'Qualidade', 1)",
          "INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
          " VALUES (1, 20, 'Temperatura', 'B', 1)",
          "INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
          " DATA_PRODUCAO, PESO, EXPEDIDO, BLOQUEADO) VALUES (1, 'E1', 1, 1, '2026-03-01 00:00:00', 12.5, 0, 0)",
          "INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
          " DATA_PRODUCAO, PESO, EXPEDIDO, BLOQUEADO) VALUES (2, 'E2', 1, 1, '2026-03-01 00:00:00', 7.25, 0, 1)",
          "INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA, ID_SETOR_INDUSTRIA,"
          " ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, USUARIO_BLOQUEIO, DATA_BLOQUEIO)"
          " VALUES (1, 1, 1, 1, 'LAUDO 7', 'QUALIDADE', '2026-03-02 10:00:00')",
          "INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
          " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
          " NUMERO_DOCUMENTO) VALUES (1, 2, 1, 1, 1, '2026-03-02 10:00:00', 'QUALIDADE', 1, 'LAUDO 7')"}) {
        engine::Query q(host.db());
        q.setSql(QString::fromUtf8(sql));
        q.execute();
    }
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    ASSERT_EQ(module.DBSync(host.handle()), "");
    ASSERT_EQ(module.Ex_F_BloqueioProducao(0), "");
    ASSERT_EQ(workbenches().size(), 1);
    QWidget* form = workbenches().first();
    auto find = [form](const char* name) {
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    };
    auto rows = [&](const char* grid) { return find(grid)->findChild<QTableView*>()->model()->rowCount(); };
    auto label = [&](const char* name) { return static_cast<QLabel*>(find(name))->text(); };
    auto tickFirstRow = [&](const char* grid) {
        QAbstractItemModel* m = find(grid)->findChild<QTableView*>()->model();
        m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    };
    static_cast<QLineEdit*>(find("edtEmpresa"))->setText("1");
    static_cast<QLineEdit*>(find("edtAlmoxarifado"))->setText("1");

    const struct
    {
        int page;
        const char* grid;
        const char* action; // the toolbar button the open list enables
        const char* details;
        const char* quantity;
        const char* weight;
        QString ticked;
    } cases[] = {
        {0, "cxGridLoteEntrada", "B_Bloquear", nullptr, "Lbl_QtdeSelecionado", "Lbl_PesoSelecionado", "12,500"},
        {1, "Grid_DocumentosBloqueados", "B_Desbloquear", "Spb_DetalhesDocumentosBloqueio",
         "Lbl_QtdeDocumentoSelecionado", "Lbl_PesoDocumentoSelecionado", "7,250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        auto* pages = static_cast<QTabWidget*>(find("PgC_ControleQualidade"));
        pages->setCurrentIndex(c.page);
        static_cast<QAbstractButton*>(find("B_Localizar"))->click();
        ASSERT_EQ(rows(c.grid), 1);
        tickFirstRow(c.grid);
        EXPECT_EQ(label(c.quantity), "1,00");
        EXPECT_EQ(label(c.weight), c.ticked);
        EXPECT_TRUE(find(c.action)->isEnabled());
        if (c.details)
            EXPECT_TRUE(find(c.details)->isEnabled());

        ASSERT_EQ(module.DBSync(host.handle()), "");
        EXPECT_EQ(rows(c.grid), 0);
        EXPECT_FALSE(find(c.action)->isEnabled());
        if (c.details)
            EXPECT_FALSE(find(c.details)->isEnabled());
        EXPECT_EQ(label(c.quantity), "0,00");
        EXPECT_EQ(label(c.weight), "0,000");
    }
    form->close();
}

TEST_P(Entries, handleOfAnotherSessionIsRefused)
{
    QC_PLANT(plant, GetParam());
    Host host(plant.scratch());
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    host.write({{"*BDE*LANGUAGE", "2", 1}});
    ASSERT_EQ(module.DBSync(host.handle()), "");

    qe_connection* foreign = nullptr;
    ASSERT_EQ(qe_session_set_current("Outra"), 0);
    ASSERT_EQ(qe_open_url(plant.scratch().url().toUtf8().constData(), &foreign), 0) << qe_last_error();
    ASSERT_EQ(qe_session_set_current("Default"), 0);

    host.write({{"*BDE*LANGUAGE", "3", 1}});
    EXPECT_EQ(module.DBSync(foreign), "Database handle owned by a different session");
    EXPECT_EQ(dataBase().state(), engine::Database::State::NotConnected);
    EXPECT_EQ(dataBase().params(), QStringList({"LANGUAGE=2"}));      // the earlier list stays
    EXPECT_EQ(host.remainingNames(), QStringList({"*BDE*LANGUAGE"})); // nothing read

    // The host's own handle still works afterwards.
    EXPECT_EQ(module.DBSync(host.handle()), "");
    EXPECT_EQ(activeLanguage(), 3);

    qe_session_set_current("Outra");
    qe_close(foreign);
    qe_session_set_current("Default");
}

// The local clock reads the server's and adds an offset. A case whose server second
// changed while the module read it is run again, so the offset is exact.
qint64 clockOffset = 0;
std::optional<qint64> serverSeen;
Host* clockHost = nullptr;

long long shiftedLocalClock()
{
    serverSeen = clockHost->serverNow();
    return *serverSeen + clockOffset;
}

struct ShowResult
{
    bool shownModally = false;
    QString warning;
};

// Calls the entry, answering what it shows modally: closes the workbench, confirms the warning.
ShowResult showWorkbench(ModuleLibrary& module, unsigned char modal, QString* error)
{
    ShowResult result;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            result.warning = box->text();
            box->button(QMessageBox::Ok)->click();
        } else if (w->objectName() == kWorkbench) {
            result.shownModally = true;
            w->close();
        }
    });
    answer.start(5);
    *error = module.Ex_F_BloqueioProducao(modal);
    return result;
}

TEST_P(Entries, modalWorkbenchOpensOnlyWithinThreeHoursOfTheServerClock)
{
    QC_PLANT(plant, GetParam());
    Host host(plant.scratch());
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    ASSERT_EQ(module.DBSync(host.handle()), "");
    clockHost = &host;
    module.setLocalClock(shiftedLocalClock);

    constexpr qint64 second = 1000, hours3 = 3 * 3600 * second;
    struct Case
    {
        qint64 offset; // local minus server
        unsigned char modal;
        bool opens;
    };
    const Case cases[] = {
        {-hours3, 1, true},          {hours3, 1, true}, {-hours3 - second, 1, false},
        {hours3 + second, 2, false}, {hours3, 2, true}, {0, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " modal " << int(c.modal));
        clockOffset = c.offset;
        ShowResult shown;
        QString error;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const qint64 before = host.serverNow();
            shown = showWorkbench(module, c.modal, &error);
            if (serverSeen == before)
                break;
        }
        ASSERT_EQ(error, "");
        EXPECT_EQ(shown.shownModally, c.opens);
        EXPECT_EQ(shown.warning, c.opens ? QString() : kClockWarning);
        EXPECT_TRUE(workbenches().isEmpty()); // destroyed either way
    }

    // Not modal: no comparison, even a day apart; the window stays open after the call.
    clockOffset = 24 * 3600 * second;
    QString error;
    const ShowResult shown = showWorkbench(module, 0, &error);
    ASSERT_EQ(error, "");
    EXPECT_FALSE(shown.shownModally);
    EXPECT_EQ(shown.warning, QString());
    ASSERT_EQ(workbenches().size(), 1);
    EXPECT_TRUE(workbenches().first()->isVisible());
    EXPECT_EQ(workbenches().first()->windowTitle(), "Controle de Qualidade");
    workbenches().first()->close(); // hidden, not destroyed
    EXPECT_EQ(workbenches().size(), 1);
    module.setLocalClock(nullptr);
}

TEST_P(Entries, serverClockFailureReachesTheHost)
{
    QC_PLANT(plant, GetParam());
    Host host(plant.scratch());
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    ASSERT_EQ(module.DBSync(host.handle()), "");
    host.closeConnection();
    EXPECT_EQ(module.Ex_F_BloqueioProducao(1), "Database handle is closed");
    for (QWidget* w : workbenches())
        EXPECT_FALSE(w->isVisible());

    EXPECT_EQ(module.LibExit(), "");
    EXPECT_NE(module.DBSync(nullptr), ""); // no entry after LibExit
}

// Without DBSync, or once the host's connection is gone, the module connects by itself with
// its parameter list and runs the after-connect steps: role, formats, DEFAULT COMPANY.
TEST_P(Entries, moduleConnectsByItselfWithItsParameterList)
{
    QC_PLANT(plant, GetParam());
    const bool pg = QString::fromUtf8(GetParam()) == QLatin1String("postgresql");
    const QString server = engine::paramValue(plant.scratch().params(), "SERVER NAME");
    qputenv("QC_DB_DRIVER", plant.scratch().driver().toUtf8());
    qputenv("QC_DB_SERVER", server.toUtf8());
    ModuleLibrary module;
    ASSERT_TRUE(module.loaded()) << module.loadError().toStdString();
    qunsetenv("QC_DB_DRIVER");
    qunsetenv("QC_DB_SERVER");

    auto expectSessionSetUp = [&](int company) {
        EXPECT_EQ(dataBase().state(), engine::Database::State::OwnConnection);
        EXPECT_EQ(PlantScratch::scalar(dataBase(), "SELECT QUARN.PKG_QUARN.Get_Empresa FROM DUAL").toInt(), company);
        if (pg) {
            EXPECT_EQ(PlantScratch::scalar(dataBase(), "SELECT CURRENT_USER").toString(), "quarn_user");
            EXPECT_EQ(
                PlantScratch::scalar(dataBase(), "SELECT current_setting('quarn.nls_date_format', true)").toString(),
                "DD/MM/YYYY");
        }
    };

    ASSERT_EQ(module.Ex_F_BloqueioProducao(0), "");
    EXPECT_EQ(engine::paramValue(dataBase().params(), "NET PROTOCOL"), "TNS"); // the list it was created with
    expectSessionSetUp(1);

    // After DBSync the host's rows are the list; a later own connection uses them.
    const char* companies[] = {"12", "12,7"};
    for (const char* company : companies) {
        SCOPED_TRACE(company);
        Host host(plant.scratch());
        const QByteArray serverText = server.toUtf8();
        host.write({{"*BDE*LANGUAGE", "1", 1},
                    {"*BDE*SERVER NAME", serverText.constData(), 2},
                    {"*BDE*DEFAULT COMPANY", company, 3}});
        ASSERT_EQ(module.DBSync(host.handle()), "");
        host.closeConnection();
        EXPECT_EQ(module.Ex_F_BloqueioProducao(0), "Database handle is closed");
        ASSERT_EQ(module.Ex_F_BloqueioProducao(0), "");
        expectSessionSetUp(12);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Entries, testing::ValuesIn(kBackends));

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the host's application object exists before the module loads
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
