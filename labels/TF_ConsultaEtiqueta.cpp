/*
 * Runs the label inquiry window: on the left, the code that was read and a panel with the label's
 * fields; on the right, the label's history as cards. A read goes from edtCodBarExit to
 * ProcessarLeitura, which turns a GS1-128 code, or the plant's own barcode through BarcodeLayouts,
 * into a label number. openLabel copies the first row of Q_LoteEntrada into label_, and
 * Q_LoteEntradaAfterOpen fills the fields, loads Q_Operacoes into the card model through
 * openHistory and colours the status panel. Both statements are closed once read, so what is
 * displayed comes from copied values. In query mode the caller supplies the number, the field
 * cannot be edited, and the lookup runs at the first show.
 */
#include "TF_ConsultaEtiqueta.h"

#include "DateValue.h"
#include "HistoryCardDelegate.h"
#include "HistoryCardView.h"
#include "TF_ConsultaEtiquetaDetalhe.h"
#include "TF_ConsultaEtiquetaEnderecamento.h"

#include <DatabaseRoutines.h>
#include <EventGuard.h>
#include <GridFormat.h>
#include <Gs1Code.h>
#include <LabelInquirySql.h>
#include <ScanField.h>
#include <SessionDatabase.h>
#include <TF_ImpressaoEtiquetasMensagem.h>
#include <TypedText.h>

#include <Database.h>
#include <StandardIcon.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QColor headingBlue(0, 102, 151);

// White bold text on the blue band that heads each panel.
QLabel* heading(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Every panel heading is the same 22 px band, with the text indented 6 px.
    l->setFixedHeight(22);
    l->setIndent(6);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, headingBlue);
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFont detailFont(bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

// Null values show as empty text. The three weight fields get digit grouping and three decimals,
// and the production and validity dates go through cardDateText, so they show a time only when
// they have one. Every other field, DATA_ETIQUETA included, shows QVariant::toString.
QString displayText(const QString& field, const QVariant& v)
{
    if (v.isNull())
        return {};
    // Built once, on the first call.
    static const QStringList weights{QStringLiteral("PESO_BRUTO"), QStringLiteral("TARA_TOTAL"),
                                     QStringLiteral("PESO_LIQUIDO")};
    if (weights.contains(field))
        return ui::NumberFormat(QStringLiteral("##,###,##0.000")).toString(v.toDouble());
    static const QStringList dates{QStringLiteral("DATA_PRODUCAO"), QStringLiteral("DATA_VALIDADE")};
    if (dates.contains(field))
        return cardDateText(v);
    return v.toString();
}

// Changes only WindowText, the role QLabel draws its text with.
void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// A data-bound field: a white sunken box one line high. Its size does not follow its text, so
// showing another label changes only what is painted, not the window's layout.
class FieldText : public QLabel
{
public:
    explicit FieldText(QWidget* parent) : QLabel(parent) {}

    // About twelve average characters wide plus indent and frame, and at least 22 px high; the
    // size never depends on the text, so a long value is clipped instead of widening the panel.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return {fontMetrics().averageCharWidth() * 12 + indent() + frame, std::max(22, fontMetrics().height() + frame)};
    }
    // Same as sizeHint, so the grid cannot squeeze a field below one line.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QColor statusColour(int cor)
{
    // 0 is green, 1 is red, and anything else grey, following HistoryCard::cor.
    return cor == 0 ? QColor(0, 128, 0) : cor == 1 ? QColor(255, 0, 0) : QColor(128, 128, 128);
}

} // namespace

