/*
 * Gives each SQLite connection the plant's server functions as application-defined SQL functions,
 * with per-connection session state in place of package variables. installServerObjects registers
 * onConnection once. For each new connection, onConnection reads the session user, creates one
 * SessionState, registers every entry of kFunctions with a shared pointer to it, and creates the
 * TEMP session tables. Some functions compute only from their arguments. Others read or write the
 * state, or run a query on the calling connection through Statement. Errors are reported on the
 * sqlite3_context, and after such an error a function sets no other result.
 */
#include "SqliteServerObjects.h"

#include "HistoryDigest.h"

#include <Connection.h>
#include <DbError.h>
#include <SqliteConnection.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

// The SQLite side of the plant's server objects. Rules are the same as the
// PL/pgSQL ones in sql/postgres_objects.sql; see platform/database/README.md.

namespace plantdb {

namespace {

// What an Oracle session keeps in package variables: one per connection.
struct SessionState
{
    // Unset until set_empresa runs; a NULL argument clears it again.
    std::optional<qint64> empresa;
    bool nlsSet = false;
    QString user; // the engine's session user (qe_user()), upper case
};

using StatePtr = std::shared_ptr<SessionState>;

// The user data is the heap StatePtr made for this function in onConnection; dereferencing twice
// gives the connection's shared state.
SessionState& stateOf(sqlite3_context* ctx)
{
    return **static_cast<StatePtr*>(sqlite3_user_data(ctx));
}

// One statement on the function's own connection, finalized on scope exit.
class Statement
{
public:
    // A failed prepare is reported on the context at once, and every later call on this object
    // does nothing.
    Statement(sqlite3_context* ctx, const char* sql) : ctx_(ctx), db_(sqlite3_context_db_handle(ctx))
    {
        if (sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False after any failure, so bind and step become no-ops and callers only need to check what
    // step returns.
    bool ok() const { return st_ != nullptr && !failed_; }
    void bind(int i, sqlite3_value* v)
    {
        if (ok())
            sqlite3_bind_value(st_, i, v);
    }
    // An empty optional binds NULL.
    void bind(int i, const std::optional<qint64>& v)
    {
        if (ok())
            v ? sqlite3_bind_int64(st_, i, *v) : sqlite3_bind_null(st_, i);
    }
    // SQLITE_ROW, SQLITE_DONE, or an error already reported to the context.
    int step()
    {
        if (!ok())
            return SQLITE_ERROR;
        // Only codes other than ROW and DONE are reported, and each is reported once.
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        return rc;
    }
    sqlite3_stmt* get() const { return st_; }

private:
    // Once an error is set on the context, the caller must set no other result; callers check
    // step's code for this reason.
    void fail()
    {
        failed_ = true;
        sqlite3_result_error(ctx_, sqlite3_errmsg(db_), -1);
    }
    sqlite3_context* ctx_;
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    bool failed_ = false;
};

// Reads the value as a double and truncates toward zero: 3.9 gives 3, -2.7 gives -2, and the text
// '12' gives 12.
std::optional<qint64> wholeNumber(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    return qint64(std::trunc(sqlite3_value_double(v)));
}

// The text is fetched before its byte count, so the count is the length of the UTF-8 form just
// made.
QByteArray text(sqlite3_value* v)
{
    return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QByteArray& t)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because t is often a temporary.
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// Zero-padded to a width, but never cut.
QByteArray padded(QByteArray s, int width)
{
    // For example, "7" at width 3 gives "007", while "12345" at width 3 stays "12345".
    return s.size() < width ? QByteArray(width - s.size(), '0') + s : s;
}

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The engine already exchanges dates and numbers in one fixed text form on
    // SQLite; the session only records that its formats are set.
    stateOf(ctx).nlsSet = true;
    sqlite3_result_null(ctx);
}

// The argument is truncated to a whole number.
void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    stateOf(ctx).empresa = wholeNumber(argv[0]);
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto& e = stateOf(ctx).empresa;
    e ? sqlite3_result_int64(ctx, *e) : sqlite3_result_null(ctx);
}

void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The result is 1 when the company has a row and 0 when it has none; on an error the context
    // already holds the message.
    Statement st(ctx, "SELECT 1 FROM quarn__empresas_permitidas WHERE codigo_empresa = ?1");
    st.bind(1, argv[0]);
    const int rc = st.step();
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        sqlite3_result_int(ctx, rc == SQLITE_ROW ? 1 : 0);
}

void formataRastreabilidade(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL date gives NULL, whatever the other arguments are.
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray empresa = QByteArray::number(wholeNumber(argv[0]).value_or(0));
    // A NULL or blank SIF becomes "0", and a NULL company becomes 0; company 7 with SIF "12" gives
    // "007-00012-" followed by the date part.
    QByteArray sif = sqlite3_value_type(argv[1]) == SQLITE_NULL ? QByteArray() : text(argv[1]).trimmed();
    if (sif.isEmpty())
        sif = "0";
    const QByteArray d = text(argv[2]); // yyyy-MM-dd...
    if (d.size() < 10) {
        sqlite3_result_error(ctx, "invalid date for the traceability code", -1);
        return;
    }
    // Takes the day from characters 8-9, the month from 5-6 and the year's last two digits from
    // 2-3, so yyyy-MM-dd becomes ddMMyy.
    const QByteArray ddmmyy = d.mid(8, 2) + d.mid(5, 2) + d.mid(2, 2);
    resultText(ctx, padded(empresa, 3) + '-' + padded(sif, 5) + '-' + ddmmyy);
}

void reformataRastreabilidade(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Spaces are removed and letters upper-cased: " ab 12 " with company 5 gives "005-AB12". A
    // NULL or all-space code gives NULL.
    const QByteArray code =
        sqlite3_value_type(argv[1]) == SQLITE_NULL ? QByteArray() : text(argv[1]).replace(' ', "").toUpper();
    if (code.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, padded(QByteArray::number(wholeNumber(argv[0]).value_or(0)), 3) + '-' + code);
}

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The message is upper-cased and matched against each LIKE pattern in ordem order, and the
    // first match wins. With no match, the message is returned unchanged.
    Statement st(ctx, "SELECT mensagem FROM quarn__regra_mensagem_erro WHERE upper(?1) LIKE padrao"
                      " ORDER BY ordem LIMIT 1");
    st.bind(1, argv[0]);
    const int rc = st.step();
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st.get(), 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_value(ctx, argv[0]);
}

