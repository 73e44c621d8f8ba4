/*
 * Shows a modal dialog that blocks or releases production for a request. run hands on the
 * request's ids and asks its question before the dialog opens. Sector and reason are typed as
 * codes or picked through the global search, and each code field keeps its resolved id in a "Tag"
 * property. The field is found again from the object name of its edit or button. On the button,
 * ValidarOperacao checks the fields, a release also checks the user's right, and BlockWrite::run
 * writes. The dialog then closes with Accepted, or with Rejected after a write failure. Refusals
 * warn and throw ui::Abort, which leaves the dialog open.
 */
#include "TF_BloqueioProducaoDetalhe.h"

#include "BlockDialogParts.h"
#include "WorkbenchWidgets.h"
#include <BlockCodeCheck.h>
#include <BlockCodes.h>
#include <BlockWrite.h>
#include <ReleaseRights.h>

#include <Database.h>
#include <EventGuard.h>
#include <Messages.h>
#include <SessionDatabase.h>
#include <StandardIcon.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>
#include <TypedText.h>
#include <WriteFailure.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

namespace {

// The property stays 0 until a code resolves and goes back to 0 when the code is cleared or
// refused; the write takes its ids from here, not from the typed text.
const char* const tagProperty = "Tag"; // the resolved id of a code field
// The columns' sizes; a longer text is refused on confirming, never cut.
const int maxNumeroDocumento = 100;
const int maxObservacao = 2000;

} // namespace

bool TF_BloqueioProducaoDetalhe::run(QWidget* owner, const BlockRequest& request)
{
    // The ids are handed on before the question is asked, so this happens even when the user
    // declines it.
    handOnIds(request.target, request.ids);
    // An empty question skips the confirmation; declining returns false without opening the
    // dialog.
    if (!request.question.isEmpty() && !ui::confirm(request.question, owner))
        return false;
    TF_BloqueioProducaoDetalhe dialog(request, owner);
    // True only for Accepted, which B_BloquearClick sets after the write.
    return dialog.exec() == QDialog::Accepted;
}