TF_ConsultaEtiqueta::TF_ConsultaEtiqueta(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ConsultaEtiqueta"));
    setWindowTitle(QStringLiteral("Consulta Etiqueta"));
    resize(1280, 720);
    // The statements only receive their SQL here; each lookup sets the parameter, opens and closes
    // them.
    Q_LoteEntrada.setSql(inquirysql::labelQuery());
    Q_Operacoes.setSql(inquirysql::historyQuery());

    B_Sair->setText(QStringLiteral("<F10> &Sair"));
    B_Sair->setFixedWidth(100);
    btnLocalizar = addToolButton(QStringLiteral("btnLocalizar"), QStringLiteral("<F9> &Localizar"),
                                 QStringLiteral("Localiza Etiqueta"),
                                 ui::standardIcon(style(), QStyle::SP_FileDialogContentsView), 120);
    B_DetalhesEtiqueta = addToolButton(QStringLiteral("B_DetalhesEtiqueta"), QStringLiteral("Detalhes"),
                                       QStringLiteral("Detalhes Etiqueta"),
                                       ui::standardIcon(style(), QStyle::SP_FileDialogDetailedView), 90);
    // Stays disabled until a lookup finds a label; Q_LoteEntradaAfterOpen switches it.
    B_DetalhesEtiqueta->setEnabled(false);
    connect(btnLocalizar, &QToolButton::clicked, this, [this] { ui::guarded([this] { btnLocalizarClick(); }); });
    connect(B_DetalhesEtiqueta, &QToolButton::clicked, this,
            [this] { ui::guarded([this] { B_DetalhesEtiquetaClick(); }); });

    // Two columns: the left one keeps its fixed width (stretch 0), and the history takes the rest
    // (stretch 1).
    auto* columns = new QHBoxLayout(clientArea());
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(8);

    // Left: the code read and the label's details.
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    columns->addLayout(left, 0);
    left->addWidget(heading(QStringLiteral("Leitura"), QStringLiteral("lblLeitura"), this));
    auto* reading = new QFrame(this);
    reading->setObjectName(QStringLiteral("pnlLeitura"));
    reading->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* readingLayout = new QVBoxLayout(reading);
    readingLayout->setContentsMargins(8, 4, 8, 8);
    cbCodBarManual = new QCheckBox(QStringLiteral("Informar Manualmente"), reading);
    cbCodBarManual->setObjectName(QStringLiteral("cbCodBarManual"));
    cbCodBarManual->setFont(detailFont());
    readingLayout->addWidget(cbCodBarManual, 0, Qt::AlignRight);
    edtCodBar = new QLineEdit(reading);
    edtCodBar->setObjectName(QStringLiteral("edtCodBar"));
    QFont big(QStringLiteral("Arial Narrow"));
    big.setPixelSize(40);
    edtCodBar->setFont(big);
    edtCodBar->setFixedHeight(56);
    edtCodBar->setEnabled(false);
    ui::ScanField::install(edtCodBar);
    readingLayout->addWidget(edtCodBar);
    left->addWidget(reading);
    left->addSpacing(8);

    left->addWidget(heading(QStringLiteral("Detalhes Etiqueta"), QStringLiteral("lblDetalhesEtiqueta"), this));
    auto* details = new QFrame(this);
    details->setObjectName(QStringLiteral("pnlDetalhes"));
    details->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    // Only the value columns stretch, so the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto caption = [&](const QString& text, int row, int column) {
        auto* l = new QLabel(text, details);
        l->setFont(detailFont(true));
        setTextColour(l, QColor(0, 0, 128));
        grid->addWidget(l, row, column);
    };
    // Each value box is keyed in detailTexts_ by its field name. showDetail looks that name up in
    // label_, whose keys openLabel upper-cases, so a field must be written here in upper case to
    // be found.
    auto value = [&](const QString& field) {
        auto* l = new FieldText(details);
        l->setObjectName(QStringLiteral("dbt") + field);
        l->setFont(detailFont());
        // A white sunken box drawn by the style and the palette: style sheets would make showing slow.
        l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        l->setIndent(4);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        detailTexts_.insert(field, l);
        return l;
    };
    struct Field
    {
        const char* caption;
        const char* field;
    };
    // One field across the panel, or two side by side.
    auto row = [&](int r, Field a, Field b = {nullptr, nullptr}) {
        // Captions are UTF-8 for their accented letters; field names are plain ASCII, read as
        // Latin-1.
        caption(QString::fromUtf8(a.caption), r, 0);
        if (!b.caption) {
            grid->addWidget(value(QString::fromLatin1(a.field)), r, 1, 1, 3);
            return;
        }
        grid->addWidget(value(QString::fromLatin1(a.field)), r, 1);
        caption(QString::fromUtf8(b.caption), r, 2);
        grid->addWidget(value(QString::fromLatin1(b.field)), r, 3);
    };
    row(0, {"Produto", "DESCRICAO"});
    row(1, {"Lote", "NUMERO_LOTE"});
    row(2, {"Quantidade", "QUANTIDADE"}, {"Peso Bruto", "PESO_BRUTO"});
    row(3, {"Tara", "TARA_TOTAL"}, {"Peso Líquido", "PESO_LIQUIDO"});
    row(4, {"Almoxarifado", "ALMOXARIFADO"});
    row(5, {"Câmara", "CAMARA"});
    caption(QStringLiteral("Endereço"), 6, 0);
    lblEndereco = new QLabel(details);
    lblEndereco->setObjectName(QStringLiteral("lblEndereco"));
    QFont address = detailFont(true);
    address.setUnderline(true);
    lblEndereco->setFont(address);
    setTextColour(lblEndereco, QColor(0, 0, 128));
    lblEndereco->setMinimumHeight(22);
    // The address is a plain label, not in detailTexts_: Q_LoteEntradaAfterOpen sets it from
    // ENDERECO, and eventFilter gives it hover and click handling.
    grid->addWidget(lblEndereco, 6, 1, 1, 3);
    row(7, {"Ordem Produção", "ID_TABELA_PCP"}, {"SIF", "CODIGO_SIF"});
    row(8, {"Data Produção", "DATA_PRODUCAO"}, {"Emissão", "DATA_ETIQUETA"});
    row(9, {"Data Validade", "DATA_VALIDADE"}, {"Pallet", "ID_PALLET"});
    row(10, {"Situação Pallet", "SITUACAO_PALLET"}, {"Habilitação", "SIGLA"});
    caption(QStringLiteral("Status"), 11, 0);
    pnlStatus = new QFrame(details);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setAutoFillBackground(true);
    // Hidden until a history has been opened.
    pnlStatus->setFixedHeight(44);
    pnlStatus->setVisible(false);
    // Its place stays reserved: showing it later moves nothing and costs no new layout.
    QSizePolicy keep = pnlStatus->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pnlStatus->setSizePolicy(keep);
    auto* statusLayout = new QVBoxLayout(pnlStatus);
    statusLayout->setContentsMargins(4, 2, 4, 2);
    txtStatus = new QLabel(pnlStatus);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setAlignment(Qt::AlignCenter);
    QFont statusFont(QStringLiteral("Tahoma"));
    statusFont.setPixelSize(20);
    statusFont.setBold(true);
    txtStatus->setFont(statusFont);
    setTextColour(txtStatus, Qt::white);
    statusLayout->addWidget(txtStatus);
    grid->addWidget(pnlStatus, 11, 1, 1, 3);
    left->addWidget(details);
    left->addStretch(1);
    // Both left panels share one fixed width, so the column does not follow the length of the
    // values.
    for (QWidget* w : {reading, details})
        w->setFixedWidth(540);

    // Right: the history, one card per operation.
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    columns->addLayout(right, 1);
    right->addWidget(heading(QStringLiteral("Histórico"), QStringLiteral("lblHistorico"), this));
    cards_ = new HistoryCardModel(this);
    ctrlgrdOperacao = new HistoryCardView(this); // Ctrl+C and "Copiar" copy the cards as text
    ctrlgrdOperacao->setObjectName(QStringLiteral("ctrlgrdOperacao"));
    ctrlgrdOperacao->setModel(cards_);
    ctrlgrdOperacao->setItemDelegate(new HistoryCardDelegate(ctrlgrdOperacao));
    // Uniform sizes spare the view from measuring every row, which holds because the delegate
    // gives every card the same height.
    ctrlgrdOperacao->setUniformItemSizes(true);
    // A card is 185 px tall, so scrolling by pixels with 20 px per step moves smoothly instead of
    // jumping a whole card.
    ctrlgrdOperacao->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ctrlgrdOperacao->verticalScrollBar()->setSingleStep(20);
    ctrlgrdOperacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette cardsPalette = ctrlgrdOperacao->palette();
    cardsPalette.setColor(QPalette::Base, QColor(236, 236, 236));
    ctrlgrdOperacao->setPalette(cardsPalette);
    // Moving to another card shows that card's status text; the panel's colour is set only when a
    // label opens.
    connect(ctrlgrdOperacao->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showCurrentStatus(); });
    right->addWidget(ctrlgrdOperacao, 1);

    // The module's alert instance while this window lives.
    alerta_ = new TF_ImpressaoEtiquetasMensagem(this);
    // Styled and laid out now, while the caller creates the window, so that opening it on a
    // label costs little more than its two statements.
    ensurePolished();
    // Forces the layout to be computed now instead of at the first show.
    if (layout())
        layout()->activate();
}

