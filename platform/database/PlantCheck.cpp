#include "PlantCheck.h"

#include "HistoryChainCheck.h"

#include <DbError.h>
#include <SqlText.h>

namespace plantdb {

namespace {

// Each rule is one statement whose rows are its violations: a subject id and up to three
// values that the rule's text explains.
struct RuleQuery
{
    PlantCheck::Rule rule;
    const char* subject;
    const char* sql;
    QString (*detail)(const engine::Cursor&);
};

QString text(const engine::Cursor& c, int column)
{
    return c.isNull(column) ? QStringLiteral("none") : QString::fromUtf8(c.utf8(column));
}

const char* const latestRows =
    "(SELECT H.ID_LOTE_ENTRADA, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.BLOQUEADO, H.ID_BLOQUEIO_LOTE_ENTRADA,"
    " ROW_NUMBER() OVER (PARTITION BY H.ID_LOTE_ENTRADA"
    " ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC) RN"
    " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H)";

// The boxes each hold in force reaches, origin kind by origin kind as the recall reads them: a lot's
// quarters and its day's offal, a reception's boxes and those traced to it, an order's boxes; then
// the boxes of the deboning orders that weighed any of those, but for quarters cut under their own
// order. Only the hold's company's boxes count.
const char* const kOriginHold = R"SQL(
WITH VIGENTE AS (
       SELECT O.ID_BLOQUEIO_ORIGEM, O.ID_BLOQUEIO_LOTE_ENTRADA, O.TIPO_ORIGEM, O.ID_LOTE_ABATE,
              O.ID_RECEPCAO_PRODUTO, O.ID_TABELA_PCP, O.CODIGO_EMPRESA
         FROM QUARN_PCP.BLOQUEIO_ORIGEM O
         JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = O.ID_BLOQUEIO_LOTE_ENTRADA
        WHERE B.DATA_DESBLOQUEIO IS NULL),
     LOTE AS (
       SELECT V.ID_BLOQUEIO_ORIGEM, Q.ID_LOTE_ENTRADA
         FROM VIGENTE V
         JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_LOTE_ABATE = V.ID_LOTE_ABATE
         JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE
        WHERE V.TIPO_ORIGEM = 'L'
       UNION ALL
       SELECT V.ID_BLOQUEIO_ORIGEM, LE.ID_LOTE_ENTRADA
         FROM VIGENTE V
         JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = V.ID_LOTE_ABATE
         JOIN QUARN_PCP.TABELA_PCP TP ON TP.DATA_PROGRAMACAO = LA.DATA AND TP.CODIGO_EMPRESA = V.CODIGO_EMPRESA
         JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_TABELA_PCP = TP.ID_TABELA_PCP
         JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
        WHERE V.TIPO_ORIGEM = 'L' AND PR.TIPO_CLASSIFICACAO = 'MIU'
          AND EXISTS (SELECT 1 FROM QUARN_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)),
     RECEPCAO AS (
       SELECT V.ID_BLOQUEIO_ORIGEM, LE.ID_LOTE_ENTRADA
         FROM VIGENTE V
         JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_RECEPCAO_PRODUTO = V.ID_RECEPCAO_PRODUTO
         JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO
        WHERE V.TIPO_ORIGEM = 'R'
       UNION ALL
       SELECT V.ID_BLOQUEIO_ORIGEM, LE.ID_LOTE_ENTRADA
         FROM VIGENTE V
         JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_RECEPCAO_ORIGEM = V.ID_RECEPCAO_PRODUTO
        WHERE V.TIPO_ORIGEM = 'R'),
     ORDEM AS (
       SELECT V.ID_BLOQUEIO_ORIGEM, LE.ID_LOTE_ENTRADA
         FROM VIGENTE V
         JOIN QUARN_PCP.LOTE_ENTRADA LE ON LE.ID_TABELA_PCP = V.ID_TABELA_PCP
        WHERE V.TIPO_ORIGEM = 'O'),
     DIRETO AS (
       SELECT * FROM LOTE UNION SELECT * FROM RECEPCAO UNION SELECT * FROM ORDEM),
     DESOSSA AS (
       SELECT D.ID_BLOQUEIO_ORIGEM, LD.ID_LOTE_ENTRADA
         FROM DIRETO D
         JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = D.ID_LOTE_ENTRADA
         JOIN QUARN_PCP.TABELA_PCP TP ON TP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
         JOIN QUARN_PCP.LOTE_ENTRADA LD ON LD.ID_TABELA_PCP = TP.ID_TABELA_PCP
        WHERE NOT EXISTS (SELECT 1 FROM QUARN_PCP.QUARTEIO QD
                           WHERE QD.ID_LOTE_ENTRADA = LD.ID_LOTE_ENTRADA AND QD.ID_TABELA_PCP = LD.ID_TABELA_PCP)),
     ALCANCE AS (
       SELECT * FROM DIRETO UNION SELECT * FROM DESOSSA)
SELECT L.ID_LOTE_ENTRADA, MIN(V.ID_BLOQUEIO_LOTE_ENTRADA), L.NUMERO_CAIXA
  FROM ALCANCE X
  JOIN VIGENTE V ON V.ID_BLOQUEIO_ORIGEM = X.ID_BLOQUEIO_ORIGEM
  JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = X.ID_LOTE_ENTRADA
  JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO
 WHERE A.CODIGO_EMPRESA = V.CODIGO_EMPRESA
   AND NVL(L.BLOQUEADO, 0) = 0 AND L.EXPEDIDO = 0 AND L.CANCELADO = 0
 GROUP BY L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA
 ORDER BY 1
)SQL";

const QList<RuleQuery>& ruleQueries()
{
    static const QList<RuleQuery> rules = {
        {{"flag-latest", "a label is blocked exactly when its flag is 1 and its latest history row is a block row"},
         "label",
         "SELECT L.ID_LOTE_ENTRADA, NVL(L.BLOQUEADO, 0), X.ID_HIST_BLOQUEIO_LOTE_ENTRADA, X.BLOQUEADO"
         " FROM QUARN_PCP.LOTE_ENTRADA L LEFT JOIN %LATEST% X"
         " ON X.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA AND X.RN = 1"
         " WHERE NVL(L.BLOQUEADO, 0) <> NVL(X.BLOQUEADO, 0) ORDER BY 1",
         [](const engine::Cursor& c) {
             return QStringLiteral("flag %1, latest history row %2 %3")
                 .arg(c.toInt64(1))
                 .arg(text(c, 2))
                 .arg(c.isNull(3) ? QString() : c.toInt64(3) ? QStringLiteral("(block)") : QStringLiteral("(unblock)"));
         }},
        {{"history-alternates",
          "every flag change has exactly one history row: a label's rows alternate block and unblock, a block first"},
         "history row",
         "SELECT S.ID_HIST_BLOQUEIO_LOTE_ENTRADA, S.ID_LOTE_ENTRADA, S.BLOQUEADO, S.ANTERIOR FROM"
         " (SELECT H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.ID_LOTE_ENTRADA, H.BLOQUEADO,"
         " LAG(H.BLOQUEADO) OVER (PARTITION BY H.ID_LOTE_ENTRADA"
         " ORDER BY H.DATA_OPERACAO, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA) ANTERIOR"
         " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H) S"
         " WHERE S.BLOQUEADO = NVL(S.ANTERIOR, 0) ORDER BY 1",
         [](const engine::Cursor& c) {
             const QString act = c.toInt64(2) ? QStringLiteral("block") : QStringLiteral("unblock");
             return c.isNull(3) ? QStringLiteral("label %1: its first row is an unblock").arg(c.toInt64(1))
                                : QStringLiteral("label %1: a %2 row follows a %2 row").arg(c.toInt64(1)).arg(act);
         }},
        {{"history-record", "every history row's record exists and belongs to the label's company"},
         "history row",
         "SELECT H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.ID_BLOQUEIO_LOTE_ENTRADA, B.CODIGO_EMPRESA, A.CODIGO_EMPRESA"
         " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
         " JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA"
         " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
         " LEFT JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
         " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA IS NOT NULL"
         " AND (B.ID_BLOQUEIO_LOTE_ENTRADA IS NULL OR B.CODIGO_EMPRESA <> A.CODIGO_EMPRESA) ORDER BY 1",
         [](const engine::Cursor& c) {
             return c.isNull(2) ? QStringLiteral("record %1 does not exist").arg(c.toInt64(1))
                                : QStringLiteral("record %1 of company %2, label of company %3")
                                      .arg(c.toInt64(1))
                                      .arg(c.toInt64(2))
                                      .arg(c.toInt64(3));
         }},
        {{"open-record-history",
          "an open record has at least one history row, unless it holds an origin (which may have no box yet)"},
         "record",
         "SELECT B.ID_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
         " WHERE B.DATA_DESBLOQUEIO IS NULL AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
         " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA)"
         " AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.BLOQUEIO_ORIGEM O"
         " WHERE O.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA) ORDER BY 1",
         [](const engine::Cursor&) { return QStringLiteral("open, no history row"); }},
        {{"closed-record-release", "a closed record has its release user and date, an open one neither"},
         "record",
         "SELECT B.ID_BLOQUEIO_LOTE_ENTRADA, B.USUARIO_DESBLOQUEIO, B.DATA_DESBLOQUEIO"
         " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
         " WHERE (B.DATA_DESBLOQUEIO IS NULL) <> (NVL(B.USUARIO_DESBLOQUEIO, '') = '') ORDER BY 1",
         [](const engine::Cursor& c) {
             return c.isNull(2) ? QStringLiteral("release user %1 without a release date").arg(text(c, 1))
                                : QStringLiteral("release date without a release user");
         }},
        {{"history-before-record", "no history row of a record is dated before the record itself"},
         "history row",
         "SELECT H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.ID_BLOQUEIO_LOTE_ENTRADA, H.DATA_OPERACAO, B.DATA_BLOQUEIO"
         " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
         " JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
         " WHERE H.DATA_OPERACAO < B.DATA_BLOQUEIO ORDER BY 1",
         [](const engine::Cursor& c) {
             return QStringLiteral("dated %1, its record %2 dated %3")
                 .arg(text(c, 2))
                 .arg(c.toInt64(1))
                 .arg(text(c, 3));
         }},
        {{"closed-record-holds",
          "a released record holds no label: none stays blocked with its latest row a block of it (returns, "
          "released label by label, excepted)"},
         "label",
         "SELECT L.ID_LOTE_ENTRADA, B.ID_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L"
         " JOIN %LATEST% X ON X.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA AND X.RN = 1"
         " JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = X.ID_BLOQUEIO_LOTE_ENTRADA"
         " WHERE X.BLOQUEADO = 1 AND L.BLOQUEADO = 1 AND B.DATA_DESBLOQUEIO IS NOT NULL"
         " AND B.ID_BOLETIM_OCORRENCIA_DEV IS NULL ORDER BY 1",
         [](const engine::Cursor& c) {
             return QStringLiteral("still blocked under released record %1").arg(c.toInt64(1));
         }},
        {{"origin-hold",
          "every box in stock that a hold in force reaches (as the recall of its lot, reception or order lists "
          "it) is blocked"},
         "label",
         kOriginHold,
         [](const engine::Cursor& c) {
             return QStringLiteral("box %1 free while record %2 holds its origin").arg(text(c, 2)).arg(c.toInt64(1));
         }},
    };
    return rules;
}

} // namespace