TF_BloqueioProducaoDetalhe::TF_BloqueioProducaoDetalhe(const BlockRequest& request, QWidget* owner)
    : TF_Single_Form5(owner), operation_(request.operation), codigoEmpresa_(request.codigoEmpresa),
      target_(request.target), origin_(request.origin)
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalhe"));
    setWindowTitle(QStringLiteral("Bloquear Produção"));
    setModal(true);

    B_Bloquear =
        addToolButton(QStringLiteral("B_Bloquear"), QStringLiteral("&Bloquear"), QStringLiteral("Bloquear Produção"),
                      ui::standardIcon(style(), QStyle::SP_DialogApplyButton), 100);
    connect(B_Bloquear, &QToolButton::clicked, this, [this] { ui::guarded([this] { B_BloquearClick(); }); });

    QWidget* area = clientArea();
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(10, 10, 10, 10);

    // Each code field takes two grid rows, so the sector uses rows 0-1, the reason rows 2-3, the
    // document 4-5 and the memo 6-7. The edit's exit, the button's click and the edit's key
    // presses all go to shared handlers that find the field by name.
    auto codeRow = [&](int row, const char* captionName, const QString& text, const char* editName,
                       const char* buttonName, const char* descriptionName) {
        const blockui::CodeField field =
            blockui::addCodeField(grid, row, text, captionName, editName, buttonName, descriptionName);
        field.edit->setProperty(tagProperty, qint64(0));
        TNumEdit* e = field.edit;
        connect(e, &TNumEdit::exited, this, [this, e] { ui::guarded([this, e] { edtExit(e); }); });
        QToolButton* b = field.button;
        connect(b, &QToolButton::clicked, this, [this, b] { ui::guarded([this, b] { btnClick(b); }); });
        e->installEventFilter(this);
        return field;
    };
    // The object names share their text after a three-letter prefix; fieldName cuts the prefix off
    // and editOf, buttonOf and textOf put it back, so renaming one control breaks the lookup.
    const blockui::CodeField sector = codeRow(0, "lblSetorResponsavel", QStringLiteral("Setor Responsável"),
                                              "edtSetorResponsavel", "btnSetorResponsavel", "txtSetorResponsavel");
    lblSetorResponsavel = sector.caption;
    edtSetorResponsavel = sector.edit;
    btnSetorResponsavel = sector.button;
    txtSetorResponsavel = sector.description;
    const blockui::CodeField reason = codeRow(2, "lblMotivoBloqueio", QStringLiteral("Motivo Bloqueio"),
                                              "edtMotivoBloqueio", "btnMotivoBloqueio", "txtMotivoBloqueio");
    lblMotivoBloqueio = reason.caption;
    edtMotivoBloqueio = reason.edit;
    btnMotivoBloqueio = reason.button;
    txtMotivoBloqueio = reason.description;

    Label1 = new QLabel(QStringLiteral("Número Documento"), area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edt_NumeroDocumento = new QLineEdit(area);
    Edt_NumeroDocumento->setObjectName(QStringLiteral("Edt_NumeroDocumento"));
    grid->addWidget(Label1, 4, 0, 1, 3);
    grid->addWidget(Edt_NumeroDocumento, 5, 0, 1, 3);

    Lbl_ObservacaoParecer = new QLabel(QStringLiteral("Observação"), area);
    Lbl_ObservacaoParecer->setObjectName(QStringLiteral("Lbl_ObservacaoParecer"));
    Memo_Observacao = new QPlainTextEdit(area);
    Memo_Observacao->setObjectName(QStringLiteral("Memo_Observacao"));
    Memo_Observacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab types a tab character in the memo instead of moving the focus.
    Memo_Observacao->setTabChangesFocus(false);
    grid->addWidget(Lbl_ObservacaoParecer, 6, 0, 1, 3);
    grid->addWidget(Memo_Observacao, 7, 0, 1, 3);
    // The description column takes the spare width and the memo row the spare height.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    setTabOrder(edtSetorResponsavel, edtMotivoBloqueio);
    setTabOrder(edtMotivoBloqueio, Edt_NumeroDocumento);
    setTabOrder(Edt_NumeroDocumento, Memo_Observacao);
    for (QWidget* w : {static_cast<QWidget*>(edtSetorResponsavel), static_cast<QWidget*>(edtMotivoBloqueio),
                       static_cast<QWidget*>(Edt_NumeroDocumento), static_cast<QWidget*>(Memo_Observacao)})
        wb::paintInput(w, true);

    // A document number that comes with the request is filled in; the user can still change it
    // while blocking.
    if (!request.numeroDocumento.isEmpty())
        Edt_NumeroDocumento->setText(request.numeroDocumento);
    resize(430, 360);
}

qint64 TF_BloqueioProducaoDetalhe::idSetorIndustria() const
{
    // 0 while no sector code has resolved.
    return edtSetorResponsavel->property(tagProperty).toLongLong();
}

qint64 TF_BloqueioProducaoDetalhe::idMotivoBloqueio() const
{
    return edtMotivoBloqueio->property(tagProperty).toLongLong();
}

QString TF_BloqueioProducaoDetalhe::fieldName(const QObject* sender)
{
    // For example "btnMotivoBloqueio" and "edtMotivoBloqueio" both give "MotivoBloqueio".
    return sender->objectName().mid(3);
}

TNumEdit* TF_BloqueioProducaoDetalhe::editOf(const QString& field) const
{
    // findChild gives nullptr when no child has the name.
    return findChild<TNumEdit*>(QStringLiteral("edt") + field);
}

QToolButton* TF_BloqueioProducaoDetalhe::buttonOf(const QString& field) const
{
    return findChild<QToolButton*>(QStringLiteral("btn") + field);
}

QLabel* TF_BloqueioProducaoDetalhe::textOf(const QString& field) const
{
    return findChild<QLabel*>(QStringLiteral("txt") + field);
}

// Reasons are typed by the operation's letter.
QString TF_BloqueioProducaoDetalhe::reasonType() const
{
    return operationLetter(operation_);
}

void TF_BloqueioProducaoDetalhe::FormShow()
{
    // FormShow runs on each show and overrides the constructor's block wording. A release also
    // disables and repaints the document number.
    const bool block = operation_ == BlockOperation::Block;
    setWindowTitle(block ? QStringLiteral("Bloquear Produção") : QStringLiteral("Desbloquear Produção"));
    B_Bloquear->setText(block ? QStringLiteral("&Bloquear") : QStringLiteral("Des&bloquear"));
    B_Bloquear->setToolTip(block ? QStringLiteral("Bloquear Produção") : QStringLiteral("Desbloquear Produção"));
    lblMotivoBloqueio->setText(block ? QStringLiteral("Motivo Bloqueio") : QStringLiteral("Motivo Desbloqueio"));
    Lbl_ObservacaoParecer->setText(block ? QStringLiteral("Observação") : QStringLiteral("Parecer"));
    Edt_NumeroDocumento->setEnabled(block);
    wb::paintInput(Edt_NumeroDocumento, block);
}