TF_ConsultaEtiqueta::~TF_ConsultaEtiqueta()
{
    // Releases the override cursor if the hand is still pushed; setAddressHover restores it only
    // when one was set.
    setAddressHover(false);
}

void TF_ConsultaEtiqueta::AbrirFormModoConsulta(const QString& numeroEtiqueta)
{
    // A blank number returns without showing the window.
    if (numeroEtiqueta.trimmed().isEmpty())
        return;
    modoConsulta = true;
    edtCodBar->setText(numeroEtiqueta);
    showQueryMode(); // before showing: then the window is laid out once, not again after the lookup
    // Modal; the lookup itself runs in FormShow at the first show.
    exec();
}

void TF_ConsultaEtiqueta::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // shown_ keeps FormShow to the first show; later shows of the same window do not look the
    // label up again.
    if (!shown_) {
        shown_ = true;
        ui::guarded([this] { FormShow(); });
    }
}

void TF_ConsultaEtiqueta::hideEvent(QHideEvent* event)
{
    // Otherwise the hand cursor pushed while hovering the address would stay on over the whole
    // application.
    setAddressHover(false);
    TF_Single_Form5::hideEvent(event);
}

void TF_ConsultaEtiqueta::FormShow()
{
    // Outside query mode, the first show does nothing; lookups then come from the field or from
    // F9.
    if (!modoConsulta)
        return;
    showQueryMode();
    edtCodBarExit();
    // The address stays as the lookup left it: a person at the inquiry expects to see it and to
    // open its history without looking the label up again.
}

