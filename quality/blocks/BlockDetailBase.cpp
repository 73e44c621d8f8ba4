/*
 * Modal dialog for one blocked input-lot record: Qr_HistBloqueioLoteEntrada loads the record into
 * record_, the "Bloqueio" group shows it, and the release panel takes the sector, reason and
 * parecer for a release. runForRecord opens the record and runs the dialog in "D" mode, and each
 * showing calls FormShow, which arranges the toolbar and in that mode loads the record's labels
 * from Qr_Lote_Entrada. Handlers run through ui::guarded, and the checks stop a flow by throwing
 * ui::Abort after a warning. release copies the parecer into record_, builds a
 * RecordReleaseRequest and hands it to a caller-supplied write function, then closes the dialog.
 */
#include "BlockDetailBase.h"

#include "BlockDialogParts.h"
#include "LabelGrid.h"
#include "WorkbenchWidgets.h"

#include <BlockCodeCheck.h>
#include <BlockCodes.h>
#include <RecordRelease.h>
#include <ReleaseRights.h>

#include <Database.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <Messages.h>
#include <SessionDatabase.h>
#include <StandardIcon.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>
#include <TypedText.h>
#include <WriteFailure.h>

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const int maxMemo = 2000; // the columns' size; a longer parecer is refused, never cut