void TF_BloqueioProducaoDetalhe::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    ui::guarded([this] { FormShow(); });
}

bool TF_BloqueioProducaoDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    // Only F3 on the two code edits is consumed; every other event goes on to the base filter.
    if (event->type() == QEvent::KeyPress && (watched == edtSetorResponsavel || watched == edtMotivoBloqueio)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3) {
            edtKeyDown(static_cast<TNumEdit*>(watched), key->key());
            return true;
        }
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

void TF_BloqueioProducaoDetalhe::btnClick(QToolButton* sender)
{
    PesquisarCodigo(fieldName(sender));
}

void TF_BloqueioProducaoDetalhe::edtExit(TNumEdit* sender)
{
    // validou keeps the last check's result; a refused code throws before the assignment, so
    // validou keeps its earlier value.
    validou = ValidarCodigo(fieldName(sender));
}

void TF_BloqueioProducaoDetalhe::edtKeyDown(TNumEdit* sender, int key)
{
    // Keys other than F3 do nothing.
    if (key != Qt::Key_F3)
        return;
    const QString field = fieldName(sender);
    try {
        // The click runs btnClick and the search through the button's connection. Abort is
        // rethrown so a refused code gives its own warning and no search-failure message; any
        // other exception is reported with the field's name.
        buttonOf(field)->click();
    } catch (const ui::Abort&) {
        throw;
    } catch (const std::exception&) {
        ui::error(QStringLiteral("Falha na pesquisa do Campo (") + field + QStringLiteral(")."), this);
    }
}

void TF_BloqueioProducaoDetalhe::PesquisarCodigo(const QString& field)
{
    QToolButton* button = buttonOf(field);
    TNumEdit* edit = editOf(field);
    // A missing widget or a disabled button means no search.
    if (!button || !edit || !button->isEnabled())
        return;
    const QString sql = field == QLatin1String("SetorResponsavel") ? blockcodes::sectorLookupSql()
                                                                   : blockcodes::reasonLookupSql(reasonType());
    edit->setFocus();
    // A null result means nothing was chosen, and the edit keeps its text.
    const QVariant chosen = TF_PesquisaGlobal5::instance()->Open(sql, 1, 2, 3, pgStyle::pgWordSearch, QString());
    if (chosen.isNull())
        return;
    // The chosen code is checked at once so the description and the Tag follow it.
    edit->setText(chosen.toString());
    validou = ValidarCodigo(field);
}

bool TF_BloqueioProducaoDetalhe::ValidarCodigo(const QString& field)
{
    TNumEdit* edit = editOf(field);
    QLabel* description = textOf(field);
    const QString text = edit->text().trimmed();
    // Empty or "0" means no code: the field is cleared and false is returned without a warning, so
    // ValidarOperacao can give its own refusal.
    if (text.isEmpty() || text == QLatin1String("0")) {
        description->clear();
        edit->setProperty(tagProperty, qint64(0));
        return false;
    }
    bool ok = false;
    qint64 code = text.toLongLong(&ok);
    // Text that does not parse as a whole number falls back to the edit's numeric value.
    if (!ok)
        code = qint64(edit->value());

    // The text has told whether a code was given: a typed "00" is looked up.
    const blockcodes::CodeKind kind =
        field == QLatin1String("SetorResponsavel") ? blockcodes::CodeKind::Sector : blockcodes::CodeKind::Reason;
    const blockcodes::CodeRule rule{.kind = kind,
                                    .operation = operation_,
                                    .zeroIsNoCode = false,
                                    .wording = blockcodes::Wording::FieldNotLocated};
    const blockcodes::CheckedCode checked = blockcodes::check(rule, code);
    // The description and Tag are cleared before the warning, so no earlier id reaches the write;
    // Abort stops the caller too.
    if (!checked.accepted()) {
        description->clear();
        edit->setProperty(tagProperty, qint64(0));
        ui::warning(checked.refusal, this);
        throw ui::Abort();
    }
    // The Tag now holds the row's id, which is the value written, not the typed code.
    description->setText(checked.row.descricao);
    edit->setProperty(tagProperty, checked.row.id);
    return true;
}