void TF_ConsultaEtiqueta::showQueryMode()
{
    // Read-only and disabled: the number came from the caller and cannot be typed over.
    QPalette p = edtCodBar->palette();
    // The field is disabled from construction, so every colour group gets the same colours;
    // otherwise the disabled group would grey the number out.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, palette().color(QPalette::Button));
        p.setColor(g, QPalette::Text, Qt::black); // read across the room, not greyed out
    }
    edtCodBar->setPalette(p);
    edtCodBar->setReadOnly(true);
    cbCodBarManual->setEnabled(false);
    // The toolbar's action is hidden rather than the button; F9 still looks up, through
    // FormKeyPress.
    for (QAction* a : toolBar()->actions()) // a toolbar hides its widgets through their actions
        if (toolBar()->widgetForAction(a) == btnLocalizar)
            a->setVisible(false);
}

void TF_ConsultaEtiqueta::edtCodBarExit()
{
    const QString text = edtCodBar->text().trimmed();
    // Leaving an empty field neither looks anything up nor raises an alert.
    if (text.isEmpty())
        return;
    DadosEntrada = text;
    ProcessarLeitura();
}

BarcodeField TF_ConsultaEtiqueta::AbrirParametroCodigoBarras(const QString& coluna, int tamanho)
{
    return BarcodeLayouts(sessionDatabase()).field(coluna, tamanho);
}

void TF_ConsultaEtiqueta::ProcessarLeitura()
{
    // With nothing read, the field's text is selected, ready for the next scan.
    if (DadosEntrada.isEmpty()) {
        edtCodBar->selectAll();
        return;
    }
    ui::requireTypedText(edtCodBar, DadosEntrada, QStringLiteral("Código de Barras"), 0, this);
    engine::Database& db = sessionDatabase();
    // GS1-128 codes are read by Gs1Code; any other code goes through the company's barcode layouts
    // to get the label number.
    if (Gs1Code::looksLikeGs1(DadosEntrada)) {
        // A GS1-128 box label names the plant's number in its serial (21); the plant's own layouts
        // are for its own codes.
        const std::optional<QString> numero = gs1LabelNumber(DadosEntrada);
        if (!numero)
            return; // the label on display stays
        numero_caixa = *numero;
    } else {
        const BarcodeLayouts::Extraction found =
            BarcodeLayouts(db).labelNumber(DadosEntrada.trimmed(), ObterEmpresaAtual());
        numero_caixa = found.numeroCaixa;
        if (!found.valid) {
            alert(QStringLiteral("Código de barra inválido !"));
            return; // the label on display stays
        }
    }
    // The field shows the extracted label number in place of the raw scan.
    edtCodBar->setText(numero_caixa);
    openLabel(numero_caixa.trimmed());
    // When nothing is found, the field is cleared. The alert is raised only if the shared alert
    // dialog is not already open, so exec is not called on it twice.
    if (label_.isEmpty()) {
        edtCodBar->clear();
        if (!alerta_->isVisible())
            alert(QStringLiteral("Caixa não localizada !"));
        return;
    }
    // On success, the text is selected so that the next scan replaces it.
    SinalizarSucesso();
    edtCodBar->selectAll();
}