void runCounting(sqlite3_context* ctx, const char* sql)
{
    auto& s = stateOf(ctx);
    Statement st(ctx, sql);
    // An unset company or company 0 binds NULL, and ?1 IS NULL in the statements then covers every
    // company.
    st.bind(1, s.empresa && *s.empresa != 0 ? s.empresa : std::nullopt);
    if (st.step() == SQLITE_DONE)
        sqlite3_result_int(ctx, sqlite3_changes(sqlite3_context_db_handle(ctx)));
}

void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Copies pending inconsistencies into the accounting table, skipping ids already there, so a
    // second call adds nothing new.
    runCounting(ctx, "INSERT INTO quarn_fis__inconsistencia_contabilizacao"
                     " (id_inconsistencia, codigo_empresa, data, chave, especie, documento, descricao_erro)"
                     " SELECT p.id_inconsistencia, p.codigo_empresa, p.data, p.chave, p.especie, p.documento,"
                     " p.descricao_erro FROM quarn_fis__inconsistencia_pendente p"
                     " WHERE (?1 IS NULL OR p.codigo_empresa = ?1) AND NOT EXISTS (SELECT 1 FROM"
                     " quarn_fis__inconsistencia_contabilizacao c WHERE c.id_inconsistencia = p.id_inconsistencia)");
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    runCounting(ctx, "DELETE FROM quarn_fis__inconsistencia_pendente WHERE ?1 IS NULL OR codigo_empresa = ?1");
}

