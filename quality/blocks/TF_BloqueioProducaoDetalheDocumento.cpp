/*
 * Builds the detail dialog for one open block record on BlockDetailBase. It sets the record
 * statement and the label statement, and adds a hidden origin label above the labels. bindRecord
 * shows that label only when originhold has a caption for the record. Releasing checks the fields
 * and the right, then hands RecordRelease::run to the base's release.
 */
#include "TF_BloqueioProducaoDetalheDocumento.h"

#include "WorkbenchWidgets.h"

#include <LabelListSql.h>
#include <OriginHold.h>
#include <RecordRelease.h>
#include <SessionDatabase.h>

#include <QLabel>
#include <QVBoxLayout>

TF_BloqueioProducaoDetalheDocumento::TF_BloqueioProducaoDetalheDocumento(QWidget* owner)
    : BlockDetailBase(QStringLiteral("F_BloqueioProducaoDetalheDocumento"), owner)
{
    // Reads a record only while DATA_DESBLOQUEIO is null. The release-side columns come back as
    // constants, 0 or NULL, not from the record.
    Qr_HistBloqueioLoteEntrada.setSql(QStringLiteral(
        "SELECT B.ID_SETOR_INDUSTRIA, S.CODIGO_SETOR, S.DESCRICAO DESCRICAO_SETOR,"
        " S.CODIGO_SETOR || ' ' || S.DESCRICAO DESCRICAO_SETOR_BLOQUEADOR,"
        " B.ID_MOTIVO_BLOQUEIO, M.CODIGO_MOTIVO_BLOQUEIO, M.DESCRICAO DESCRICAO_MOTIVO,"
        " M.CODIGO_MOTIVO_BLOQUEIO || ' ' || M.DESCRICAO DESCRICAO_MOTIVO_BLOQUEADOR,"
        " 0 CODIGO_MOTIVO_DESBLOQUEIO, NULL DESCRICAO_MOTIVO_DESBLOQUEIO, 0 ID_SETOR_INDUSTRIA_DESBLOQUEIO,"
        " 0 CODIGO_SETOR_DESBLOQUEIO, NULL DESCRICAO_SETOR_DESBLOQUEIO,"
        " B.DATA_BLOQUEIO, B.USUARIO_BLOQUEIO, B.NUMERO_DOCUMENTO, B.OBSERVACAO, B.PARECER_DESBLOQUEIO,"
        " B.ID_BLOQUEIO_LOTE_ENTRADA"
        " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
        " JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO"
        " JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA"
        " WHERE B.DATA_DESBLOQUEIO IS NULL AND B.ID_BLOQUEIO_LOTE_ENTRADA = :id_bloqueio_lote_entrada"));
    Qr_Lote_Entrada.setSql(labelsql::recordLabels());

    // Inserted at index 0 so it sits first in the label panel. It stays hidden until bindRecord
    // finds a caption.
    lblOrigemBloqueada = wb::descriptionLabel(QStringLiteral("lblOrigemBloqueada"), QString(), Pnl_Desbloqueio);
    lblOrigemBloqueada->setWordWrap(true);
    lblOrigemBloqueada->hide();
    labelPanel()->insertWidget(0, lblOrigemBloqueada);
}

// Read by the record's id whatever its state: the record query reads only open records, and a
// released record still tells what it held.
void TF_BloqueioProducaoDetalheDocumento::bindRecord()
{
    BlockDetailBase::bindRecord();
    const QVariant id = Qr_HistBloqueioLoteEntrada.param(QStringLiteral("id_bloqueio_lote_entrada"));
    // A null parameter gives empty text, which hides the label below.
    const QString text =
        id.isNull() ? QString() : originhold::caption(originhold::ofRecord(sessionDatabase(), id.toLongLong()));
    lblOrigemBloqueada->setText(text);
    lblOrigemBloqueada->setVisible(!text.isEmpty());
}

int TF_BloqueioProducaoDetalheDocumento::openForRecord(QWidget* owner, const QVariant& idBloqueioLoteEntrada)
{
    TF_BloqueioProducaoDetalheDocumento d(owner);
    return d.runForRecord(idBloqueioLoteEntrada);
}

void TF_BloqueioProducaoDetalheDocumento::B_DesbloqueioClick()
{
    // Messages in the order checkReleaseFields expects them: sector, reason, missing opinion, then
    // an opinion not longer than 10 characters.
    checkReleaseFields({
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Setor Responsável\"."),
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Motivo Desbloqueio\"."),
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer!."),
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer com valor "
                       "maior que 10 caracteres!."),
    });
    checkReleaseRight();
    // The whole record is released through RecordRelease, with no per-label selection as in the
    // return dialog.
    release([](engine::Database& db, const RecordReleaseRequest& request) { RecordRelease::run(db, request); });
}
