/*
 * Runs the server-side functions, views and sequences of the module on each backend in kBackends,
 * through SQL written as in the module and executed via PlantFixture. The helpers wrap the session
 * company getter and setter, the error message mapper, and a catch that returns the text of a
 * statement's error. Several tests open a second session with otherSession to show what one
 * session sets or locks and what the other sees. Others feed tables of cases into a function and
 * compare each result and whether it is null. The error test raises real backend errors, a lock
 * conflict and, on PostgreSQL, a killed connection, and passes each text through the rule table.
 */
#include "PlantFixture.h"

#include <DbError.h>
#include <PgConnection.h>

#include <gtest/gtest.h>

#include <QSet>

using engine::Backend;
using engine::Database;
using engine::DbError;

namespace {

class ServerObjectsTest : public testing::TestWithParam<const char*>
{
protected:
    // PostgreSQL-only steps are gated on the connection's backend.
    static bool isPg(Database& db) { return db.connection().backend() == Backend::Postgres; }

    // The company is read back through the package getter, so a null QVariant means no company is
    // set for that session.
    static QVariant empresa(Database& db)
    {
        return PlantFixture::scalar(db, "SELECT QUARN.PKG_QUARN.Get_Empresa EMPRESA FROM DUAL");
    }
    static void setEmpresa(Database& db, const QVariant& v)
    {
        PlantFixture::scalar(db, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(:empresa) FROM DUAL", {{"empresa", v}});
    }
    // The raised text is bound as positional parameter :1, and the mapped message the function
    // returns is read back as a string.
    static QString message(Database& db, const QString& raised)
    {
        return PlantFixture::scalar(db, "SELECT quarn.pkg_erro.mensagem_erro(:1) mensagem FROM dual", {{"1", raised}})
            .toString();
    }
    // The text of the error a statement raises.
    static QString raisedBy(Database& db, const QString& sql)
    {
        // Returns the error text on the first DbError. A statement that succeeds records a test
        // failure and returns an empty string, so the message checks that follow fail on that text
        // too.
        try {
            PlantFixture::exec(db, sql);
        } catch (const DbError& e) {
            return e.message();
        }
        ADD_FAILURE() << "no error from: " << sql.toStdString();
        return {};
    }
};

TEST_P(ServerObjectsTest, sessionCompanyIsSeenOnlyByItsOwnSession)
{
    QE_PLANT(plant, GetParam());
    // A second session is opened, so the company set in one must not leak into the other.
    auto other = plant.otherSession(QStringLiteral("OtherWorkstation"));

    EXPECT_TRUE(empresa(plant.db()).isNull()) << "no company before SET_EMPRESA";
    setEmpresa(plant.db(), 12);
    // A double of 7.0 must still read back as the integer 7.
    setEmpresa(*other, 7.0); // a number with a decimal separator, as the module converts it
    EXPECT_EQ(empresa(plant.db()).toLongLong(), 12);
    EXPECT_EQ(empresa(*other).toLongLong(), 7);

    // Clearing the other session's company leaves this session's 12 in place.
    setEmpresa(*other, QVariant());
    EXPECT_TRUE(empresa(*other).isNull());
    EXPECT_EQ(empresa(plant.db()).toLongLong(), 12);
}

TEST_P(ServerObjectsTest, nlsParametersAreSetForTheSession)
{
    QE_PLANT(plant, GetParam());
    plant.scalar("SELECT QUARN.SET_NLS_PARAMETERS() FROM DUAL");
    if (isPg(plant.db())) {
        // Only PostgreSQL is asked for its datestyle; on the other backend the call only has to
        // run without error.
        EXPECT_EQ(plant.scalar("SELECT current_setting('datestyle')").toString(), "ISO, DMY");
    }
    // Dates keep travelling in the engine's own form afterwards.
    plant.addCompany(1);
    plant.addWarehouse(10, 1);
    plant.addProduct(5);
    plant.addLabel(1, 10, 5);
    // The label's production date still reads back as a QDateTime at midnight on 1 March 2026
    // after the session settings change.
    EXPECT_EQ(plant.scalar("SELECT DATA_PRODUCAO FROM QUARN_PCP.LOTE_ENTRADA").toDateTime(),
              QDate(2026, 3, 1).startOfDay());
}

TEST_P(ServerObjectsTest, permissionFollowsTheGrantsOfTheConnectedUser)
{
    QE_PLANT(plant, GetParam());
    const QString me = plant.scalar("SELECT USER FROM DUAL").toString();
    ASSERT_FALSE(me.isEmpty());
    for (int c : {1, 2, 3, 4})
        plant.addCompany(c);
    // A grant to * covers company 1. The empty user string is replaced by the connected user,
    // giving company 2. Company 3 is granted to another user.
    const std::pair<const char*, int> grants[] = {{"*", 1}, {"", 2}, {"OUTRO_USUARIO", 3}};
    for (const auto& [user, company] : grants)
        plant.exec("INSERT INTO QUARN.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, :C)",
                   {{"U", *user ? QString::fromLatin1(user) : me}, {"C", company}});

    // Companies 1 and 2 are permitted. Company 3 is refused because its grant names another user,
    // company 4 because it has no grant, and company 99 because it does not exist.
    const std::pair<int, int> expected[] = {{1, 1}, {2, 1}, {3, 0}, {4, 0}, {99, 0}};
    for (const auto& [company, permitted] : expected)
        EXPECT_EQ(plant.scalar("SELECT QUARN.PERMISSAO_EMPRESA(:C) P FROM DUAL", {{"C", company}}).toInt(), permitted)
            << "company " << company;

    engine::Query q(plant.db());
    q.setSql("SELECT CODIGO_EMPRESA FROM QUARN.EMPRESAS_PERMITIDAS ORDER BY CODIGO_EMPRESA");
    q.open();
    QList<qint64> seen;
    for (; !q.eof(); q.next())
        seen << q.field("CODIGO_EMPRESA").toLongLong();
    // The view must list the same two companies, in order.
    EXPECT_EQ(seen, (QList<qint64>{1, 2}));
}

// One row of a case table. The three inputs feed the function and expected is its result, where a
// null expected means the function must return NULL.
struct CodeCase
{
    QVariant empresa, sif, data;
    QVariant expected;
};

TEST_P(ServerObjectsTest, traceabilityCodesHaveTheirFormats)
{
    QE_PLANT(plant, GetParam());
    const QDateTime day(QDate(2026, 12, 16), QTime(14, 30));
    // Company padded to 3 digits, number trimmed and padded to 5, date as ddMMyy: 1, "1234" and 16
    // December 2026 give 001-01234-161226. " 77 " and a QDate of 5 January 2025 give
    // 012-00077-050125. A null number becomes 00000, and a null date makes the whole code null.
    const CodeCase formata[] = {
        {1, "1234", day, "001-01234-161226"},        {12, " 77 ", QDate(2025, 1, 5), "012-00077-050125"},
        {4321, "123456", day, "4321-123456-161226"}, // longer than the widths: kept whole
        {1, QVariant(), day, "001-00000-161226"},    {1, "1234", QVariant(), QVariant()},
    };
    for (const CodeCase& c : formata) {
        const QVariant got =
            plant.scalar("SELECT QUARN_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(:E, :S, :D) C FROM DUAL",
                         {{"E", c.empresa}, {"S", c.sif}, {"D", c.data}});
        // Null-ness is checked apart from the text, because a null result and an empty string both
        // convert to an empty QString.
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.expected.toString().toStdString();
        EXPECT_EQ(got.toString(), c.expected.toString());
    }
    // The text is uppercased and its spaces removed, "ab 12" becoming AB12; hyphens stay. A blank
    // or null text gives null.
    const CodeCase reformata[] = {
        {1, "ab 12", {}, "001-AB12"},
        {250, "L2026-0001-XYZ-000000001", {}, "250-L2026-0001-XYZ-000000001"},
        {3, "   ", {}, QVariant()},
        {3, QVariant(), {}, QVariant()},
    };
    for (const CodeCase& c : reformata) {
        const QVariant got =
            plant.scalar("SELECT QUARN_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(:E, :S) C FROM DUAL",
                         {{"E", c.empresa}, {"S", c.sif}});
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.expected.toString().toStdString();
        EXPECT_EQ(got.toString(), c.expected.toString());
    }
}

TEST_P(ServerObjectsTest, errorTextsBecomeMessagesByTheRuleTable)
{
    QE_PLANT(plant, GetParam());
    Database& db = plant.db();
    plant.addCompany(1);

    // Real errors of the backend at hand.
    const QString duplicate =
        raisedBy(db, "INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'X')");
    // The duplicate comes from inserting company 1 again after addCompany(1), so the mapped text
    // starts from the backend's own key error.
    EXPECT_EQ(message(db, duplicate), "Registro já cadastrado: já existe um registro com estes dados.")
        << duplicate.toStdString();

    const QString orphan = raisedBy(
        db, "INSERT INTO QUARN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 99, 'A')");
    EXPECT_TRUE(message(db, orphan).startsWith("Registro relacionado não encontrado")) << orphan.toStdString();

    // A lock held by another session: refused at once instead of waiting.
    auto other = plant.otherSession(QStringLiteral("LockHolder"));
    other->startTransaction();
    // The other session holds the row lock on company 1 inside an open transaction until the
    // rollback below.
    PlantFixture::exec(*other, "UPDATE QUARN_FIS.EMPRESA SET RAZAO_SOCIAL = 'EM USO' WHERE CODIGO_EMPRESA = 1");
    const QString locked =
        isPg(db) ? raisedBy(db, "SELECT * FROM QUARN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1 FOR UPDATE NOWAIT")
                 : (db.connection().runScript("PRAGMA busy_timeout = 0"),
                    raisedBy(db, "UPDATE QUARN_FIS.EMPRESA SET RAZAO_SOCIAL = 'B' WHERE CODIGO_EMPRESA = 1"));
    // The lock is released before the mapping call, so that call does not run while the other
    // transaction is still open.
    other->rollback();
    EXPECT_EQ(message(db, locked), "Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.")
        << locked.toStdString();

    // A lost connection: on PostgreSQL a session whose backend was terminated.
    QString lost = QStringLiteral("server closed the connection unexpectedly\n\tThis probably means the server "
                                  "terminated abnormally");
    if (isPg(db)) {
        auto victim = plant.otherSession(QStringLiteral("Victim"));
        const QVariant pid = PlantFixture::scalar(*victim, "SELECT pg_backend_pid()");
        // The victim's backend is terminated from the main session, and the next statement on the
        // victim yields the server's real lost-connection text.
        plant.scalar("SELECT pg_terminate_backend(CAST(:P AS integer))", {{"P", pid}});
        lost = raisedBy(*victim, "SELECT 1 FROM DUAL");
    }
    EXPECT_EQ(message(db, lost), "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.")
        << lost.toStdString();

    // The module's own messages, and anything no rule knows, come back unchanged.
    for (const QString& raised :
         {QStringLiteral("Tipo de dado inválido!"), QStringLiteral("Extensão de arquivo não suportada!"),
          QStringLiteral("ctb_online: lançamento recusado"), QStringLiteral("")})
        EXPECT_EQ(message(db, raised), raised);
}

TEST_P(ServerObjectsTest, inconsistenciesAreRecordedOnceAndCleared)
{
    QE_PLANT(plant, GetParam());
    for (int c : {1, 2})
        plant.addCompany(c);
    // Two findings belong to company 1 (ids 101 and 102) and one to company 2 (id 201). Each row
    // also uses its id as CHAVE.
    const std::pair<int, int> pending[] = {{101, 1}, {102, 1}, {201, 2}};
    for (const auto& [id, company] : pending)
        plant.exec("INSERT INTO QUARN_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE,"
                   " ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (:I, :C, :D, :I, 'NFS', 'DOC', 'Conta sem plano')",
                   {{"I", id}, {"C", company}, {"D", QDateTime(QDate(2026, 3, 2), QTime(8, 0))}});
    auto grava = [&] {
        return plant.scalar("SELECT QUARN_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia FROM DUAL").toInt();
    };
    auto zera = [&] {
        return plant.scalar("SELECT QUARN_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia FROM DUAL").toInt();
    };
    auto count = [&](const char* table) {
        return plant.scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_FIS.%1").arg(QLatin1String(table))).toInt();
    };

    setEmpresa(plant.db(), 1);
    // With company 1 set, only its two findings are recorded, and their ids add up to 101 + 102 =
    // 203.
    EXPECT_EQ(grava(), 2);
    EXPECT_EQ(plant.scalar("SELECT SUM(ID_INCONSISTENCIA) FROM QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 203);
    // A second call finds nothing new, so recording does not copy a finding twice.
    EXPECT_EQ(grava(), 0) << "each finding is recorded once";
    // Clearing removes company 1's two pending rows and leaves company 2's row.
    EXPECT_EQ(zera(), 2);
    EXPECT_EQ(count("INCONSISTENCIA_PENDENTE"), 1) << "the other company's finding stays";

    setEmpresa(plant.db(), QVariant()); // no company: every company
    // With no company set, the remaining finding of company 2 is recorded, making 3 recorded rows
    // in all, and clearing then empties the pending table.
    EXPECT_EQ(grava(), 1);
    EXPECT_EQ(count("INCONSISTENCIA_CONTABILIZACAO"), 3);
    EXPECT_EQ(zera(), 1);
    EXPECT_EQ(count("INCONSISTENCIA_PENDENTE"), 0);
}

TEST_P(ServerObjectsTest, currentBlockViewPicksTheLatestRowAndTheGreaterIdOnATie)
{
    QE_PLANT(plant, GetParam());
    plant.addCompany(1);
    plant.addWarehouse(10, 1);
    plant.addProduct(5);
    for (int label : {1, 2, 3})
        plant.addLabel(label, 10, 5);
    plant.addSector(1, "QUALIDADE");
    plant.addSector(2, "EXPEDICAO");
    plant.addReason(1, "B", "CONTAMINACAO");
    plant.addReason(2, "D", "LIBERADO PELO SIF");
    const QDateTime t0(QDate(2026, 3, 1), QTime(8, 0));

    // Label 1: ids against time order, so the latest row is not the greatest id. (The database takes a
    // label's rows only in time order, the id breaking a tie.)
    plant.addHistory(30, 1, 1, t0, 1, 1);
    plant.addHistory(20, 1, 1, t0.addSecs(60), 1, 1);
    // The latest row of label 1 is a release (0) in sector 2 with reason 2, and the checks below
    // expect those sector and reason descriptions.
    plant.addHistory(10, 1, 0, t0.addSecs(3600), 2, 2);
    // Label 2: two rows at the same instant; the greater id wins.
    plant.addHistory(40, 2, 0, t0, 2, 2);
    // Both rows of label 2 are at t0; the block, id 41, must win over id 40.
    plant.addHistory(41, 2, 1, t0, 1, 1);
    // Label 3: no history, no row.

    engine::Query q(plant.db());
    q.setSql("SELECT ID_LOTE_ENTRADA, ID_HIST_BLOQUEIO_LOTE_ENTRADA, DATA_OPERACAO, USUARIO,"
             " DESCRICAO_SETOR_INDUSTRIA, DESCRICAO_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, BLOQUEADO"
             " FROM QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA");
    q.open();
    // Rows come ordered by label, so the first row must be label 1 and carry history id 10 from an
    // hour after t0.
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("ID_LOTE_ENTRADA").toInt(), 1);
    EXPECT_EQ(q.field("ID_HIST_BLOQUEIO_LOTE_ENTRADA").toInt(), 10);
    EXPECT_EQ(q.field("DATA_OPERACAO").toDateTime(), t0.addSecs(3600));
    EXPECT_EQ(q.field("DESCRICAO_SETOR_INDUSTRIA").toString(), "EXPEDICAO");
    EXPECT_EQ(q.field("DESCRICAO_MOTIVO_BLOQUEIO").toString(), "LIBERADO PELO SIF");
    EXPECT_EQ(q.field("NUMERO_DOCUMENTO").toString(), "DOC-10");
    EXPECT_EQ(q.field("USUARIO").toString(), "QUALIDADE");
    q.next();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("ID_LOTE_ENTRADA").toInt(), 2);
    EXPECT_EQ(q.field("ID_HIST_BLOQUEIO_LOTE_ENTRADA").toInt(), 41);
    EXPECT_EQ(q.field("BLOQUEADO").toInt(), 1);
    q.next();
    // Label 3 has no history and so no row; the view yields nothing for it rather than a row of
    // nulls.
    EXPECT_TRUE(q.eof()) << "a label without history has no current block";
}

TEST_P(ServerObjectsTest, sequencesGiveDistinctIncreasingKeysAcrossSessions)
{
    QE_PLANT(plant, GetParam());
    auto other = plant.otherSession(QStringLiteral("SecondSequenceUser"));
    // Both sequences are checked the same way.
    for (const char* seq : {"SQ_BLOQUEIO_LOTE_ENTRADA", "SQ_HIST_BLOQUEIO_LOTE_ENTRADA"}) {
        const QString sql = QStringLiteral("SELECT QUARN_PCP.%1.NEXTVAL ID FROM DUAL").arg(QLatin1String(seq));
        QSet<qint64> seen;
        qint64 last[2] = {0, 0};
        for (int i = 0; i < 20; ++i) {
            // Calls alternate between the two sessions: even i uses the main session and odd i the
            // other. Each session's own values must rise strictly.
            Database& db = i % 2 ? *other : plant.db();
            const qint64 v = PlantFixture::scalar(db, sql).toLongLong();
            EXPECT_GT(v, last[i % 2]) << seq;
            last[i % 2] = v;
            seen.insert(v);
        }
        // Twenty distinct values across both sessions means no number was handed to both, and
        // every value is at least 1.
        EXPECT_EQ(seen.size(), 20) << seq;
        EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 1) << seq;
    }
}

TEST_P(ServerObjectsTest, slaughterLotNamesItsFarmAndTown)
{
    QE_PLANT(plant, GetParam());
    plant.addCompany(1);
    // Farm 1 has a town and a state, farm 2 neither, farm 3 only a town, farm 4 only a state.
    plant.exec("INSERT INTO QUARN_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, MUNICIPIO, UF) VALUES"
               " (1, 'FAZENDA BOA VISTA', 'ARAGUAÍNA', 'TO')");
    plant.exec("INSERT INTO QUARN_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME) VALUES (2, 'SITIO DO IPE')");
    plant.exec("INSERT INTO QUARN_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, MUNICIPIO) VALUES"
               " (3, 'FAZENDA NOVA', 'GURUPI')");
    plant.exec(
        "INSERT INTO QUARN_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, UF) VALUES (4, 'FAZENDA SUL', 'MS')");
    // Orders 1 to 4 point at farms 1 to 4. Order 5 gets a null typed as LongLong instead of a
    // farm.
    for (int order = 1; order <= 5; ++order)
        plant.exec(
            "INSERT INTO QUARN_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL)"
            " VALUES (:O, 1, :F)",
            {{"O", order}, {"F", order <= 4 ? QVariant(order) : QVariant(QMetaType(QMetaType::LongLong))}});
    const QDateTime day(QDate(2026, 3, 1), QTime(0, 0));
    // Lots 1, 2, 4 and 5 reach farms 1, 2, 3 and 4 through orders 1 to 4. Lot 3 has no order, and
    // lot 6 has order 5, which has no farm.
    for (const auto& [lot, order] : {std::pair<int, QVariant>{1, 1}, {2, 2}, {3, QVariant()}, {4, 3}, {5, 4}, {6, 5}})
        plant.exec("INSERT INTO QUARN_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO)"
                   " VALUES (:L, :D, :L, :O)",
                   {{"L", lot}, {"D", day}, {"O", order}});

    // The state goes with the town: without a town it is left out too.
    const std::pair<int, QVariant> cases[] = {{1, "FAZENDA BOA VISTA - ARAGUAÍNA/TO"},
                                              {2, "SITIO DO IPE"},
                                              {3, QVariant()},
                                              {4, "FAZENDA NOVA - GURUPI"},
                                              {5, "FAZENDA SUL"},
                                              {6, QVariant()},
                                              {99, QVariant()}};
    for (const auto& [lot, expected] : cases) {
        const QVariant got =
            plant.scalar("SELECT quarn_pec.pkg_lote_abate.propriedade_rural_lote_cidade(:L) P FROM DUAL", {{"L", lot}});
        EXPECT_EQ(got.isNull(), expected.isNull()) << "lot " << lot;
        EXPECT_EQ(got.toString(), expected.toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerObjectsTest, testing::ValuesIn(kBackends));

} // namespace