void propriedadeRuralLoteCidade(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Builds "nome - municipio/uf". A NULL uf drops "/uf", and a NULL municipio drops the whole
    // suffix, because concatenation with NULL is NULL. An unknown lot gives NULL.
    Statement st(ctx, "SELECT p.nome || coalesce(' - ' || p.municipio || coalesce('/' || p.uf, ''), '')"
                      " FROM quarn_pec__lote_abate l"
                      " JOIN quarn_pec__ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado"
                      " JOIN quarn_pec__propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural"
                      " WHERE l.id_lote_abate = ?1");
    st.bind(1, argv[0]);
    const int rc = st.step();
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st.get(), 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
}

// Release rights: the rules of the PL/pgSQL functions of the same names. SQLite has no roles, so a
// rights row names the session user itself.
bool isSessionUser(const SessionState& s, sqlite3_value* name)
{
    // Both sides are upper case, since user was upper-cased when the connection opened; a NULL
    // name never matches.
    return sqlite3_value_type(name) != SQLITE_NULL && QString::fromUtf8(text(name)).toUpper() == s.user;
}

void usuarioConfere(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, isSessionUser(stateOf(ctx), argv[0]) ? 1 : 0);
}

// 1 or 0 as the rule says; -1 with the error already reported.
int ruleAnswer(sqlite3_context* ctx, const char* sql, sqlite3_value** argv, int args)
{
    Statement st(ctx, sql);
    for (int i = 0; i < args; ++i)
        st.bind(i + 1, argv[i]);
    return st.step() == SQLITE_ROW ? sqlite3_column_int(st.get(), 0) : -1;
}

// Gives 1 when the reason has no permission rows at all, or when one of its rows, with no sector
// or the given sector, names the session user.
const char* const kMayRelease =
    "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM quarn_pcp__permissao_desbloqueio P WHERE P.ID_MOTIVO_BLOQUEIO = ?1)"
    " OR EXISTS (SELECT 1 FROM quarn_pcp__permissao_desbloqueio P WHERE P.ID_MOTIVO_BLOQUEIO = ?1"
    " AND (P.ID_SETOR_INDUSTRIA IS NULL OR P.ID_SETOR_INDUSTRIA = ?2)"
    " AND quarn_pcp__pkg_permissao_desbloqueio__usuario_confere(P.USUARIO) = 1) THEN 1 ELSE 0 END";

// Gives 1 when no row grants at all, or when a granting row names the session user.
const char* const kMayGrant =
    "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM quarn_pcp__permissao_desbloqueio P WHERE P.CONCEDE = 1)"
    " OR EXISTS (SELECT 1 FROM quarn_pcp__permissao_desbloqueio P WHERE P.CONCEDE = 1"
    " AND quarn_pcp__pkg_permissao_desbloqueio__usuario_confere(P.USUARIO) = 1) THEN 1 ELSE 0 END";

void podeDesbloquear(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A negative answer means the error is already on the context, so no result is set.
    const int answer = ruleAnswer(ctx, kMayRelease, argv, 2);
    if (answer >= 0)
        sqlite3_result_int(ctx, answer);
}

void podeConceder(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int answer = ruleAnswer(ctx, kMayGrant, argv, 0);
    if (answer >= 0)
        sqlite3_result_int(ctx, answer);
}

// Setting an error result makes the SQL statement that called the function fail with this message.
void refuse(sqlite3_context* ctx, const QString& message)
{
    const QByteArray m = message.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

void confereDesbloqueio(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int answer = ruleAnswer(ctx, kMayRelease, argv, 2);
    if (answer < 0)
        return;
    // An allowed release returns 1; any other case ends in an error, so a trigger that calls this
    // stops the change.
    if (answer == 1) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    Statement st(ctx, "SELECT DESCRICAO FROM quarn_pcp__motivo_bloqueio WHERE ID_MOTIVO_BLOQUEIO = ?1");
    st.bind(1, argv[0]);
    const int rc = st.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return;
    // Names the reason by its description, or by its number when no reason row exists.
    const QString reason = rc == SQLITE_ROW
                               ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)))
                               : QString::number(wholeNumber(argv[0]).value_or(0));
    refuse(ctx,
           QStringLiteral("Usuário %1 sem permissão para desbloquear o motivo %2.").arg(stateOf(ctx).user, reason));
}

