/*
 * Builds a read-only viewer of one label's block history row. It lays out the sector, reason,
 * document, observation and date/user stamp, reads them from Qr_HistBloqueioLoteEntrada, and
 * offers disabled Novo and Grava buttons. openForHistory opens the query, disables the inputs and
 * runs the dialog modally. The fields are filled only when the dialog shows, through showEvent,
 * FormShow and showRecord, so the query must already be open by then. Nothing is written back.
 */
#include "TF_BloqueioProducaoDetalheEtiqueta.h"

#include "BlockDialogParts.h"
#include "WorkbenchWidgets.h"

#include <EventGuard.h>
#include <StandardIcon.h>
#include <TNumEdit.h>

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QLabel* dbText(const char* name, QWidget* parent)
{
    return wb::descriptionLabel(QString::fromLatin1(name), QString(), parent);
}

// An integer code field with thousands separators and a fixed 80 width, tagged with the column it
// shows.
TDBNumEdit* codeEdit(const char* name, const char* field, QWidget* parent)
{
    auto* e = new TDBNumEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(QString::fromLatin1(field));
    e->setDecimals(0);
    e->setShowSeparator(true);
    e->setFixedWidth(80);
    return e;
}

} // namespace

TF_BloqueioProducaoDetalheEtiqueta::TF_BloqueioProducaoDetalheEtiqueta(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheEtiqueta"));
    setWindowTitle(QStringLiteral("Detalhes Bloqueio"));
    setModal(true);

    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QString(),
                           ui::standardIcon(style(), QStyle::SP_FileIcon));
    // Novo stays disabled: this dialog never creates a row.
    B_Novo->setEnabled(false);
    B_Grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QString(),
                            ui::standardIcon(style(), QStyle::SP_DialogSaveButton));

    Panel1 = new QFrame(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* outer = new QVBoxLayout(clientArea());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(10, 10, 10, 10);

    Edt_SetorResponsavel = codeEdit("Edt_SetorResponsavel", "CODIGO_SETOR", Panel1);
    btnSetorResponsavel = blockui::lookupButton("btnSetorResponsavel", Panel1);
    DBText2 = dbText("DBText2", Panel1);
    Edt_MotivoBloqueio = codeEdit("Edt_MotivoBloqueio", "CODIGO_MOTIVO_BLOQUEIO", Panel1);
    btnMotivoBloqueio = blockui::lookupButton("btnMotivoBloqueio", Panel1);
    DBText3 = dbText("DBText3", Panel1);
    Edt_NumeroDocumento = new QLineEdit(Panel1);
    Edt_NumeroDocumento->setObjectName(QStringLiteral("Edt_NumeroDocumento"));
    Edt_NumeroDocumento->setMaxLength(100);
    DBMemo1 = new QPlainTextEdit(Panel1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBText1 = dbText("DBText1", Panel1);
    DBText5 = dbText("DBText5", Panel1);

    // Each caption spans all three columns above its row: code edit, lookup button, then
    // description.
    grid->addWidget(caption(QStringLiteral("Setor Responsável"), Panel1), 0, 0, 1, 3);
    grid->addWidget(Edt_SetorResponsavel, 1, 0);
    grid->addWidget(btnSetorResponsavel, 1, 1);
    grid->addWidget(DBText2, 1, 2);
    grid->addWidget(caption(QStringLiteral("Motivo Bloqueio"), Panel1), 2, 0, 1, 3);
    grid->addWidget(Edt_MotivoBloqueio, 3, 0);
    grid->addWidget(btnMotivoBloqueio, 3, 1);
    grid->addWidget(DBText3, 3, 2);
    grid->addWidget(caption(QStringLiteral("Número Documento"), Panel1), 4, 0, 1, 3);
    grid->addWidget(Edt_NumeroDocumento, 5, 0, 1, 3);
    grid->addWidget(caption(QStringLiteral("Observação"), Panel1), 6, 0, 1, 3);
    grid->addWidget(DBMemo1, 7, 0, 1, 3);
    auto* stamp = new QHBoxLayout;
    stamp->addWidget(caption(QStringLiteral("Data"), Panel1));
    stamp->addWidget(DBText1);
    stamp->addSpacing(20);
    stamp->addWidget(caption(QStringLiteral("Usuário"), Panel1));
    stamp->addWidget(DBText5);
    stamp->addStretch(1);
    grid->addLayout(stamp, 8, 0, 1, 3);
    // The description column takes the spare width, and the memo's row takes the spare height.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    // PARECER_DESBLOQUEIO is a NULL constant, since a history row has no opinion. The uppercase
    // parameter name must match the one openHistory sets.
    Qr_HistBloqueioLoteEntrada.setSql(QStringLiteral(
        "SELECT H.ID_SETOR_INDUSTRIA, S.CODIGO_SETOR, S.DESCRICAO DESCRICAO_SETOR, H.ID_MOTIVO_BLOQUEIO,"
        " M.CODIGO_MOTIVO_BLOQUEIO, M.DESCRICAO DESCRICAO_MOTIVO, H.DATA_OPERACAO, H.USUARIO,"
        " H.ID_BLOQUEIO_LOTE_ENTRADA, H.NUMERO_DOCUMENTO, H.OBSERVACAO_PARECER, NULL PARECER_DESBLOQUEIO,"
        " H.ID_HIST_BLOQUEIO_LOTE_ENTRADA"
        " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
        " JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = H.ID_MOTIVO_BLOQUEIO"
        " JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = H.ID_SETOR_INDUSTRIA"
        " WHERE H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = :ID_HIST_BLOQUEIO_LOTE_ENTRADA"));
    resize(460, 380);
}

int TF_BloqueioProducaoDetalheEtiqueta::openForHistory(QWidget* owner, const QVariant& idHistBloqueioLoteEntrada)
{
    TF_BloqueioProducaoDetalheEtiqueta dialog(owner);
    // The query is opened before exec, so the row is ready when showEvent fills the fields.
    dialog.openHistory(idHistBloqueioLoteEntrada);
    dialog.V_TipoOperacao = QStringLiteral("B");
    dialog.makeReadOnly();
    return dialog.exec();
}

void TF_BloqueioProducaoDetalheEtiqueta::openHistory(const QVariant& idHistBloqueioLoteEntrada)
{
    // Closed first, so the new parameter is read by a fresh open.
    Qr_HistBloqueioLoteEntrada.close();
    Qr_HistBloqueioLoteEntrada.setParam(QStringLiteral("ID_HIST_BLOQUEIO_LOTE_ENTRADA"), idHistBloqueioLoteEntrada);
    Qr_HistBloqueioLoteEntrada.open();
}

void TF_BloqueioProducaoDetalheEtiqueta::makeReadOnly()
{
    for (QWidget* w : {static_cast<QWidget*>(Edt_SetorResponsavel), static_cast<QWidget*>(Edt_MotivoBloqueio),
                       static_cast<QWidget*>(btnSetorResponsavel), static_cast<QWidget*>(btnMotivoBloqueio),
                       static_cast<QWidget*>(Edt_NumeroDocumento)})
        w->setEnabled(false);
    // The memo is read-only rather than disabled, so the user can still scroll a long observation.
    DBMemo1->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(Edt_SetorResponsavel), static_cast<QWidget*>(Edt_MotivoBloqueio),
                       static_cast<QWidget*>(Edt_NumeroDocumento), static_cast<QWidget*>(DBMemo1)})
        wb::paintInput(w, false);
    B_Grava->setEnabled(false);
}

