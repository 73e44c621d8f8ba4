/*
 * Builds the labels tab's filter panel, checks its values and gathers them into a
 * labelsearch::Request. codeField creates each code field and keeps it in fields_ under a base
 * name. That name also builds its widget names ("edt", "btn", "lbl" or "txt" plus the base) and is
 * the key field, number and text look up. The warehouse, line and production-order fields have
 * handlers of their own. The generic and origin fields share edtExit, edtOrigemExit and btnClick,
 * chosen by base. check refuses the first bad value with a warning and ui::Abort, request reads
 * every filter, and clear resets them in a fixed order.
 */
#include "LabelFilters.h"

#include "CodeField.h"
#include "DateRangeFilter.h"
#include "LabelScanner.h"
#include "MaskedDateEdit.h"
#include "RadioGroup.h"
#include "WorkbenchPage.h"
#include "WorkbenchWidgets.h"

#include <DatabaseRoutines.h>
#include <DbError.h>
#include <EventGuard.h>
#include <Messages.h>
#include <ModuleError.h>
#include <Query.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>
#include <TypedText.h>
#include <WorkbenchLookups.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Fields whose exit checks the code against a description query and whose button and F3 open a
// lookup, both by base name.
const QStringList genericBases{
    QStringLiteral("Produto"),  QStringLiteral("Camara"),     QStringLiteral("Endereco"),
    QStringLiteral("Pallet"),   QStringLiteral("OrdemVenda"), QStringLiteral("Destino"),
    QStringLiteral("Recepcao"), QStringLiteral("BO"),         QStringLiteral("OrdemRecebimento")};
// Origin fields: their exit only sets or drops the empty caption, and they have no F3 lookup.
const QStringList originBases{QStringLiteral("RastreioOrigem"), QStringLiteral("Documento"),
                              QStringLiteral("SIFOrigem"), QStringLiteral("LoteOrigem")};

// The fields "Limpar Filtros" empties, in its order.
const QStringList clearedBases{QStringLiteral("Almoxarifado"), QStringLiteral("LinhaProd"),
                               QStringLiteral("Produto"),      QStringLiteral("OrdemProducao"),
                               QStringLiteral("Camara"),       QStringLiteral("Endereco"),
                               QStringLiteral("Pallet"),       QStringLiteral("OrdemVenda"),
                               QStringLiteral("Recepcao"),     QStringLiteral("BO"),
                               QStringLiteral("Destino")};

// Wraps a handler so that, connected to a signal, it runs inside ui::guarded. The body is copied
// into the returned lambda.
template <typename Body> auto guardedSlot(Body body)
{
    return [body] { ui::guarded(body); };
}

} // namespace