void confereConcessao(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int answer = ruleAnswer(ctx, kMayGrant, argv, 0);
    if (answer == 1)
        sqlite3_result_int(ctx, 1);
    else if (answer == 0)
        refuse(ctx, QStringLiteral("Usuário %1 sem permissão para alterar as permissões de desbloqueio.")
                        .arg(stateOf(ctx).user));
}

// The block history's seal (sql/sqlite_history_seal.sql): the row's ten columns and the previous
// row's seal, each as the text SQLite holds.
void histBloqueioSelo(sqlite3_context* ctx, int args, sqlite3_value** argv)
{
    // NULL maps to an empty Field, which keeps NULL apart from empty text. The views point into
    // SQLite's buffers and are used before the function returns.
    const auto field = [](sqlite3_value* v) -> HistoryDigest::Field {
        if (sqlite3_value_type(v) == SQLITE_NULL)
            return std::nullopt;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QByteArrayView(p, sqlite3_value_bytes(v));
    };
    HistoryDigest::Fields fields;
    // The first kFields arguments are the row's columns, and the last, at args - 1, is the
    // previous seal; the registration fixes args at kFields + 1.
    for (int i = 0; i < HistoryDigest::kFields; ++i)
        fields[size_t(i)] = field(argv[i]);
    resultText(ctx, HistoryDigest::of(fields, field(argv[args - 1])));
}

// A history row that would sort before its label's latest one (label number, the row's date).
void histBloqueioForaDeOrdem(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QByteArray stamp = text(argv[1]);
    bool ok = false;
    const qint64 msecs = engine::parseWallMsecs(stamp.constData(), stamp.size(), &ok);
    // A stamp the parser rejects is shown as it came.
    const QString when =
        ok ? engine::wallDateTime(msecs).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString::fromUtf8(stamp);
    refuse(ctx,
           QStringLiteral("Etiqueta %1: o histórico de bloqueio já tem lançamento posterior a %2. Tente novamente.")
               .arg(QString::fromUtf8(text(argv[0])), when));
}

// A box that a hold in force still holds is freed only by the release of the hold's record.
void recusaDesbloqueio(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL hold number is shown as 0.
    refuse(ctx, QStringLiteral("Etiqueta %1 pertence a uma origem bloqueada (bloqueio %2): libere o bloqueio para "
                               "desbloqueá-la.")
                    .arg(QString::fromUtf8(text(argv[0])))
                    .arg(wholeNumber(argv[1]).value_or(0)));
}

// The shipping gate's refusal (sql/sqlite_shipping_gate.sql): the box's number and the record of its
// latest history row, or "sem documento" when that row is no block under a record.
void recusaSaidaBloqueada(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Takes the lot's latest history row, by date and then by id; its record number is read only
    // when that row is a block.
    Statement st(ctx, "SELECT CASE WHEN H.BLOQUEADO = 1 THEN CAST(H.ID_BLOQUEIO_LOTE_ENTRADA AS INTEGER) END"
                      " FROM quarn_pcp__hist_bloqueio_lote_entrada H WHERE H.ID_LOTE_ENTRADA = ?1"
                      " ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1");
    st.bind(1, argv[0]);
    const int rc = st.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return;
    // Falls back to "sem documento" when there is no history row, or when the latest row is not a
    // block.
    const bool record = rc == SQLITE_ROW && sqlite3_column_type(st.get(), 0) != SQLITE_NULL;
    const QString bloqueio = record ? QString::number(sqlite3_column_int64(st.get(), 0)) : QStringLiteral("sem documento");
    refuse(ctx, QStringLiteral("Etiqueta %1 bloqueada pelo Controle de Qualidade (bloqueio %2): operação não permitida.")
                    .arg(QString::fromUtf8(text(argv[1])), bloqueio));
}