void TF_BloqueioProducaoDetalheEtiqueta::showRecord()
{
    // With a closed query or no row, every value is an empty QVariant and the fields show blank.
    const bool row = Qr_HistBloqueioLoteEntrada.isOpen() && !Qr_HistBloqueioLoteEntrada.eof();
    auto value = [&](const char* field) {
        return row ? Qr_HistBloqueioLoteEntrada.field(QString::fromLatin1(field)) : QVariant();
    };
    Edt_SetorResponsavel->setFieldValue(value("CODIGO_SETOR"));
    DBText2->setText(value("DESCRICAO_SETOR").toString());
    Edt_MotivoBloqueio->setFieldValue(value("CODIGO_MOTIVO_BLOQUEIO"));
    DBText3->setText(value("DESCRICAO_MOTIVO").toString());
    Edt_NumeroDocumento->setText(value("NUMERO_DOCUMENTO").toString());
    DBMemo1->setPlainText(value("OBSERVACAO_PARECER").toString());
    // The date is formatted by blockui::dateTimeText and not shown raw.
    DBText1->setText(blockui::dateTimeText(value("DATA_OPERACAO")));
    DBText5->setText(value("USUARIO").toString());
}

void TF_BloqueioProducaoDetalheEtiqueta::FormShow()
{
    // "Sair" goes to the end of the toolbar: Novo, Grava, Sair.
    for (QAction* a : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(a) == B_Sair) {
            ToolBar1->removeAction(a);
            ToolBar1->addAction(a);
            break;
        }
    }
    // The fields are filled at show time from whatever row the query holds.
    showRecord();
}

void TF_BloqueioProducaoDetalheEtiqueta::showEvent(QShowEvent* event)
{
    // The base handles the event first, then FormShow runs inside ui::guarded.
    TF_Single_Form5::showEvent(event);
    ui::guarded([this] { FormShow(); });
}