// Starts the label with empty text and makes it selectable, so the user can copy the value shown.
QLabel* dbText(const char* name, QWidget* parent)
{
    QLabel* l = wb::descriptionLabel(QString::fromLatin1(name), QString(), parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A null id becomes an empty optional, so the request carries "no value" rather than zero.
std::optional<qint64> idOf(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

// Zero stands for an empty field: checkReleaseFields refuses a zero sector or reason.
qint64 codeOf(const TNumEdit* edit)
{
    return qint64(edit->value());
}

} // namespace

// Copies the shared label-grid columns in the order of this list. A field missing from
// labelgrid::columns() is skipped, and a field listed twice there is added twice. The parecer
// column is appended last and stays hidden.
QVector<ui::GridColumn> BlockDetailBase::labelColumns()
{
    static const char* const fields[] = {
        "CODIGO_PRODUTO",
        "DESCRICAO_PRODUTO",
        "NUMERO_CAIXA",
        "QUANTIDADE_ETIQUETA",
        "PESO",
        "STATUS",
        "DESCRICAO_ENDERECO",
        "DESCRICAO_CAMARA",
        "ID_PALLET",
        "ID_TABELA_PCP",
        "ID_ORDEM_VENDA",
        "MERCADO_DESTINO",
        "DATA_PRODUCAO",
        "DATA_ABATE",
        "CODIGO_RASTREABILIDADE",
        "SIF",
        "DATA_BLOQUEIO",
        "USUARIO_BLOQUEIO",
        "DESCRICAO_SETOR_INDUSTRIA",
        "DESCRICAO_MOTIVO_BLOQUEIO",
        "ID_LOTE_ENTRADA",
        "ID_RECEPCAO_PRODUTO",
        "ID_BOLETIM_OCORRENCIA_DEV",
        "DS_LINHA_PRODUCAO",
        "SITUACAO_BLOQUEIO",
        "ID_BLOQUEIO_LOTE_ENTRADA",
    };
    QVector<ui::GridColumn> out;
    for (const char* field : fields) {
        for (const ui::GridColumn& c : labelgrid::columns())
            if (c.field == QLatin1String(field))
                out << c;
    }
    ui::GridColumn parecer;
    parecer.field = QStringLiteral("OBSERVACAO_PARECER");
    parecer.visible = false;
    out << parecer;
    return out;
}

// Builds the toolbar, then a header grid with the release panel in row 0 and the blocked-record
// group in row 1, and below them the label grid, which takes the remaining height.
BlockDetailBase::BlockDetailBase(const QString& objectName, QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Detalhes Bloqueio"));
    setModal(true);

    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QString(),
                           ui::standardIcon(style(), QStyle::SP_FileIcon));
    B_Novo->setEnabled(false);
    B_Grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QString(),
                            ui::standardIcon(style(), QStyle::SP_DialogSaveButton));
    B_Desbloqueio = addToolButton(QStringLiteral("B_Desbloqueio"), QStringLiteral("&Desbloquear"),
                                  QStringLiteral("Desbloquear o documento"),
                                  ui::standardIcon(style(), QStyle::SP_DialogApplyButton), 115);
    connect(B_Desbloqueio, &QToolButton::clicked, this, [this] { ui::guarded([this] { B_DesbloqueioClick(); }); });

    auto* outer = new QVBoxLayout(clientArea());
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    header_ = new QGridLayout;
    header_->setSpacing(6);
    header_->setColumnStretch(0, 1);
    outer->addLayout(header_);

    // Release area.
    Panel1 = new QFrame(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* release = new QGridLayout(Panel1);
    release->setContentsMargins(10, 8, 10, 8);
    release->setVerticalSpacing(3);
    // Each code field uses two layout rows (caption, then edit), so sector starts at row 0 and
    // reason at row 2; column 3 is a 16-pixel gap and column 4 holds the stretching parecer.
    const blockui::CodeField sector =
        blockui::addCodeField(release, 0, QStringLiteral("Setor Responsável"), "lblSetorResponsavel",
                              "Edt_SetorResponsavel", "btnSetorResponsavel", "Lbl_SetorResponsavel");
    lblSetorResponsavel = sector.caption;
    Edt_SetorResponsavel = sector.edit;
    btnSetorResponsavel = sector.button;
    Lbl_SetorResponsavel = sector.description;
    const blockui::CodeField reason =
        blockui::addCodeField(release, 2, QStringLiteral("Motivo Desbloqueio"), "lblMotivoBloqueio",
                              "Edt_MotivoBloqueio", "btnMotivoBloqueio", "Lbl_MotivoBloqueio");
    lblMotivoBloqueio = reason.caption;
    Edt_MotivoBloqueio = reason.edit;
    btnMotivoBloqueio = reason.button;
    Lbl_MotivoBloqueio = reason.description;
    Lbl_SetorResponsavel->setMinimumWidth(300);
    Lbl_MotivoBloqueio->setMinimumWidth(300);
    Label5 = new QLabel(QStringLiteral("Parecer"), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    DBMemo2 = new QPlainTextEdit(Panel1);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo2->setFixedHeight(72);
    release->addWidget(Label5, 0, 4);
    // The parecer spans rows 1 to 3 so that it sits beside both code fields.
    release->addWidget(DBMemo2, 1, 4, 3, 1);
    release->setColumnMinimumWidth(3, 16);
    release->setColumnStretch(4, 1);
    header_->addWidget(Panel1, 0, 0);

    // The record as blocked.
    GroupBox1 = new QGroupBox(QStringLiteral("  Bloqueio  "), clientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* blocked = new QGridLayout(GroupBox1);
    blocked->setContentsMargins(10, 6, 10, 8);
    blocked->setVerticalSpacing(3);
    blocked->setHorizontalSpacing(16);
    Edt_NumeroDocumento = new QLineEdit(GroupBox1);
    Edt_NumeroDocumento->setObjectName(QStringLiteral("Edt_NumeroDocumento"));
    Edt_NumeroDocumento->setMaxLength(100);
    Edt_NumeroDocumento->setReadOnly(true);
    Edt_NumeroDocumento->setFocusPolicy(Qt::ClickFocus);
    Edt_NumeroDocumento->setMinimumWidth(260);
    DBMemo1 = new QPlainTextEdit(GroupBox1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFocusPolicy(Qt::ClickFocus);
    DBMemo1->setFixedHeight(72);
    // DBMemo1 is read-only, but its text is still held to the columns' size.
    blockui::limitLength(DBMemo1, maxMemo);
    DBText1 = dbText("DBText1", GroupBox1);
    DBText5 = dbText("DBText5", GroupBox1);
    DBText4 = dbText("DBText4", GroupBox1);
    DBText6 = dbText("DBText6", GroupBox1);
    DBText1->setMinimumWidth(140);
    DBText5->setMinimumWidth(120);
    blocked->addWidget(wb::caption(QStringLiteral("Número Documento"), GroupBox1), 0, 0);
    blocked->addWidget(Edt_NumeroDocumento, 1, 0);
    blocked->addWidget(wb::caption(QStringLiteral("Data"), GroupBox1), 0, 1);
    blocked->addWidget(DBText1, 1, 1);
    blocked->addWidget(wb::caption(QStringLiteral("Usuário"), GroupBox1), 0, 2);
    blocked->addWidget(DBText5, 1, 2);
    blocked->addWidget(wb::caption(QStringLiteral("Setor Responsável"), GroupBox1), 2, 0);
    blocked->addWidget(DBText4, 3, 0);
    blocked->addWidget(wb::caption(QStringLiteral("Motivo"), GroupBox1), 2, 1, 1, 2);
    blocked->addWidget(DBText6, 3, 1, 1, 2);
    blocked->addWidget(wb::caption(QStringLiteral("Observação"), GroupBox1), 0, 3);
    blocked->addWidget(DBMemo1, 1, 3, 3, 1);
    blocked->setColumnStretch(3, 1);
    header_->addWidget(GroupBox1, 1, 0);

    // The labels held under the record.
    Pnl_Desbloqueio = new QFrame(clientArea());
    Pnl_Desbloqueio->setObjectName(QStringLiteral("Pnl_Desbloqueio"));
    labelPanel_ = new QVBoxLayout(Pnl_Desbloqueio);
    labelPanel_->setContentsMargins(0, 0, 0, 0);
    labelPanel_->setSpacing(4);
    Grid_LoteEntrada = new ui::DataGrid(Pnl_Desbloqueio);
    Grid_LoteEntrada->setObjectName(QStringLiteral("Grid_LoteEntrada"));
    Grid_LoteEntrada->view()->setObjectName(QStringLiteral("View_LoteEntrada"));
    Grid_LoteEntrada->setColumns(labelColumns());
    Grid_LoteEntrada->setSummaries(labelgrid::summaries());
    Grid_LoteEntrada->setFooterVisible(true);
    labelPanel_->addWidget(Grid_LoteEntrada, 1);
    outer->addWidget(Pnl_Desbloqueio, 1);

    // The filter lets F3 in either code edit open its lookup.
    for (TNumEdit* e : {Edt_SetorResponsavel, Edt_MotivoBloqueio})
        e->installEventFilter(this);
    connect(Edt_SetorResponsavel, &TNumEdit::exited, this,
            [this] { ui::guarded([this] { Edt_SetorResponsavelExit(); }); });
    connect(Edt_MotivoBloqueio, &TNumEdit::exited, this, [this] { ui::guarded([this] { Edt_MotivoBloqueioExit(); }); });
    connect(btnSetorResponsavel, &QToolButton::clicked, this,
            [this] { ui::guarded([this] { btnSetorResponsavelClick(); }); });
    connect(btnMotivoBloqueio, &QToolButton::clicked, this,
            [this] { ui::guarded([this] { btnMotivoBloqueioClick(); }); });

    setTabOrder(Edt_SetorResponsavel, Edt_MotivoBloqueio);
    setTabOrder(Edt_MotivoBloqueio, DBMemo2);
    setTabOrder(DBMemo2, Grid_LoteEntrada->view());
    // Every input starts painted as editable; runForRecord repaints the document number and
    // observation as read-only.
    for (QWidget* w :
         {static_cast<QWidget*>(Edt_SetorResponsavel), static_cast<QWidget*>(Edt_MotivoBloqueio),
          static_cast<QWidget*>(DBMemo2), static_cast<QWidget*>(Edt_NumeroDocumento), static_cast<QWidget*>(DBMemo1)})
        wb::paintInput(w, true);

    resize(1000, 640);
}

// Returns exec's result, which is Accepted only after release succeeds. The record is opened
// before exec so that FormShow, run from showEvent, finds its id and the "D" mode.
int BlockDetailBase::runForRecord(const QVariant& id)
{
    openRecord(id);
    Edt_NumeroDocumento->setEnabled(false);
    wb::paintInput(Edt_NumeroDocumento, false);
    DBMemo1->setReadOnly(true);
    wb::paintInput(DBMemo1, false);
    V_TipoOperacao = QStringLiteral("D");
    // Set before exec, so the dialog opens as a maximised window with minimise, maximise and close
    // buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    // Grava stays disabled in this mode; the write goes through Desbloquear.
    B_Grava->setEnabled(false);
    return exec();
}

void BlockDetailBase::openRecord(const QVariant& idBloqueioLoteEntrada)
{
    // Closed before the parameter changes so that reopening runs the query for the new id.
    Qr_HistBloqueioLoteEntrada.close();
    Qr_HistBloqueioLoteEntrada.setParam(QStringLiteral("id_bloqueio_lote_entrada"), idBloqueioLoteEntrada);
    Qr_HistBloqueioLoteEntrada.open();
    editRecord();
}

void BlockDetailBase::editRecord()
{
    // When the query has no row, record_ stays empty and bindRecord fills every field with empty
    // text. Keys are upper-cased so lookups by upper-case names work whatever case the query
    // returns.
    record_.clear();
    if (Qr_HistBloqueioLoteEntrada.isOpen() && !Qr_HistBloqueioLoteEntrada.eof())
        for (int i = 0; i < Qr_HistBloqueioLoteEntrada.fieldCount(); ++i)
            record_.insert(Qr_HistBloqueioLoteEntrada.fieldName(i).toUpper(), Qr_HistBloqueioLoteEntrada.value(i));
    bindRecord();
}

void BlockDetailBase::bindRecord()
{
    // A missing field yields an invalid QVariant, whose text is empty.
    auto text = [this](const char* field) { return record_.value(QString::fromLatin1(field)).toString(); };
    Edt_NumeroDocumento->setText(text("NUMERO_DOCUMENTO"));
    DBMemo1->setPlainText(text("OBSERVACAO"));
    DBText1->setText(blockui::dateTimeText(record_.value(QStringLiteral("DATA_BLOQUEIO"))));
    DBText5->setText(text("USUARIO_BLOQUEIO"));
    DBText4->setText(text("DESCRICAO_SETOR_BLOQUEADOR"));
    DBText6->setText(text("DESCRICAO_MOTIVO_BLOQUEADOR"));
    DBMemo2->setPlainText(text("PARECER_DESBLOQUEIO"));
    // Of the memos, only the parecer is editable.
    DBMemo2->setReadOnly(false);
}

// Runs on every showing. The previous labels are cleared first so that they never linger. Labels
// load only in "D" mode, but labelsOpened is called in every mode.
void BlockDetailBase::FormShow()
{
    // Novo, Grava, Desbloquear (not when blocking), then "Sair" at the end.
    for (QAction* a : ToolBar1->actions()) {
        QWidget* w = ToolBar1->widgetForAction(a);
        if (w == B_Desbloqueio)
            a->setVisible(V_TipoOperacao != QLatin1String("B"));
        if (w == B_Sair) {
            // Removing and re-adding the action moves "Sair" to the end of the toolbar.
            ToolBar1->removeAction(a);
            ToolBar1->addAction(a);
        }
    }
    Qr_Lote_Entrada.close();
    Grid_LoteEntrada->clear();
    if (V_TipoOperacao == QLatin1String("D"))
        openLabels();
    labelsOpened();
}

void BlockDetailBase::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // The base class handles the show first; FormShow then runs with any ui::Abort stopping only
    // its own work.
    ui::guarded([this] { FormShow(); });
}

void BlockDetailBase::openLabels()
{
    Qr_Lote_EntradaBeforeOpen();
    Grid_LoteEntrada->load(Qr_Lote_Entrada);
}

void BlockDetailBase::Qr_Lote_EntradaBeforeOpen()
{
    // Without a loaded row this sets a null id.
    Qr_Lote_Entrada.setParam(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"),
                             record_.value(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")));
}

// Only F3 in the two code edits is handled; returning true consumes the key so the edit never
// receives it, and every other event goes to the base filter.
bool BlockDetailBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edt_SetorResponsavel || watched == Edt_MotivoBloqueio)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3) {
            ui::guarded([&] {
                if (watched == Edt_SetorResponsavel)
                    Edt_SetorResponsavelKeyDown(key);
                else
                    Edt_MotivoBloqueioKeyDown(key);
            });
            return true;
        }
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

void BlockDetailBase::Edt_SetorResponsavelKeyDown(int key)
{
    if (key == Qt::Key_F3)
        btnSetorResponsavel->click();
}

void BlockDetailBase::Edt_MotivoBloqueioKeyDown(int key)
{
    if (key == Qt::Key_F3)
        btnMotivoBloqueio->click();
}

// Checks the code against the current operation. When no code is given, the description is just
// cleared. When the code is refused, the user sees the refusal, the description is cleared and
// focus returns to the edit if it can take it; the Abort then stops the calling flow, such as a
// pick or a focus change. Otherwise the description shows the code's row.
void BlockDetailBase::checkCode(TNumEdit* edit, QLabel* description, blockcodes::CodeKind kind)
{
    const blockcodes::CodeRule rule{.kind = kind,
                                    .operation = operationOfLetter(V_TipoOperacao),
                                    .wording = blockcodes::Wording::NamedForRelease};
    const blockcodes::CheckedCode checked = blockcodes::check(rule, codeOf(edit));
    if (!checked.given) {
        description->clear();
        return;
    }
    if (!checked.refusal.isEmpty()) {
        ui::warning(checked.refusal, this);
        description->clear();
        if (edit->isVisible() && edit->isEnabled())
            edit->setFocus();
        throw ui::Abort();
    }
    description->setText(checked.row.descricao);
}

void BlockDetailBase::Edt_SetorResponsavelExit()
{
    checkCode(Edt_SetorResponsavel, Lbl_SetorResponsavel, blockcodes::CodeKind::Sector);
}

void BlockDetailBase::Edt_MotivoBloqueioExit()
{
    checkCode(Edt_MotivoBloqueio, Lbl_MotivoBloqueio, blockcodes::CodeKind::Reason);
}

// Focus goes to the edit first. A null result means the lookup was cancelled, and the field is
// left untouched. After a pick the exit check runs directly, because focus never left the field.
void BlockDetailBase::pickCode(TNumEdit* edit, const QString& sql)
{
    edit->setFocus();
    const QVariant chosen = TF_PesquisaGlobal5::instance()->Open(sql, 1, 2, 3, pgStyle::pgWordSearch, QString());
    if (chosen.isNull())
        return;
    edit->setText(chosen.toString());
    // Any edit other than the sector one is treated as the reason field.
    if (edit == Edt_SetorResponsavel)
        Edt_SetorResponsavelExit();
    else
        Edt_MotivoBloqueioExit();
}

void BlockDetailBase::btnSetorResponsavelClick()
{
    pickCode(Edt_SetorResponsavel, blockcodes::sectorLookupSql());
}

void BlockDetailBase::btnMotivoBloqueioClick()
{
    // The reason lookup depends on the operation letter.
    pickCode(Edt_MotivoBloqueio, blockcodes::reasonLookupSql(V_TipoOperacao));
}

// Only the parecer is written back; the codes are read from their edits when the request is built.
void BlockDetailBase::postRecord()
{
    record_.insert(QStringLiteral("PARECER_DESBLOQUEIO"), DBMemo2->toPlainText());
}

// Tests run in order, and the first failure warns, focuses its field and aborts. The length test
// uses trimmed text: "  ok  " trims to "ok", which has 2 characters, so it gets parecerShort.
// requireTypedText then sees the untrimmed text, limited to maxMemo.
void BlockDetailBase::checkReleaseFields(const ReleaseTexts& texts)
{
    auto refuse = [this](QWidget* field, const QString& text) {
        ui::warning(text, this);
        field->setFocus();
        throw ui::Abort();
    };
    if (codeOf(Edt_SetorResponsavel) == 0)
        refuse(Edt_SetorResponsavel, texts.sectorMissing);
    if (codeOf(Edt_MotivoBloqueio) == 0)
        refuse(Edt_MotivoBloqueio, texts.reasonMissing);
    const QString parecer = DBMemo2->toPlainText().trimmed();
    if (parecer.isEmpty())
        refuse(DBMemo2, texts.parecerMissing);
    if (parecer.size() < 10)
        refuse(DBMemo2, texts.parecerShort);
    ui::requireTypedText(DBMemo2, DBMemo2->toPlainText(), Label5->text(), maxMemo, this);
}

void BlockDetailBase::checkReleaseRight()
{
    // Uses the id the history query was opened with; an empty refusal means the release is
    // allowed.
    const QString refusal = ReleaseRights::checkRecord(
        sessionDatabase(), Qr_HistBloqueioLoteEntrada.param(QStringLiteral("id_bloqueio_lote_entrada")).toLongLong());
    if (refusal.isEmpty())
        return;
    ui::warning(refusal, this);
    throw ui::Abort();
}

// Any std::exception, whether from building the request or from write, is reported through
// reportWriteFailure, whose callback closes the dialog as Rejected; the early return keeps it from
// also being accepted. On success the dialog closes as Accepted, which is what runForRecord
// returns.
void BlockDetailBase::release(const ReleaseWrite& write)
{
    try {
        postRecord();
        // Codes typed into a field not yet left are resolved here, without the state and type tests.
        RecordReleaseRequest request;
        request.idSetorIndustria = idOf(blockcodes::sectorId(codeOf(Edt_SetorResponsavel)));
        request.idMotivoBloqueio = idOf(blockcodes::reasonId(codeOf(Edt_MotivoBloqueio)));
        request.numeroDocumento = record_.value(QStringLiteral("NUMERO_DOCUMENTO")).toString();
        request.parecerDesbloqueio = record_.value(QStringLiteral("PARECER_DESBLOQUEIO")).toString();
        // This is the same id that checkReleaseRight tested.
        request.idBloqueioLoteEntrada =
            Qr_HistBloqueioLoteEntrada.param(QStringLiteral("id_bloqueio_lote_entrada")).toLongLong();
        write(sessionDatabase(), request);
    } catch (const std::exception& e) {
        reportWriteFailure(e, QStringLiteral("Falha ao gravar dados do Bloqueio!"), this,
                           [this] { done(QDialog::Rejected); });
        return;
    }
    done(QDialog::Accepted);
}