std::optional<QString> TF_ConsultaEtiqueta::gs1LabelNumber(const QString& scan)
{
    // Returns the serial only when the code parses and carries one; otherwise it alerts with the
    // parser's error or the missing-serial message.
    const Gs1Code code = Gs1Code::parse(scan);
    if (!code.ok()) {
        alert(code.error());
        return std::nullopt;
    }
    if (!code.serial()) {
        alert(QStringLiteral("Código GS1-128 sem o número da etiqueta (21)."));
        return std::nullopt;
    }
    return code.serial();
}

void TF_ConsultaEtiqueta::SinalizarSucesso()
{
    QApplication::beep();
    emit successSignalled();
}

void TF_ConsultaEtiqueta::btnLocalizarClick()
{
    ui::requireTypedText(edtCodBar, edtCodBar->text(), QStringLiteral("Código de Barras"), 0, this);
    // Unlike a scan, the button looks up the text as typed, with no barcode extraction.
    openLabel(edtCodBar->text().trimmed());
}

void TF_ConsultaEtiqueta::openLabel(const QString& numero)
{
    // Ends the previous label first, which disables the details button until the new result is
    // known.
    if (labelOpen_)
        Q_LoteEntradaAfterClose();
    // Cleared before the query, so a number that gives no row leaves label_ empty, which
    // Q_LoteEntradaAfterOpen reads as not found.
    label_.clear();
    Q_LoteEntrada.close();
    Q_LoteEntrada.setParam(QStringLiteral("numero_caixa"), numero);
    Q_LoteEntrada.open();
    // The window shows the first row only; the statement holds no cursor open while it shows.
    if (!Q_LoteEntrada.eof())
        for (int c = 0; c < Q_LoteEntrada.fieldCount(); ++c)
            label_.insert(Q_LoteEntrada.fieldName(c).toUpper(), Q_LoteEntrada.value(c));
    Q_LoteEntrada.close();
    labelOpen_ = true;
    Q_LoteEntradaAfterOpen();
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterOpen()
{
    const bool found = !label_.isEmpty();
    B_DetalhesEtiqueta->setEnabled(found);
    showDetail();
    if (found) {
        // The history is keyed by the label's own NUMERO_CAIXA from its row, not by the text that
        // was read.
        openHistory(label_.value(QStringLiteral("NUMERO_CAIXA")).toString());
        QPalette p = pnlStatus->palette();
        // The panel's colour comes from card 0, the first row of the history statement; with no
        // cards it is green, as for cor 0.
        p.setColor(QPalette::Window, statusColour(cards_->rowCount() ? cards_->card(0).cor : 0));
        pnlStatus->setPalette(p);
    } else {
        // A lookup that finds nothing leaves nothing of the previous label on display.
        cards_->clear();
        pnlStatus->setVisible(false);
        txtStatus->clear();
    }
    // Empty when nothing was found, so lblEnderecoClick and the hover ignore the address.
    lblEndereco->setText(label_.value(QStringLiteral("ENDERECO")).toString());
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterClose()
{
    labelOpen_ = false;
    B_DetalhesEtiqueta->setEnabled(false);
}

void TF_ConsultaEtiqueta::openHistory(const QString& numero)
{
    // Reopened with the new parameter for every label and closed as soon as the cards are loaded.
    Q_Operacoes.close();
    Q_Operacoes.setParam(QStringLiteral("numero_caixa"), numero);
    Q_Operacoes.open();
    cards_->load(Q_Operacoes);
    Q_Operacoes.close();
    // Shown even for an empty history, with empty text.
    pnlStatus->setVisible(true);
    if (cards_->rowCount())
        ctrlgrdOperacao->setCurrentIndex(cards_->index(0));
    ctrlgrdOperacao->scrollToTop();
    // Called directly because an empty list sets no current index, so no change signal would clear
    // the text left by the previous label.
    showCurrentStatus();
}

void TF_ConsultaEtiqueta::showDetail()
{
    for (auto it = detailTexts_.cbegin(); it != detailTexts_.cend(); ++it)
        it.value()->setText(displayText(it.key(), label_.value(it.key())));
}

void TF_ConsultaEtiqueta::showCurrentStatus()
{
    const QModelIndex current = ctrlgrdOperacao->currentIndex();
    txtStatus->setText(current.isValid() ? cards_->card(current.row()).status : QString());
}

void TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick()
{
    // Checks again in case the click arrives while no label is shown.
    if (!B_DetalhesEtiqueta->isEnabled() || label_.isEmpty())
        return;
    TF_ConsultaEtiquetaDetalhe detail(this);
    detail.exibirDetalhes(label_.value(QStringLiteral("ID_LOTE_ENTRADA")).toDouble(),
                          dateValue(label_.value(QStringLiteral("DATA_PRODUCAO"))));
}

void TF_ConsultaEtiqueta::lblEnderecoClick()
{
    if (lblEndereco->text().isEmpty())
        return;
    // The hover state is dropped before the modal dialog opens, so the hand cursor does not stay
    // while it is up.
    setAddressHover(false);
    TF_ConsultaEtiquetaEnderecamento addressing(this);
    // When abrir fails, the label has no addressing history and an alert takes the place of the
    // dialog.
    if (addressing.abrir(label_.value(QStringLiteral("ID_LOTE_ENTRADA"))))
        addressing.exec();
    else
        alert(QStringLiteral("Etiqueta sem Histórico de Endereçamento!"));
}

void TF_ConsultaEtiqueta::alert(const QString& message)
{
    // The shared alert dialog is set up as a plain message with a single button before each modal
    // showing.
    alerta_->Label1->clear();
    alerta_->Panel1->setText(message);
    alerta_->SpeedButton1->setVisible(true);
    alerta_->SpeedButton2->setVisible(false);
    alerta_->SpeedButton3->setVisible(false);
    alerta_->exec();
}

void TF_ConsultaEtiqueta::setAddressHover(bool hover)
{
    // handCursor_ records whether the override is pushed; repeated calls with the same value do
    // nothing, so each push gets exactly one restore.
    if (hover == handCursor_)
        return;
    handCursor_ = hover;
    if (hover)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    else
        QApplication::restoreOverrideCursor();
    // The address turns bold while hovered.
    QFont f = lblEndereco->font();
    f.setBold(hover);
    lblEndereco->setFont(f);
}

bool TF_ConsultaEtiqueta::FormKeyPress(QKeyEvent* event)
{
    // F10 and F9 count only without modifiers; any other key goes to the base form.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        B_Sair->click();
        return true;
    }
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        btnLocalizarClick(); // also while the button is hidden
        return true;
    }
    return TF_Single_Form5::FormKeyPress(event);
}

bool TF_ConsultaEtiqueta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblEndereco) {
        switch (event->type()) {
        case QEvent::Enter:
            // The hand appears only when there is an address to open.
            if (!lblEndereco->text().isEmpty())
                setAddressHover(true);
            break;
        case QEvent::Leave:
            setAddressHover(false);
            break;
        case QEvent::MouseButtonPress:
            // Only a left-button press is remembered.
            addressPressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonRelease:
            // A click is a press and a release on the caption; a release alone is not.
            if (std::exchange(addressPressed_, false) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                ui::guarded([this] { lblEnderecoClick(); });
            break;
        default:
            break;
        }
    } else if (watched == edtCodBar && event->type() == QEvent::FocusOut) {
        // Leaving the field with focus runs the lookup on its text.
        ui::guarded([this] { edtCodBarExit(); });
    }
    // Events are always passed on to the base, so the label and the field still receive them.
    return TF_Single_Form5::eventFilter(watched, event);
}