// deterministic sets SQLITE_DETERMINISTIC. The three entries that set it compute only from their
// arguments and read no state or tables.
struct Function
{
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

const Function kFunctions[] = {
    {"quarn__set_nls_parameters", 0, setNlsParameters, false},
    {"quarn__pkg_quarn__set_empresa", 1, setEmpresa, false},
    {"quarn__pkg_quarn__get_empresa", 0, getEmpresa, false},
    {"quarn__permissao_empresa", 1, permissaoEmpresa, false},
    {"quarn_pcp__pkg_parametros__formata_cod_rastreabilidade", 3, formataRastreabilidade, true},
    {"quarn_pcp__pkg_parametros__reformata_cod_rastreabilidade", 2, reformataRastreabilidade, true},
    {"quarn__pkg_erro__mensagem_erro", 1, mensagemErro, false},
    {"quarn_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, gravaInconsistencia, false},
    {"quarn_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, zeraInconsistencia, false},
    {"quarn_pec__pkg_lote_abate__propriedade_rural_lote_cidade", 1, propriedadeRuralLoteCidade, false},
    {"quarn_pcp__pkg_permissao_desbloqueio__usuario_confere", 1, usuarioConfere, false},
    {"quarn_pcp__pkg_permissao_desbloqueio__pode_desbloquear", 2, podeDesbloquear, false},
    {"quarn_pcp__pkg_permissao_desbloqueio__pode_conceder", 0, podeConceder, false},
    {"quarn_pcp__pkg_permissao_desbloqueio__confere_desbloqueio", 2, confereDesbloqueio, false},
    {"quarn_pcp__pkg_permissao_desbloqueio__confere_concessao", 0, confereConcessao, false},
    {"quarn_pcp__hist_bloqueio_selo", HistoryDigest::kFields + 1, histBloqueioSelo, true},
    {"quarn_pcp__hist_bloqueio_fora_de_ordem", 2, histBloqueioForaDeOrdem, false},
    {"quarn_pcp__pkg_bloqueio_origem__recusa_desbloqueio", 2, recusaDesbloqueio, false},
    {"quarn_pcp__recusa_saida_bloqueada", 2, recusaSaidaBloqueada, false},
};

// TEMP tables shadow any main table of the same name and die with the connection:
// two workstations never see each other's lists or session rows.
const char* const kSessionTables =
    "CREATE TEMP TABLE IF NOT EXISTS quarn__clausula_in (CHAVE INTEGER NOT NULL, NUMERO INTEGER, DATA TIMESTAMP,"
    " CARACTER TEXT);"
    "CREATE INDEX IF NOT EXISTS temp.ix_clausula_in ON quarn__clausula_in (CHAVE, NUMERO);"
    "CREATE TEMP TABLE IF NOT EXISTS quarn__quarn_session (NAME TEXT NOT NULL, C_VALUE TEXT, N_VALUE NUMERIC);";

// The user the engine gave the connection; its qe_user() is registered before the hooks run.
QString sessionUser(sqlite3* db)
{
    // The result is empty when the query cannot be prepared or gives no row.
    sqlite3_stmt* st = nullptr;
    QString user;
    if (sqlite3_prepare_v2(db, "SELECT qe_user()", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        user = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toUpper();
    sqlite3_finalize(st);
    return user;
}

void onConnection(sqlite3* db)
{
    // Each registration holds its own heap copy of the shared pointer, deleted by the destructor
    // callback, so the state lives until the connection's last function goes.
    auto state = std::make_shared<SessionState>();
    state->user = sessionUser(db);
    for (const Function& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, new StatePtr(state), f.fn, nullptr, nullptr,
                                   [](void* p) { delete static_cast<StatePtr*>(p); });
    }
    char* error = nullptr;
    // The TEMP tables come after the functions. A failure frees SQLite's message and is thrown as
    // a DbError.
    if (sqlite3_exec(db, kSessionTables, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw engine::DbError(message);
    }
}

} // namespace

void installServerObjects()
{
    // call_once makes repeated calls do nothing, even from several threads; the hook reaches only
    // connections opened after it is added.
    static std::once_flag once;
    std::call_once(once, [] { engine::SqliteConnection::addConnectionHook(onConnection); });
}

} // namespace plantdb
