/*
 * Builds the documents page's list of open block records for one company and binds its filters.
 * matchMode turns the operator combo's text into the mode that documentmatch expects. statement()
 * builds the SQL once from three parts: the origin-hold texts, the per-record label totals and the
 * shared tail from recordlist. prepare() passes the common parameters to recordlist and then binds
 * the sector, reason and return-blocking values that appear only in this statement.
 */
#include "DocumentSearch.h"

#include "RecordListSql.h"

#include <OriginHold.h>

#include <Query.h>

#include <QStringList>

namespace documentsearch {

int matchMode(const QString& comboText, const QString& documentText)
{
    // A blank document text lists every record, whatever the combo shows.
    if (documentText.trimmed().isEmpty())
        return SemDocumento;
    static const QStringList modes{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                                   QStringLiteral("Finalizado"), QStringLiteral("=")};
    // The mode is the text's position in the list: "Contendo" gives 0, "=" gives 3, and a text not
    // in the list gives -1.
    return int(modes.indexOf(comboText));
}

// The counts and weights are summed per record first, over the open records of the company
// only, so a plant's closed history never enters the grouping. A record that holds an origin is
// listed before any box of it exists, so that it can be released.
const QString& statement()
{
    // Built on the first call and kept in the static. A null or 0 reason or sector code matches
    // any value. With return blocking at 1, records tied to a return bulletin are left out.
    static const QString sql = QStringLiteral("WITH RECURSIVE ") +
        originhold::joinedTexts(QStringLiteral(
            "O.CODIGO_EMPRESA = :CODIGO_EMPRESA AND EXISTS (SELECT 1 FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA R"
            " WHERE R.ID_BLOQUEIO_LOTE_ENTRADA = O.ID_BLOQUEIO_LOTE_ENTRADA AND R.DATA_DESBLOQUEIO IS NULL)")) +
        QStringLiteral(
        "\nSELECT 0 AS SELECIONADO, B.ID_BLOQUEIO_LOTE_ENTRADA, B.CODIGO_EMPRESA, B.ID_SETOR_INDUSTRIA,\n"
        "       B.ID_MOTIVO_BLOQUEIO, B.ID_BOLETIM_OCORRENCIA_DEV, B.NUMERO_DOCUMENTO, B.OBSERVACAO,\n"
        "       B.USUARIO_BLOQUEIO, B.DATA_BLOQUEIO, B.PARECER_DESBLOQUEIO, B.USUARIO_DESBLOQUEIO,\n"
        "       B.DATA_DESBLOQUEIO, S.CODIGO_SETOR, S.DESCRICAO AS DESCRICAO_SETOR,\n"
        "       M.CODIGO_MOTIVO_BLOQUEIO, M.DESCRICAO AS DESCRICAO_MOTIVO,\n"
        "       COALESCE(T.PESO_ETIQUETAS, 0) AS PESO_ETIQUETAS, COALESCE(T.QTDE_ETIQUETAS, 0) AS QTDE_ETIQUETAS,\n"
        "       OB.ORIGEM_BLOQUEADA\n"
        "  FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B\n"
        "  JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO\n"
        "  JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA\n"
        "  LEFT JOIN (SELECT H.ID_BLOQUEIO_LOTE_ENTRADA, SUM(L.PESO) AS PESO_ETIQUETAS,\n"
        "               COUNT(H.ID_HIST_BLOQUEIO_LOTE_ENTRADA) AS QTDE_ETIQUETAS\n"
        "          FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA R\n"
        "          JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_BLOQUEIO_LOTE_ENTRADA = R.ID_BLOQUEIO_LOTE_ENTRADA\n"
        "          JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA\n"
        "         WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.DATA_DESBLOQUEIO IS NULL AND L.CANCELADO = 0\n"
        "         GROUP BY H.ID_BLOQUEIO_LOTE_ENTRADA) T ON T.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA\n"
        "  LEFT JOIN ORIGENS_BLOQUEADAS OB ON OB.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA\n"
        " WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND (T.ID_BLOQUEIO_LOTE_ENTRADA IS NOT NULL OR OB.ID_BLOQUEIO_LOTE_ENTRADA IS NOT NULL)\n"
        "   AND B.DATA_DESBLOQUEIO IS NULL\n"
        "   AND (COALESCE(:CODIGO_MOTIVO_BLOQUEIO, 0) = 0 OR M.CODIGO_MOTIVO_BLOQUEIO = :CODIGO_MOTIVO_BLOQUEIO)\n"
        "   AND (COALESCE(:CODIGO_SETOR, 0) = 0 OR S.CODIGO_SETOR = :CODIGO_SETOR)\n"
        "   AND ((:ATIVA_BLOQUEIO_DEVOLUCAO = 1 AND B.ID_BOLETIM_OCORRENCIA_DEV IS NULL)\n"
        "        OR :ATIVA_BLOQUEIO_DEVOLUCAO = 0)\n") + recordlist::statementEnd();
    return sql;
}

void prepare(engine::Query& q, const Request& r)
{
    // recordlist::prepare sets the statement and binds the company, the block-date range and the
    // document match; the three parameters below belong only to this statement's WHERE.
    recordlist::prepare(q, statement(), r.empresa, r.dataBloqueio, r.operacao, r.numeroDocumento);
    q.setParam(QStringLiteral("CODIGO_SETOR"), r.setor);
    q.setParam(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), r.motivo);
    // The value 1 hides records that carry a return bulletin; 0 lists them all.
    q.setParam(QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO"), r.ativaBloqueioDevolucao);
}

} // namespace documentsearch