LabelFilters::LabelFilters(WorkbenchShell& shell, QWidget* parent) : QWidget(parent), shell_(shell)
{
    setObjectName(QStringLiteral("pnlFiltrosEtiquetas"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    // Main filters: two columns of code fields beside the situation groups.
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("pnlFiltrosPrincipais"));
    auto* g = new QGridLayout(main);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(2);
    // codeField registers each field in fields_ as it is placed. Each call's row and column place
    // it in the grid.
    g->addWidget(codeField(QStringLiteral("Almoxarifado"), QStringLiteral("Almoxarifado"), QStringLiteral("<Todos>")),
                 0, 0);
    g->addWidget(codeField(QStringLiteral("Linha de Produção"), QStringLiteral("LinhaProd"), QStringLiteral("<Todas>")),
                 1, 0);
    g->addWidget(codeField(QStringLiteral("Produto"), QStringLiteral("Produto"), QStringLiteral("<Todos>")), 0, 1);
    g->addWidget(
        codeField(QStringLiteral("Ordem de Produção"), QStringLiteral("OrdemProducao"), QStringLiteral("<Todas>")), 1,
        1);
    // Index 0, "Desbloqueados", is what clear restores, and request hands the index on as
    // situacao.
    RdG_Situacao = new RadioGroup(
        QStringLiteral("RdG_Situacao"), QStringLiteral("Situação"),
        {QStringLiteral("Desbloqueados"), QStringLiteral("Bloqueados"), QStringLiteral("Todos")}, 3, main);
    // Index 0 means active labels only. request sets somenteAtivas from it, and clear restores it.
    RdG_SituacaoEtiquetas = new RadioGroup(QStringLiteral("RdG_SituacaoEtiquetas"), QString(),
                                           {QStringLiteral("Etiquetas Ativas"), QStringLiteral("Todas")}, 2, main);
    g->addWidget(RdG_Situacao, 0, 2, 2, 1);
    g->addWidget(RdG_SituacaoEtiquetas, 0, 3, 2, 1);

    auto* checks = new QHBoxLayout;
    ckbxListarSomenteProdSemLinha =
        new QCheckBox(QStringLiteral("Listar somente produtos sem linha de produção"), main);
    ckbxListarSomenteProdSemLinha->setObjectName(QStringLiteral("ckbxListarSomenteProdSemLinha"));
    checks->addWidget(ckbxListarSomenteProdSemLinha);
    checks->addSpacing(20);
    // The block date sits with the main filters.
    dataBloqueio = dateRange(QStringLiteral("Data Bloqueio"), QStringLiteral("DataBloqueio"));
    checks->addWidget(dataBloqueio);
    checks->addStretch(1);
    g->addLayout(checks, 2, 0, 1, 4);
    g->setColumnStretch(1, 1);
    v->addWidget(main);

    // Date ranges and the label field.
    pnlFiltros = new QFrame(this);
    pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
    auto* dates = new QHBoxLayout(pnlFiltros);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->setSpacing(4);
    dataProducao = dateRange(QStringLiteral("Data Produção"), QStringLiteral("DataProducao"));
    dataAbate = dateRange(QStringLiteral("Data Abate"), QStringLiteral("DataAbate"));
    // dateRange gives each range this widget as parent. These two are moved into pnlFiltros before
    // being laid out.
    for (DateRangeFilter* r : {dataProducao, dataAbate}) {
        r->setParent(pnlFiltros);
        dates->addWidget(r);
        dates->addSpacing(14);
    }
    ckbEtiqueta = new QCheckBox(pnlFiltros);
    ckbEtiqueta->setObjectName(QStringLiteral("ckbEtiqueta"));
    auto* etiquetaCaption = wb::caption(QStringLiteral("Etiqueta"), pnlFiltros, QStringLiteral("lblEtiqueta"));
    wb::clickThrough(etiquetaCaption, ckbEtiqueta);
    edtEtiqueta = new QLineEdit(pnlFiltros);
    edtEtiqueta->setObjectName(QStringLiteral("edtEtiqueta"));
    // The label edit starts disabled, and ckbEtiquetaClick enables it while its box is ticked.
    edtEtiqueta->setEnabled(false);
    edtEtiqueta->setFixedWidth(150);
    dates->addWidget(ckbEtiqueta);
    dates->addWidget(etiquetaCaption);
    dates->addWidget(edtEtiqueta);
    dates->addStretch(1);
    lblMostrarMenosMais = new QLabel(QStringLiteral("Mostrar Mais"), pnlFiltros);
    lblMostrarMenosMais->setObjectName(QStringLiteral("lblMostrarMenosMais"));
    lblMostrarRastreioOrigem = new QLabel(QStringLiteral("Mostrar Rastreio Origem"), pnlFiltros);
    lblMostrarRastreioOrigem->setObjectName(QStringLiteral("lblMostrarRastreioOrigem"));
    dates->addWidget(linkLabel(lblMostrarMenosMais));
    dates->addSpacing(12);
    dates->addWidget(linkLabel(lblMostrarRastreioOrigem));
    v->addWidget(pnlFiltros);

    // More filters.
    pnlFiltros2 = new QFrame(this);
    pnlFiltros2->setObjectName(QStringLiteral("pnlFiltros2"));
    pnlFiltros2->setFrameShape(QFrame::StyledPanel);
    auto* more = new QGridLayout(pnlFiltros2);
    more->setContentsMargins(4, 2, 4, 2);
    more->setVerticalSpacing(2);
    more->addWidget(codeField(QStringLiteral("Câmara"), QStringLiteral("Camara"), QStringLiteral("<Todas>")), 0, 0);
    more->addWidget(codeField(QStringLiteral("Endereço"), QStringLiteral("Endereco"), QStringLiteral("<Todos>")), 1, 0);
    more->addWidget(codeField(QStringLiteral("Pallet"), QStringLiteral("Pallet"), QStringLiteral("<Todas>")), 2, 0);
    more->addWidget(
        codeField(QStringLiteral("Ordem de Venda"), QStringLiteral("OrdemVenda"), QStringLiteral("<Todas>")), 3, 0);
    more->addWidget(codeField(QStringLiteral("Recepção"), QStringLiteral("Recepcao"), QStringLiteral("<Todas>")), 0, 1);
    more->addWidget(codeField(QStringLiteral("B.O."), QStringLiteral("BO"), QStringLiteral("<Todos>")), 1, 1);
    more->addWidget(codeField(QStringLiteral("Mercado Destino"), QStringLiteral("Destino"), QStringLiteral("<Todos>")),
                    2, 1);
    auto* texts = new QHBoxLayout;
    texts->addWidget(wb::caption(QStringLiteral("Rastreabilidade"), pnlFiltros2));
    edtRastreabilidade = new QLineEdit(pnlFiltros2);
    edtRastreabilidade->setObjectName(QStringLiteral("edtRastreabilidade"));
    edtRastreabilidade->setFixedWidth(170);
    texts->addWidget(edtRastreabilidade);
    texts->addSpacing(12);
    texts->addWidget(wb::caption(QStringLiteral("SIF"), pnlFiltros2));
    edtSIF = new QLineEdit(pnlFiltros2);
    edtSIF->setObjectName(QStringLiteral("edtSIF"));
    edtSIF->setFixedWidth(80);
    texts->addWidget(edtSIF);
    texts->addStretch(1);
    more->addLayout(texts, 3, 1);
    // The extra filters start hidden, and lblMostrarMenosMaisClick shows them.
    pnlFiltros2->setVisible(false);
    v->addWidget(pnlFiltros2);

    // Origin traceability.
    pnlFiltrosRastreioOrigem = new QFrame(this);
    pnlFiltrosRastreioOrigem->setObjectName(QStringLiteral("pnlFiltrosRastreioOrigem"));
    pnlFiltrosRastreioOrigem->setFrameShape(QFrame::StyledPanel);
    auto* origin = new QGridLayout(pnlFiltrosRastreioOrigem);
    origin->setContentsMargins(4, 2, 4, 2);
    origin->setVerticalSpacing(2);
    origin->addWidget(
        codeField(QStringLiteral("Ordem Recebimento"), QStringLiteral("OrdemRecebimento"), QStringLiteral("<Todas>")),
        0, 0);
    origin->addWidget(
        codeField(QStringLiteral("ID Rastreio Origem"), QStringLiteral("RastreioOrigem"), QStringLiteral("<Todos>")), 1,
        0);
    // Documento and Lote Origem are text fields (numeric false) with 130-pixel edits. check and
    // request read them through text, not number.
    origin->addWidget(
        codeField(QStringLiteral("Documento"), QStringLiteral("Documento"), QStringLiteral("<Todos>"), false, 130), 2,
        0);
    origin->addWidget(codeField(QStringLiteral("SIF Origem"), QStringLiteral("SIFOrigem"), QStringLiteral("<Todos>")),
                      0, 1);
    origin->addWidget(
        codeField(QStringLiteral("Lote Origem"), QStringLiteral("LoteOrigem"), QStringLiteral("<Todos>"), false, 130),
        1, 1);
    // The origin filters start hidden, and lblMostrarRastreioOrigemClick shows them.
    pnlFiltrosRastreioOrigem->setVisible(false);
    v->addWidget(pnlFiltrosRastreioOrigem);

    // One caption width, so the edits line up, and wide enough for the longest caption in this font.
    int captionWidth = 118;
    // The width starts at 118 and grows to the widest caption's size hint: hints of 95 and 132
    // give 132 for every field.
    for (CodeField* f : std::as_const(fields_))
        captionWidth = std::max(captionWidth, f->captionLabel()->sizeHint().width());
    for (CodeField* f : std::as_const(fields_))
        f->setCaptionWidth(captionWidth);
    // The main fields' descriptions are as wide as their text, no fixed room: on a 1280-pixel screen
    // the two columns share the row with both situation groups.
    for (const char* base : {"Almoxarifado", "LinhaProd", "Produto", "OrdemProducao"})
        field(QString::fromLatin1(base))->description()->setMinimumWidth(0);

    // Wiring: the four main fields have their own handlers; the others share them by base name.
    edtAlmoxarifado = field(QStringLiteral("Almoxarifado"))->number();
    lblAlmoxarifado = field(QStringLiteral("Almoxarifado"))->description();
    edtLinhaProd = field(QStringLiteral("LinhaProd"))->number();
    lblLinhaProd = field(QStringLiteral("LinhaProd"))->description();
    edtOrdemProducao = field(QStringLiteral("OrdemProducao"))->number();
    // wire takes member-function pointers and calls them on this, each inside guardedSlot.
    auto wire = [this](const QString& base, auto exit, auto click) {
        CodeField* f = field(base);
        connect(f, &CodeField::exited, this, guardedSlot([this, exit] { (this->*exit)(); }));
        connect(f->button(), &QToolButton::clicked, this, guardedSlot([this, click] { (this->*click)(); }));
    };
    wire(QStringLiteral("Almoxarifado"), &LabelFilters::edtAlmoxarifadoExit, &LabelFilters::btnAlmoxarifadoClick);
    wire(QStringLiteral("LinhaProd"), &LabelFilters::edtLinhaProdExit, &LabelFilters::btnLinhaProdClick);
    wire(QStringLiteral("OrdemProducao"), &LabelFilters::edtOrdemProducaoExit, &LabelFilters::btnOrdemProducaoClick);
    // Of the main fields only the production order has an F3 handler, and it reaches
    // btnOrdemProducaoClick through edtKeyDownF3.
    field(QStringLiteral("OrdemProducao"))->setF3Handler([this] {
        ui::guarded([this] { edtKeyDownF3(QStringLiteral("OrdemProducao")); });
    });
    // The concatenation is a new list. For each base the generic flag picks its exit handler once,
    // when connecting, and the lambda keeps its own copy of the base.
    for (const QString& base : genericBases + originBases) {
        CodeField* f = field(base);
        const bool generic = genericBases.contains(base);
        connect(f, &CodeField::exited, this, guardedSlot([this, base, generic] {
                    generic ? edtExit(base) : edtOrigemExit(base);
                }));
        connect(f->button(), &QToolButton::clicked, this, guardedSlot([this, base] { btnClick(base); }));
        // F3 is wired for generic fields only, never for origin fields.
        if (generic)
            f->setF3Handler([this, base] { ui::guarded([this, base] { edtKeyDownF3(base); }); });
    }
    connect(ckbEtiqueta, &QCheckBox::clicked, this, guardedSlot([this] { ckbEtiquetaClick(); }));
    connect(ckbxListarSomenteProdSemLinha, &QCheckBox::clicked, this,
            guardedSlot([this] { ckbxListarSomenteProdSemLinhaClick(); }));
    // A situation change goes straight out as reloadRequested, with no handler of its own.
    connect(RdG_Situacao, &RadioGroup::clicked, this, &LabelFilters::reloadRequested);
    connect(RdG_SituacaoEtiquetas, &RadioGroup::clicked, this, &LabelFilters::reloadRequested);

    // The scanner gets the label edit and four fields: warehouse, product, production order and
    // pallet.
    scanner = new LabelScanner(shell_, edtEtiqueta,
                               {field(QStringLiteral("Almoxarifado")), field(QStringLiteral("Produto")),
                                field(QStringLiteral("OrdemProducao")), field(QStringLiteral("Pallet"))},
                               this);
}

CodeField* LabelFilters::codeField(const QString& caption, const QString& base, const QString& emptyCaption,
                                   bool numeric, int editWidth)
{
    // Only the warehouse and line fields name their description "lbl" plus base, and the rest use
    // "txt" plus base. The fourth name is left empty.
    const bool lbl = base == QLatin1String("Almoxarifado") || base == QLatin1String("LinhaProd");
    auto* f = new CodeField(caption,
                            {QStringLiteral("edt") + base, QStringLiteral("btn") + base,
                             (lbl ? QStringLiteral("lbl") : QStringLiteral("txt")) + base, QString()},
                            emptyCaption, this, numeric ? CodeField::Kind::Number : CodeField::Kind::Text, editWidth);
    fields_.insert(base, f);
    return f;
}

DateRangeFilter* LabelFilters::dateRange(const QString& caption, const QString& base)
{
    auto* r = new DateRangeFilter(caption,
                                  {QStringLiteral("ckb") + base, QStringLiteral("lbl") + base,
                                   QStringLiteral("edt") + base + QStringLiteral("Ini"),
                                   QStringLiteral("edt") + base + QStringLiteral("Fim")},
                                  this);
    // Each range's click calls ckbDataClick with that same range.
    connect(r, &DateRangeFilter::clicked, this, guardedSlot([this, r] { ckbDataClick(r); }));
    return r;
}

QWidget* LabelFilters::linkLabel(QLabel* label)
{
    // Underlined Arial in navy marks the label as a link. The event filter installed here handles
    // its press, release and hover.
    QFont f(QStringLiteral("Arial"));
    f.setUnderline(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    label->installEventFilter(this);
    return label;
}

qint64 LabelFilters::number(const QString& base) const
{
    return field(base)->value();
}

QString LabelFilters::text(const QString& base) const
{
    // The edit's text as typed, not the field's parsed value.
    return field(base)->edit()->text();
}

qint64 LabelFilters::almoxarifado() const
{
    return number(QStringLiteral("Almoxarifado"));
}

void LabelFilters::FormShow()
{
    moreFiltersShown_ = false;
    // Only the extra filters are hidden again and their toggle reset. The origin panel keeps its
    // state.
    lblMostrarMenosMais->setText(QStringLiteral("Mostar Mais"));
    pnlFiltros2->setVisible(false);
}

void LabelFilters::colourInputs()
{
    for (DateRangeFilter* r : {dataBloqueio, dataProducao, dataAbate})
        r->colourInputs();
    wb::colourByState(edtEtiqueta);
}

// ---------------------------------------------------------------------------------------------
// The link captions

bool LabelFilters::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Only the two link labels are handled. Every other object and event passes to the base
    // filter.
    if (label && (label == lblMostrarMenosMais || label == lblMostrarRastreioOrigem)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            label->setStyleSheet(QStringLiteral("color: red;"));
            // A press turns the label red and is consumed, so the click acts only on release.
            return true;
        case QEvent::MouseButtonRelease:
            label->setStyleSheet(QStringLiteral("color: navy;"));
            // On release the colour returns and the matching toggle runs inside ui::guarded. The
            // event is consumed.
            ui::guarded([this, label] {
                label == lblMostrarMenosMais ? lblMostrarMenosMaisClick() : lblMostrarRastreioOrigemClick();
            });
            return true;
        case QEvent::Enter: {
            label->setCursor(Qt::PointingHandCursor);
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
            // Enter and Leave change cursor and weight, then still reach the base filter.
            break;
        }
        case QEvent::Leave: {
            label->unsetCursor();
            QFont f = label->font();
            f.setBold(false);
            label->setFont(f);
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LabelFilters::lblMostrarMenosMaisClick()
{
    moreFiltersShown_ = !moreFiltersShown_;
    // The height is fixed only when showing, and hiding keeps the last fixed height.
    if (moreFiltersShown_)
        pnlFiltros2->setFixedHeight(168);
    pnlFiltros2->setVisible(moreFiltersShown_);
    lblMostrarMenosMais->setText(moreFiltersShown_ ? QStringLiteral("Mostar Menos") : QStringLiteral("Mostar Mais"));
}

void LabelFilters::lblMostrarRastreioOrigemClick()
{
    originFiltersShown_ = !originFiltersShown_;
    if (originFiltersShown_)
        pnlFiltrosRastreioOrigem->setFixedHeight(121);
    pnlFiltrosRastreioOrigem->setVisible(originFiltersShown_);
    lblMostrarRastreioOrigem->setText(originFiltersShown_ ? QStringLiteral("Ocultar Rastreio Origem")
                                                          : QStringLiteral("Mostrar Rastreio Origem"));
}

// ---------------------------------------------------------------------------------------------
// Date ranges, label switch, line switch

void LabelFilters::ckbDataClick(DateRangeFilter* range)
{
    // listInvalidated is emitted first, whether the range was ticked or unticked.
    emit listInvalidated();
    range->switchTo(range->isChecked());
    if (range->isChecked()) {
        // A date range and the label filter exclude each other. Ticking a range unticks the label
        // filter, and its handler clears and disables the edit.
        if (ckbEtiqueta->isChecked()) {
            ckbEtiqueta->setChecked(false);
            ckbEtiquetaClick();
        }
        if (range->from()->isVisible())
            range->from()->setFocus();
        // Block and production dates start at today's server date; the slaughter date starts blank.
        QDate today;
        // Both the block and production ranges are visited, not only the clicked one. The server
        // date is fetched at most once per call, and only when a ticked range has a blank edit.
        for (DateRangeFilter* ticked : {dataBloqueio, dataProducao}) {
            if (!ticked->isChecked())
                continue;
            for (MaskedDateEdit* edit : {ticked->from(), ticked->to()}) {
                if (edit->isBlank()) {
                    if (!today.isValid())
                        today = ObterDataServidor().date();
                    edit->setDate(today);
                }
            }
        }
    }
    colourInputs();
}

void LabelFilters::ckbEtiquetaClick()
{
    // The label text is cleared on tick and on untick alike.
    edtEtiqueta->clear();
    if (ckbEtiqueta->isChecked()) {
        // Ticking the label filter unticks all three ranges and runs their handler, which emits
        // listInvalidated each time.
        for (DateRangeFilter* r : {dataBloqueio, dataProducao, dataAbate}) {
            r->box()->setChecked(false);
            ckbDataClick(r);
        }
        edtEtiqueta->setEnabled(true);
        ckbEtiqueta->setFocus();
    } else {
        edtEtiqueta->setEnabled(false);
    }
    wb::colourByState(edtEtiqueta);
}

void LabelFilters::ckbxListarSomenteProdSemLinhaClick()
{
    const bool semLinha = ckbxListarSomenteProdSemLinha->isChecked();
    CodeField* linha = field(QStringLiteral("LinhaProd"));
    // While "without line" is ticked the line field cannot be edited or looked up. Ticking it also
    // empties the edit and shows the empty caption.
    linha->edit()->setEnabled(!semLinha);
    linha->button()->setEnabled(!semLinha);
    linha->description()->setEnabled(!semLinha);
    if (semLinha) {
        linha->edit()->clear();
        linha->showEmpty();
    }
}

void LabelFilters::clear()
{
    // Resets run in this order: situation, the clearedBases fields, the two texts, the label
    // situation, the line switch, the date ranges, then the label switch. Origin fields are not in
    // clearedBases and keep their values.
    RdG_Situacao->setItemIndex(0);
    for (const QString& base : clearedBases) {
        field(base)->edit()->clear();
        field(base)->showEmpty();
    }
    edtRastreabilidade->clear();
    edtSIF->clear();
    RdG_SituacaoEtiquetas->setItemIndex(0);
    ckbxListarSomenteProdSemLinha->setChecked(false);
    ckbxListarSomenteProdSemLinhaClick();
    for (DateRangeFilter* r : {dataBloqueio, dataProducao, dataAbate}) {
        r->box()->setChecked(false);
        ckbDataClick(r);
    }
    ckbEtiqueta->setChecked(false);
    ckbEtiquetaClick();
}

// ---------------------------------------------------------------------------------------------
// Warehouse, line, production order

void LabelFilters::edtAlmoxarifadoExit()
{
    if (shell_.refocusing())
        return;
    const qint64 empresa = shell_.codigoEmpresa();
    const qint64 codigo = almoxarifado();
    if (empresa == 0 || codigo == 0) {
        lblAlmoxarifado->setText(QStringLiteral("<Todos>"));
        return;
    }
    // The name is looked up in the warehouse view for the current company only.
    const QVariant nome = BuscarCampo(QStringLiteral("QUARN_MAT.V_ALMOXARIFADO"), QStringLiteral("NOME"),
                                      QStringLiteral("CODIGO_ALMOXARIFADO"),
                                      QStringLiteral("CODIGO_EMPRESA = %1").arg(empresa), codigo);
    if (nome.isNull()) {
        ui::warning(QStringLiteral("Almoxarifado inválido ou não cadastrado no Sistema!"), this);
        shell_.focusBack(edtAlmoxarifado);
        lblAlmoxarifado->setText(QStringLiteral("<Todos>"));
        return;
    }
    lblAlmoxarifado->setText(nome.toString());
}

void LabelFilters::btnAlmoxarifadoClick()
{
    const qint64 empresa = shell_.codigoEmpresa();
    // Unlike the exit check, the lookup refuses a company of 0 or less and aborts the click.
    if (empresa <= 0) {
        ui::warning(QStringLiteral("A empresa deve ser informada para realizar esta pesquisa."), this);
        shell_.focusEmpresa();
        throw ui::Abort();
    }
    // 3 goes to the lookup as its default operator.
    lookup(field(QStringLiteral("Almoxarifado")), lookups::warehouseLookupSql(empresa), 3);
}

void LabelFilters::edtLinhaProdExit()
{
    if (shell_.refocusing())
        return;
    const qint64 linha = number(QStringLiteral("LinhaProd"));
    if (linha == 0) {
        lblLinhaProd->setText(QStringLiteral("<Todas>"));
        return;
    }
    // The line is looked up by id alone, with no company condition.
    const QVariant d = BuscarCampo(QStringLiteral("quarn_pcp.linha_producao"), QStringLiteral("descricao"),
                                   QStringLiteral("id_linha_producao"), QString(), linha);
    if (d.isNull()) {
        ui::warning(QStringLiteral("Linha de produção inválida ou não cadastrada no Sistema!"), this);
        shell_.focusBack(edtLinhaProd);
        lblLinhaProd->setText(QStringLiteral("<Todas>"));
        return;
    }
    lblLinhaProd->setText(d.toString());
}

void LabelFilters::btnLinhaProdClick()
{
    lookup(field(QStringLiteral("LinhaProd")), lookups::lineLookupSql(shell_.codigoEmpresa()), 3);
}

void LabelFilters::edtOrdemProducaoExit()
{
    if (shell_.refocusing())
        return;
    CodeField* f = field(QStringLiteral("OrdemProducao"));
    const qint64 ordem = f->value();
    // Order 0 shows the field's empty caption without a lookup.
    if (ordem == 0) {
        f->showEmpty();
        return;
    }
    const QVariant d = BuscarCampo(QStringLiteral("quarn_pcp.tabela_pcp"), QStringLiteral("descricao"),
                                   QStringLiteral("id_tabela_pcp"), QString(), ordem);
    if (d.isNull()) {
        ui::warning(QStringLiteral("Ordem de produção inválida ou não cadastrada no Sistema!"), this);
        shell_.focusBack(edtOrdemProducao);
        f->showEmpty();
        return;
    }
    f->description()->setText(d.toString());
}

void LabelFilters::btnOrdemProducaoClick()
{
    lookup(field(QStringLiteral("OrdemProducao")), lookups::productionOrderLookupSql(shell_.codigoEmpresa()), 3);
}

// Focus to the field, then the lookup; a chosen code goes into the field and its check runs.
void LabelFilters::lookup(CodeField* f, const QString& sql, int defaultOperator)
{
    // Focus goes to the edit before the lookup opens. With a null result the field keeps its
    // value.
    f->edit()->setFocus();
    const QVariant v =
        TF_PesquisaGlobal5::instance()->Open(sql, 1, 2, defaultOperator, pgStyle::pgWordSearch, QString());
    if (!v.isNull())
        f->setValue(v.toLongLong(), true);
}

// ---------------------------------------------------------------------------------------------
// Generic code fields

void LabelFilters::edtKeyDownF3(const QString& base)
{
    try {
        // A base with no field raises ModuleError, and the catch-all below turns it into the
        // lookup-failure message.
        if (!field(base))
            throw ui::ModuleError(QString());
        // The production order has its own lookup; any other base goes through btnClick.
        base == QLatin1String("OrdemProducao") ? btnOrdemProducaoClick() : btnClick(base);
    } catch (const ui::Abort&) {
        // Abort and database errors pass on unchanged. Anything else is shown as a failure and
        // goes no further.
        throw;
    } catch (const engine::DbError&) {
        throw; // the error dialog tells what the database said, a lost connection included
    } catch (...) {
        ui::error(QStringLiteral("Falha na pesquisa do Campo (") + base + QStringLiteral(")."), this);
    }
}

void LabelFilters::btnClick(const QString& base)
{
    lookups::Context c;
    // The context carries the current-company lines, the chamber and reception-order values and
    // the filter company, and lookupSql builds the base's query from it.
    c.empresaCorrente = shell_.empresaCorrenteLinhas();
    c.camara = number(QStringLiteral("Camara"));
    c.ordemRecebimento = number(QStringLiteral("OrdemRecebimento"));
    c.empresaFiltro = shell_.codigoEmpresa();
    AbrirPesquisaCampo(field(base), lookups::lookupSql(base, c));
}

void LabelFilters::AbrirPesquisaCampo(CodeField* f, const QString& sql)
{
    // An empty query means the base has no lookup. A disabled button stops it too, even when
    // reached by F3.
    if (sql.isEmpty() || !f->button()->isEnabled())
        return;
    f->edit()->setFocus();
    const QVariant v = TF_PesquisaGlobal5::instance()->Open(sql, 1, 2, 3, pgStyle::pgWordSearch, QString());
    if (v.isNull())
        return;
    // The chosen value goes in as text and exited is emitted by hand, so the field's exit handler
    // checks it as if the user had left the edit.
    f->edit()->setText(v.toString());
    emit f->exited();
}

void LabelFilters::edtExit(const QString& base)
{
    if (shell_.refocusing())
        return;
    lookups::Context c;
    c.empresaCorrente = shell_.empresaCorrenteLinhas();
    ValidarCampo(field(base), lookups::descriptionSql(base, c));
}

void LabelFilters::ValidarCampo(CodeField* f, const QString& sql)
{
    // The base is taken from the edit's object name by dropping "edt": "edtCamara" gives "Camara".
    const QString base = f->edit()->objectName().mid(3);
    const qint64 key = f->value();
    if (key == 0) {
        f->description()->setText(lookups::emptyCaption(base));
        return;
    }
    // With no description query for the base, a non-zero code is accepted unchecked.
    if (sql.isEmpty())
        return;
    engine::Query q;
    q.setSql(sql);
    // The query takes the code as parameter CHAVE and its DESCRICAO column fills the caption.
    q.setParam(QStringLiteral("CHAVE"), key);
    q.open();
    // An unknown code clears the description, sends focus back and aborts, so whatever led to the
    // check stops there.
    if (q.eof()) {
        ui::warning(QStringLiteral("ATENÇÃO! ") + base + QStringLiteral(" não localizada") +
                        QStringLiteral(".Por favor verifique."),
                    this);
        f->description()->clear();
        shell_.focusBack(f->edit());
        throw ui::Abort();
    }
    f->description()->setText(q.field(QStringLiteral("DESCRICAO")).toString());
    // Painted now, before a slow search that may follow; no other event may run inside a check.
    f->description()->repaint();
}

void LabelFilters::edtOrigemExit(const QString& base)
{
    CodeField* f = field(base);
    // Numeric origin fields count as filled when above 0, text ones when not empty. A filled field
    // shows no caption at all.
    const bool filled = f->number() ? f->value() > 0 : !f->edit()->text().isEmpty();
    f->description()->setText(filled ? QString() : f->emptyCaption());
}

// ---------------------------------------------------------------------------------------------
// What the search takes

void LabelFilters::check()
{
    // Checks run in this order, and the first failure warns, moves focus and throws ui::Abort.
    if (shell_.codigoEmpresa() == 0) {
        ui::warning(QStringLiteral("Atenção! Informe o campo Empresa!"), this);
        shell_.focusEmpresa();
        throw ui::Abort();
    }
    if (almoxarifado() == 0) {
        ui::warning(QStringLiteral("Atenção! Informe o campo Almoxarifado!"), this);
        edtAlmoxarifado->setFocus();
        throw ui::Abort();
    }
    // Text filters are compared as typed; only what no column can hold is refused.
    const std::pair<QLineEdit*, QString> texts[] = {
        {edtEtiqueta, QStringLiteral("Etiqueta")},
        {edtRastreabilidade, QStringLiteral("Rastreabilidade")},
        {edtSIF, QStringLiteral("SIF")},
        {field(QStringLiteral("Documento"))->edit(), QStringLiteral("Documento")},
        {field(QStringLiteral("LoteOrigem"))->edit(), QStringLiteral("Lote Origem")}};
    // Each text edit goes to requireTypedText with its caption for the warning.
    for (const auto& [edit, caption] : texts)
        ui::requireTypedText(edit, edit->text(), caption, 0, this);
    auto refuse = [this](const QString& text, QWidget* focus) {
        ui::warning(text, this);
        focus->setFocus();
        throw ui::Abort();
    };
    const std::pair<DateRangeFilter*, QString> ranges[] = {{dataBloqueio, QStringLiteral("Data Bloqueio")},
                                                           {dataProducao, QStringLiteral("Data Produção")},
                                                           {dataAbate, QStringLiteral("Data Abate")}};
    // The first range that reports a refusal stops the check and focuses the edit the refusal
    // names.
    for (const auto& [range, name] : ranges)
        if (const auto refusal = range->refusal(name))
            refuse(refusal->text, refusal->edit);

    // Origin filters: each must belong to the reception given in "Ordem Recebimento".
    const qint64 ordem = number(QStringLiteral("OrdemRecebimento"));
    // Without a reception order the origin filters are not checked against one.
    if (ordem <= 0)
        return;
    // belongs asks whether the value occurs in that column for the reception. If not, the warning
    // quotes the typed text and the reception order, then aborts.
    auto belongs = [&](const QString& base, const char* column, const QVariant& value, const QString& prefix) {
        if (labelsearch::belongsToReception(ordem, QString::fromLatin1(column), value))
            return;
        ui::warning(prefix + u'"' + text(base) + QStringLiteral("\" não pertence a Ordem de Recebimento \"") +
                        text(QStringLiteral("OrdemRecebimento")) + QStringLiteral("\"!"),
                    this);
        throw ui::Abort();
    };
    // Each origin filter is checked only when given, numbers above 0 and texts not blank after
    // trimming. The SIF goes as text.
    if (const qint64 rastreio = number(QStringLiteral("RastreioOrigem")); rastreio > 0)
        belongs(QStringLiteral("RastreioOrigem"), "ID_RECEPCAO_ITEM_RASTREADO", rastreio,
                QStringLiteral("Atenção! O Rastreio Origem "));
    if (const QString documento = text(QStringLiteral("Documento")); !documento.trimmed().isEmpty())
        belongs(QStringLiteral("Documento"), "DOCUMENTO", documento, QStringLiteral("Atenção! O Documento Origem "));
    if (const QString lote = text(QStringLiteral("LoteOrigem")); !lote.trimmed().isEmpty())
        belongs(QStringLiteral("LoteOrigem"), "LOTE", lote, QStringLiteral("Atenção! O Lote Origem "));
    if (const qint64 sif = number(QStringLiteral("SIFOrigem")); sif > 0)
        belongs(QStringLiteral("SIFOrigem"), "SIF", QString::number(sif), QStringLiteral("Atenção! O SIF Origem "));
}

labelsearch::Request LabelFilters::request() const
{
    labelsearch::Request r;
    // Text filters go as typed, and codes come from their fields' values.
    r.etiqueta = edtEtiqueta->text();
    r.empresa = shell_.codigoEmpresa();
    r.almoxarifado = almoxarifado();
    r.somenteSemLinha = ckbxListarSomenteProdSemLinha->isChecked();
    r.linhaProducao = number(QStringLiteral("LinhaProd"));
    r.camara = number(QStringLiteral("Camara"));
    r.endereco = number(QStringLiteral("Endereco"));
    r.pallet = number(QStringLiteral("Pallet"));
    r.ordemProducao = number(QStringLiteral("OrdemProducao"));
    r.ordemVenda = number(QStringLiteral("OrdemVenda"));
    r.destino = number(QStringLiteral("Destino"));
    r.produto = number(QStringLiteral("Produto"));
    r.rastreabilidade = edtRastreabilidade->text();
    r.sif = edtSIF->text();
    r.recepcao = number(QStringLiteral("Recepcao"));
    r.boletim = number(QStringLiteral("BO"));
    r.dataBloqueio = dataBloqueio->range();
    r.dataProducao = dataProducao->range();
    r.dataAbate = dataAbate->range();
    r.ordemRecebimento = number(QStringLiteral("OrdemRecebimento"));
    r.rastreioOrigem = number(QStringLiteral("RastreioOrigem"));
    r.documentoOrigem = text(QStringLiteral("Documento"));
    r.loteOrigem = text(QStringLiteral("LoteOrigem"));
    r.sifOrigem = number(QStringLiteral("SIFOrigem"));
    // Index 0 of the label situation group means active labels only.
    r.somenteAtivas = RdG_SituacaoEtiquetas->itemIndex() == 0;
    r.situacao = RdG_Situacao->itemIndex();
    r.ativaBloqueioDevolucao = shell_.ativaBloqueioDevolucao();
    return r;
}