bool TF_BloqueioProducaoDetalhe::ValidarOperacao()
{
    // refuse never returns; it warns and aborts.
    auto refuse = [this](const QString& text) {
        ui::warning(text, this);
        throw ui::Abort();
    };
    // The checks run in order and the first refusal stops them: sector, reason, the document
    // number (block only), the parecer (release only), then the length limits.
    if (!ValidarCodigo(QStringLiteral("SetorResponsavel")))
        refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido. "
                              "Por favor verifique."));
    if (!ValidarCodigo(QStringLiteral("MotivoBloqueio")))
        refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. Por favor verifique."));
    if (operation_ == BlockOperation::Block && Edt_NumeroDocumento->text().trimmed().isEmpty())
        refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."));
    if (operation_ == BlockOperation::Release) {
        const QString parecer = Memo_Observacao->toPlainText().trimmed();
        if (parecer.isEmpty())
            refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o "
                                  "Parecer!."));
        // The length counts after trimming: "ok" (2 characters) is refused, and exactly 10
        // characters pass.
        if (parecer.size() < 10)
            refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o "
                                  "Parecer com valor maior que 10 caracteres!."));
    }
    // Captions are read when the check runs, so a release names the memo "Parecer" in its message.
    ui::requireTypedText(Edt_NumeroDocumento, Edt_NumeroDocumento->text(), Label1->text(), maxNumeroDocumento, this);
    ui::requireTypedText(Memo_Observacao, Memo_Observacao->toPlainText(), Lbl_ObservacaoParecer->text(), maxObservacao,
                         this);
    // Every refusal leaves by Abort, so the method only returns true.
    return true;
}

void TF_BloqueioProducaoDetalhe::ConferirPermissaoDesbloqueio()
{
    engine::Database& db = sessionDatabase();
    const int key = inListKey(target_);
    const QString refusal =
        target_ == BlockTarget::Records ? ReleaseRights::checkRecords(db, key) : ReleaseRights::checkLabels(db, key);
    // An empty refusal text means the user may release.
    if (refusal.isEmpty())
        return;
    ui::warning(refusal, this);
    throw ui::Abort();
}

void TF_BloqueioProducaoDetalhe::B_BloquearClick()
{
    if (!ValidarOperacao())
        return;
    BlockWriteRequest request;
    request.operation = operation_;
    request.codigoEmpresa = codigoEmpresa_;
    request.idSetorIndustria = idSetorIndustria();
    request.idMotivoBloqueio = idMotivoBloqueio();
    request.numeroDocumento = Edt_NumeroDocumento->text(); // stored as typed
    request.observacaoParecer = Memo_Observacao->toPlainText();
    request.target = target_;
    request.origin = origin_;
    try {
        // The release right is checked after the field checks and before anything is written; its
        // Abort passes through the first catch.
        if (operation_ == BlockOperation::Release)
            ConferirPermissaoDesbloqueio();
        // A record holding an origin is written even when its labels were taken meanwhile.
        if (BlockWrite::run(sessionDatabase(), request) == 0 && operation_ == BlockOperation::Block && !origin_)
            ui::warning(QStringLiteral("Nenhuma etiqueta foi bloqueada: as etiquetas selecionadas já foram bloqueadas "
                                       "por outro usuário."),
                        this);
    } catch (const ui::Abort&) {
        throw; // refused with a warning; the dialog stays open
    } catch (const std::exception& e) {
        // Any other failure goes to reportWriteFailure with the operation's verb, and its callback
        // closes the dialog with Rejected.
        const QString verb =
            operation_ == BlockOperation::Block ? QStringLiteral("Bloquear") : QStringLiteral("Desbloquear");
        reportWriteFailure(e, QStringLiteral("Falha ao ") + verb + QStringLiteral(" os Produtos da Produção!"), this,
                           [this] { done(QDialog::Rejected); });
        // The return keeps the dialog from also closing with Accepted.
        return;
    }
    // Reached after any write, even a block that took no labels and only warned.
    done(QDialog::Accepted);
}