QList<PlantCheck::Rule> PlantCheck::rules()
{
    QList<Rule> out;
    for (const RuleQuery& q : ruleQueries())
        out << q.rule;
    out << HistoryChainCheck::rule();
    return out;
}

qint64 PlantCheck::run(engine::Connection& c, const Report& report)
{
    const bool pg = c.backend() == engine::Backend::Postgres;
    const bool own = !c.inTransaction();
    if (own)
        c.execute(pg ? QStringLiteral("START TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY")
                     : QStringLiteral("BEGIN"));
    qint64 found = 0;
    try {
        for (const RuleQuery& q : ruleQueries()) {
            const QString sql = QString::fromUtf8(q.sql).replace(QStringLiteral("%LATEST%"),
                                                                 QString::fromUtf8(latestRows));
            auto cur = c.run(c.dialect().render(engine::SqlText(sql)).sql, {});
            while (cur->fetch()) {
                ++found;
                if (report)
                    report({QString::fromUtf8(q.rule.name),
                            QStringLiteral("%1 %2").arg(QString::fromUtf8(q.subject)).arg(cur->toInt64(0)),
                            q.detail(*cur)});
            }
        }
        found += HistoryChainCheck::run(c, report);
    } catch (...) {
        if (own)
            c.execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    if (own)
        c.execute(QStringLiteral("COMMIT"));
    return found;
}

QList<Violation> PlantCheck::violations(engine::Connection& c)
{
    QList<Violation> out;
    run(c, [&out](const Violation& v) { out << v; });
    return out;
}

} // namespace plantdb
