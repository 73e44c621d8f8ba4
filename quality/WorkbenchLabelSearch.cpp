// TF_BloqueioProducao: the labels tab's search, its switches and the label list's events,
// the selection bar and "Limpar Filtros".
#include "TF_BloqueioProducao.h"

#include <LabelSearchSql.h>
#include "MaskedDateEdit.h"
#include "RadioGroup.h"
#include "WorkbenchOtherPages.h"
#include "WorkbenchWidgets.h"

#include <DatabaseRoutines.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <GridExport.h>
#include <Messages.h>
#include <SqlFilters.h>
#include <TNumEdit.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Base names of the three date filters. Each base is expanded into "ckb" + base for the switch and
// "edt" + base + "Ini"/"Fim" for the ends, so the widgets must carry exactly these object names
// for the findChild lookups in the search to find them.
const QStringList dateRanges{QStringLiteral("DataBloqueio"), QStringLiteral("DataProducao"),
                             QStringLiteral("DataAbate")};

// Finds the TNumEdit child with this object name and converts its value to qint64. The child must
// exist under the window with that exact name.
qint64 numberOf(QWidget* window, const char* name)
{
    return qint64(window->findChild<TNumEdit*>(QString::fromLatin1(name))->value());
}

// Returns the text of the QLineEdit child with this object name as typed, without trimming.
QString textOf(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Label field

namespace {

// Result of findLabel. When no active row matches, found stays false and every code stays 0.
struct LabelHit
{
    bool found = false;
    qint64 empresa = 0;
    qint64 almoxarifado = 0;
    qint64 produto = 0;
};

// The first active box of a pallet ("P" + pallet id) or the box with a label number.
LabelHit findLabel(const QString& typed, bool pallet, qint64 palletId)
{
    LabelHit hit;
    // A pallet key that did not parse or is not positive gives no hit, and no query is run. For
    // example, "P" alone or "PX" arrives here as 0.
    if (pallet && palletId <= 0)
        return hit;
    engine::Query q;
    // Only rows that are neither cancelled nor shipped count. The key column switches between
    // pallet id and box number. Ordering by ID_LOTE_ENTRADA makes the row with the lowest id come
    // first when a pallet holds many boxes.
    q.setSql(QStringLiteral("SELECT AL.CODIGO_EMPRESA, LE.CODIGO_ALMOXARIFADO, LE.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO"
                            " FROM QUARN_PCP.LOTE_ENTRADA LE"
                            " JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                            " JOIN QUARN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
                            " WHERE LE.CANCELADO = 0 AND LE.EXPEDIDO = 0 AND ") +
             (pallet ? QStringLiteral("LE.ID_PALLET = :CHAVE") : QStringLiteral("LE.NUMERO_CAIXA = :CHAVE")) +
             QStringLiteral(" ORDER BY LE.ID_LOTE_ENTRADA"));
    // A pallet binds the parsed number; a box binds the text as the caller passed it.
    q.setParam(QStringLiteral("CHAVE"), pallet ? QVariant(palletId) : QVariant(typed));
    q.open();
    // eof straight after open means no row matched.
    if (q.eof())
        return hit;
    hit.found = true;
    // The codes come from the first row only, so for a pallet they are that first box's company,
    // warehouse and product.
    hit.empresa = q.field(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
    hit.almoxarifado = q.field(QStringLiteral("CODIGO_ALMOXARIFADO")).toLongLong();
    hit.produto = q.field(QStringLiteral("CODIGO_PRODUTO")).toLongLong();
    return hit;
}

} // namespace

void TF_BloqueioProducao::edtEtiquetaExit()
{
    // Clears vExecutandoOnExit on every way out of this method, including the abort thrown on a
    // miss, so the guard never stays set after a field exit.
    const auto reset = qScopeGuard([this] { vExecutandoOnExit = false; });
    const QString typed = edtEtiqueta->text().trimmed();
    // A leading capital P marks a pallet and the rest must be its numeric id. For example, "P123"
    // looks up pallet 123, while "123" looks up box number "123".
    const bool pallet = typed.startsWith(u'P');
    bool ok = false;
    const qint64 palletId = pallet ? typed.mid(1).toLongLong(&ok) : 0;
    const LabelHit hit = findLabel(edtEtiqueta->text(), pallet, ok ? palletId : 0);
    auto* produto = findChild<TNumEdit*>(QStringLiteral("edtProduto"));
    auto* palletEdit = findChild<TNumEdit*>(QStringLiteral("edtPallet"));
    // On a miss, the label text and the company, warehouse and product codes are all cleared
    // before the silent abort. The user therefore starts over rather than keeping codes from an
    // earlier label.
    if (!hit.found) {
        ui::warning(QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique."), this);
        edtEtiqueta->clear();
        setNumber(edtEmpresa, 0, true);
        setNumber(edtAlmoxarifado, 0, true);
        setNumber(produto, 0, true);
        throw ui::Abort();
    }
    setNumber(edtEmpresa, hit.empresa, true);
    setNumber(edtAlmoxarifado, hit.almoxarifado, true);
    setNumber(produto, hit.produto, true);
    // A pallet is moved into the pallet filter and the label field is emptied, so the search that
    // follows filters by pallet instead of by box number.
    if (pallet) {
        setNumber(palletEdit, palletId, true);
        edtEtiqueta->clear();
    }
    // Stops here when a search is already running through this method (flag set), or when
    // B_LocalizarClick only wants the fields filled (fillOnly_). Without this check the two
    // methods would call each other without end.
    if (vExecutandoOnExit || fillOnly_)
        return;
    // Set before the nested search so that B_LocalizarClick skips its own call back into this
    // method.
    vExecutandoOnExit = true;
    // The nested search may abort on a missing field or a refused confirmation. Catching here lets
    // the field exit finish, and the pallet filter below is still reset.
    try {
        B_LocalizarClick();
    } catch (...) {
        // The nested search's own warnings have been shown; nothing more to tell.
    }
    // The pallet filter only lasts for this one search. Clearing it afterwards keeps a later
    // search from silently filtering by the same pallet.
    if (pallet)
        setNumber(palletEdit, 0, true);
}

// ---------------------------------------------------------------------------------------------
// Date ranges, label switch, line switch, radio groups, toggles

void TF_BloqueioProducao::ckbDataClick(QCheckBox* box)
{
    // Any change of a date filter discards the shown list, because it no longer matches the
    // filters.
    fecharListaEtiquetas();
    // Drops the "ckb" prefix to get the base name. For example, ckbDataProducao gives
    // DataProducao, which leads to edtDataProducaoIni and edtDataProducaoFim.
    const QString base = box->objectName().mid(3);
    auto* from = findChild<MaskedDateEdit*>(QStringLiteral("edt") + base + QStringLiteral("Ini"));
    auto* to = findChild<MaskedDateEdit*>(QStringLiteral("edt") + base + QStringLiteral("Fim"));
    // Both ends are cleared whatever the new state; ticked ranges are filled again below.
    from->clear();
    to->clear();
    from->setEnabled(box->isChecked());
    to->setEnabled(box->isChecked());
    if (box->isChecked()) {
        // Date ranges and the label filter exclude each other. Ticking a date unticks the label
        // and runs its handler to empty and disable the label field.
        if (ckbEtiqueta->isChecked()) {
            ckbEtiqueta->setChecked(false);
            ckbEtiquetaClick();
        }
        if (from->isVisible())
            from->setFocus();
        // Block and production dates start at today's server date; the slaughter date starts blank.
        QDate today;
        // Walks every ticked range, not only the one clicked. Ends that already hold a date keep
        // it, and the server date is fetched at most once per click, only when a blank end is
        // found.
        for (QCheckBox* ticked : {ckbDataBloqueio, ckbDataProducao}) {
            if (!ticked->isChecked())
                continue;
            const QString b = ticked->objectName().mid(3);
            for (const char* end : {"Ini", "Fim"}) {
                auto* edit = findChild<MaskedDateEdit*>(QStringLiteral("edt") + b + QLatin1String(end));
                if (edit->isBlank()) {
                    if (!today.isValid())
                        today = ObterDataServidor().date();
                    edit->setDate(today);
                }
            }
        }
    }
    // Recolours the date edits after their enabled state changed.
    colourDateEdits();
}

void TF_BloqueioProducao::lblDataClick(const QString& base)
{
    // The caption acts as a click target for its switch. A missing or disabled switch makes the
    // click do nothing.
    if (auto* box = findChild<QCheckBox*>(QStringLiteral("ckb") + base); box && box->isEnabled())
        box->click();
}

void TF_BloqueioProducao::ckbEtiquetaClick()
{
    // The label text is cleared whether the switch is being ticked or unticked.
    edtEtiqueta->clear();
    if (ckbEtiqueta->isChecked()) {
        // Ticking the label filter unticks all three date ranges. Each goes through ckbDataClick
        // so its ends are cleared and disabled. There is no loop back here, because ckbDataClick
        // only unticks the label when a date box is ticked.
        for (QCheckBox* box : {ckbDataBloqueio, ckbDataProducao, ckbDataAbate}) {
            box->setChecked(false);
            ckbDataClick(box);
        }
        edtEtiqueta->setEnabled(true);
        ckbEtiqueta->setFocus();
    } else {
        edtEtiqueta->setEnabled(false);
    }
    wb::colourByState(edtEtiqueta);
}

void TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick()
{
    const bool semLinha = ckbxListarSomenteProdSemLinha->isChecked();
    edtLinhaProd->setEnabled(!semLinha);
    btnLinhaProd->setEnabled(!semLinha);
    lblLinhaProd->setEnabled(!semLinha);
    // Listing only products without a line makes the line filter meaningless, so it is cleared and
    // shown as "<Todas>". Unticking enables it again but does not restore the old value.
    if (semLinha) {
        edtLinhaProd->clear();
        lblLinhaProd->setText(QStringLiteral("<Todas>"));
    }
}

void TF_BloqueioProducao::RecarregarEtiquetas()
{
    fecharListaEtiquetas();
    // Searches again only when both company and warehouse are set, so the mandatory-field warnings
    // of B_LocalizarClick never come from here. Otherwise the list simply stays closed.
    if (codigoEmpresa() != 0 && qint64(edtAlmoxarifado->value()) != 0)
        B_LocalizarClick();
}

void TF_BloqueioProducao::lblMostrarMenosMaisClick()
{
    // The link's own text holds the toggle state. The check matches the exact spelling set below,
    // so both strings must change together.
    if (lblMostrarMenosMais->text() != QLatin1String("Mostar Menos")) {
        pnlFiltros2->setFixedHeight(168);
        pnlFiltros2->setVisible(true);
        lblMostrarMenosMais->setText(QStringLiteral("Mostar Menos"));
    } else {
        pnlFiltros2->setVisible(false);
        lblMostrarMenosMais->setText(QStringLiteral("Mostar Mais"));
    }
}

void TF_BloqueioProducao::lblMostrarRastreioOrigemClick()
{
    // Same text-as-state toggle as above, for the origin-trace filter panel.
    if (lblMostrarRastreioOrigem->text() != QLatin1String("Ocultar Rastreio Origem")) {
        pnlFiltrosRastreioOrigem->setFixedHeight(121);
        pnlFiltrosRastreioOrigem->setVisible(true);
        lblMostrarRastreioOrigem->setText(QStringLiteral("Ocultar Rastreio Origem"));
    } else {
        pnlFiltrosRastreioOrigem->setVisible(false);
        lblMostrarRastreioOrigem->setText(QStringLiteral("Mostrar Rastreio Origem"));
    }
}

void TF_BloqueioProducao::PgC_ControleQualidadeChange(int index)
{
    // A tab change first disables the label tab's actions. On the labels tab (index 0) the list is
    // reloaded, which enables them again from its rows; any other tab runs its own search when a
    // company is set.
    B_Bloquear->setEnabled(false);
    Spb_DetalhesBloqueio->setEnabled(false);
    B_ConsultaEtiqueta->setEnabled(false);
    if (index == 0) {
        B_Desbloquear->setEnabled(false);
        RecarregarEtiquetas();
    } else if (codigoEmpresa() != 0) {
        B_LocalizarClick();
    }
}

void TF_BloqueioProducao::B_LimparFiltroClick()
{
    LimparFiltros();
}

void TF_BloqueioProducao::LimparFiltros()
{
    // Situation goes back to its first item.
    RdG_Situacao->setItemIndex(0);
    // Each name must match a TNumEdit object name under the window.
    for (const char* name : {"edtAlmoxarifado", "edtLinhaProd", "edtProduto", "edtOrdemProducao", "edtCamara",
                             "edtEndereco", "edtPallet", "edtOrdemVenda", "edtRecepcao", "edtBO", "edtDestino"})
        findChild<TNumEdit*>(QString::fromLatin1(name))->clear();
    edtRastreabilidade->clear();
    edtSIF->clear();
    for (const char* name : {"lblAlmoxarifado", "txtProduto", "txtEndereco", "txtBO", "txtDestino"})
        findChild<QLabel*>(QString::fromLatin1(name))->setText(QStringLiteral("<Todos>"));
    for (const char* name :
         {"lblLinhaProd", "txtOrdemProducao", "txtCamara", "txtPallet", "txtOrdemVenda", "txtRecepcao"})
        findChild<QLabel*>(QString::fromLatin1(name))->setText(QStringLiteral("<Todas>"));
    RdG_SituacaoEtiquetas->setItemIndex(0);
    // Every switch is reset by unticking it and then calling its handler. setChecked does not emit
    // clicked, so the handlers would not run on their own.
    ckbxListarSomenteProdSemLinha->setChecked(false);
    ckbxListarSomenteProdSemLinhaClick();
    for (QCheckBox* box : {ckbDataBloqueio, ckbDataProducao, ckbDataAbate}) {
        box->setChecked(false);
        ckbDataClick(box);
    }
    ckbEtiqueta->setChecked(false);
    ckbEtiquetaClick();
    // The documents and returns tabs lose their filters and lists as well.
    outrasAbas->clearFilters();
    fecharListaEtiquetas();
    outrasAbas->closeLists();
}

// ---------------------------------------------------------------------------------------------
// Search

void TF_BloqueioProducao::B_LocalizarClick()
{
    // Every search starts by closing all lists, so a failed check below leaves them empty rather
    // than stale.
    fecharListaEtiquetas();
    outrasAbas->closeLists();
    // The documents tab (1) and the returns tab (2) have their own queries; the rest of this
    // method serves only the labels tab.
    if (PgC_ControleQualidade->currentIndex() == 1) {
        Qr_Bloqueio_Lote_EntradaOpen();
        return;
    }
    if (PgC_ControleQualidade->currentIndex() == 2) {
        Qr_Bloqueio_DevolucaoOpen();
        return;
    }

    // The statement is rebuilt and every block tag switched off before each filter switches its
    // own tag on. Filters from an earlier search therefore never carry over.
    Q_LoteEntrada.setSql(labelsearch::statement());
    AlternarFiltrosSQL(Q_LoteEntrada, labelsearch::blockTags(), false);
    auto on = [this](const char* tag) { AlternarFiltrosSQL(Q_LoteEntrada, {QString::fromLatin1(tag)}, true); };
    auto bind = [this](const char* name, const QVariant& v) { Q_LoteEntrada.setParam(QString::fromLatin1(name), v); };
    // Counts the filters applied; a count of zero leads to the slow-query confirmation at the end.
    int filters = 0;

    if (!edtEtiqueta->text().trimmed().isEmpty()) {
        // When this search was not started from the label field's exit, the typed label is
        // resolved here first.
        if (!vExecutandoOnExit) {
            // A pallet typed in the label field lists the pallet, as leaving the field does.
            if (edtEtiqueta->text().trimmed().startsWith(u'P')) {
                // The exit handler runs the pallet search itself and then returns. For example,
                // "P123" sets the pallet filter to 123, clears the label field, and the nested
                // search filters by that pallet.
                edtEtiquetaExit();
                return;
            }
            // fillOnly_ makes the exit handler fill company, warehouse and product without
            // starting another search. The scope guard resets it even when an unknown label aborts
            // this search.
            fillOnly_ = true;
            const auto done = qScopeGuard([this] { fillOnly_ = false; });
            edtEtiquetaExit();
        }
        on("P_ETIQUETA");
        // The box number is bound as the field text.
        bind("NUMERO_CAIXA", edtEtiqueta->text());
        ++filters;
    }

    const qint64 empresa = codigoEmpresa();
    const qint64 almoxarifado = qint64(edtAlmoxarifado->value());
    // Company and warehouse are required. They are checked only after the label step, so a typed
    // label can fill them first.
    if (empresa == 0) {
        ui::warning(QStringLiteral("Atenção! Informe o campo Empresa!"), this);
        edtEmpresa->setFocus();
        throw ui::Abort();
    }
    if (almoxarifado == 0) {
        ui::warning(QStringLiteral("Atenção! Informe o campo Almoxarifado!"), this);
        edtAlmoxarifado->setFocus();
        throw ui::Abort();
    }

    for (const QString& base : dateRanges) {
        if (!findChild<QCheckBox*>(QStringLiteral("ckb") + base)->isChecked())
            continue;
        auto* from = findChild<MaskedDateEdit*>(QStringLiteral("edt") + base + QStringLiteral("Ini"));
        auto* to = findChild<MaskedDateEdit*>(QStringLiteral("edt") + base + QStringLiteral("Fim"));
        const QString range = base == QLatin1String("DataBloqueio")   ? QStringLiteral("Data Bloqueio")
                              : base == QLatin1String("DataProducao") ? QStringLiteral("Data Produção")
                                                                      : QStringLiteral("Data Abate");
        auto refuse = [this](const QString& text, QWidget* focus) {
            ui::warning(text, this);
            focus->setFocus();
            throw ui::Abort();
        };
        // Both ends of a ticked range are required. Each failed check warns, focuses the offending
        // end and aborts the search.
        if (!from->date().isValid())
            refuse(QStringLiteral("ATENÇÃO! É necessário informar a %1 Inicial. Por favor verifique.").arg(range),
                   from);
        if (!to->date().isValid())
            refuse(QStringLiteral("ATENÇÃO! É necessário informar a %1 Final. Por favor verifique.").arg(range), to);
        // Equal ends pass: a range from one day to the same day is valid.
        if (from->date() > to->date())
            refuse(QStringLiteral("ATENÇÃO! A %1 Final deverá ser maior ou igual a %1 Inicial. Por favor verifique.")
                       .arg(range),
                   to);
        // The tag names both the SQL switch (P_ + tag) and its two parameters (tag + _INI / _FIM).
        const QString tag = base == QLatin1String("DataBloqueio")   ? QStringLiteral("DATA_BLOQUEIO")
                            : base == QLatin1String("DataProducao") ? QStringLiteral("DATA_PRODUCAO")
                                                                    : QStringLiteral("DATA_ABATE");
        AlternarFiltrosSQL(Q_LoteEntrada, {QStringLiteral("P_") + tag}, true);
        // The whole last day counts: the range ends at the next midnight, exclusive.
        Q_LoteEntrada.setParam(tag + QStringLiteral("_INI"), from->date());
        // For example, a range from day 3 to day 5 binds _FIM as day 6.
        Q_LoteEntrada.setParam(tag + QStringLiteral("_FIM"), to->date().addDays(1));
        ++filters;
    }

    // Numeric filters apply only to positive values, so an empty field (0) does not filter. Text
    // filters apply to non-blank values but bind the text untrimmed.
    auto number = [&](qint64 value, const char* tag, const char* param) {
        if (value > 0) {
            on(tag);
            bind(param, value);
            ++filters;
        }
    };
    auto text = [&](const QString& value, const char* tag, const char* param) {
        if (!value.trimmed().isEmpty()) {
            on(tag);
            bind(param, value);
            ++filters;
        }
    };
    number(empresa, "P_EMPRESA", "CODIGO_EMPRESA");
    number(almoxarifado, "P_ALMOXARIFADO", "CODIGO_ALMOXARIFADO");
    // With "only products without a line" ticked, the line filter is skipped and
    // P_SEM_LINHA_PRODUCAO is switched on further down instead.
    if (!ckbxListarSomenteProdSemLinha->isChecked())
        number(qint64(edtLinhaProd->value()), "P_LINHA_PRODUCAO", "ID_LINHA_PRODUCAO");
    number(numberOf(this, "edtCamara"), "P_CAMARA", "ID_CAMARA");
    number(numberOf(this, "edtEndereco"), "P_ENDERECO", "ID_ENDERECO_ALMOXARIFADO");
    number(numberOf(this, "edtPallet"), "P_PALLET", "ID_PALLET");
    number(qint64(edtOrdemProducao->value()), "P_ORDEM_PRODUCAO", "ID_TABELA_PCP");
    number(numberOf(this, "edtOrdemVenda"), "P_ORDEM_VENDA", "ID_ORDEM_VENDA");
    number(numberOf(this, "edtDestino"), "P_DESTINO", "ID_DESTINO_ABATE");
    number(numberOf(this, "edtProduto"), "P_PRODUTO", "CODIGO_PRODUTO");
    text(edtRastreabilidade->text(), "P_RASTREABILIDADE", "RASTREABILIDADE");
    text(edtSIF->text(), "P_SIF", "SIF");
    number(numberOf(this, "edtRecepcao"), "P_RECEPCAO", "ID_RECEPCAO_PRODUTO");
    number(numberOf(this, "edtBO"), "P_BO", "ID_BOLETIM_OCORRENCIA_DEV");

    if (ckbxListarSomenteProdSemLinha->isChecked())
        on("P_SEM_LINHA_PRODUCAO");
    // The first item of the label situation restricts the list to active labels; the other items
    // add no tag here.
    if (RdG_SituacaoEtiquetas->itemIndex() == 0)
        on("P_ETIQUETAS_ATIVAS");

    // Origin filters: each must belong to the reception given in "Ordem Recebimento".
    const qint64 ordem = numberOf(this, "edtOrdemRecebimento");
    number(ordem, "P_ORDEM_RECEBIMENTO", "ID_RECEPCAO_ORIGEM");
    // When a receiving order is given, counts the rows of that order whose column equals the
    // value. A count of zero warns, quoting both fields as typed, and aborts. Without an order,
    // the origin filter is still applied but not checked.
    auto belongs = [&](const char* edit, const char* column, const QVariant& value, const QString& prefix) {
        if (ordem <= 0)
            return;
        const QVariant n =
            BuscarCampo(QStringLiteral("QUARN_PCP.RECEPCAO_ITEM_RASTREADO"), QStringLiteral("count(1) qtde"),
                        QString::fromLatin1(column), QStringLiteral("ID_RECEPCAO_PRODUTO = %1").arg(ordem), value);
        if (n.toLongLong() == 0) {
            ui::warning(prefix + u'"' + textOf(this, edit) +
                            QStringLiteral("\" não pertence a Ordem de Recebimento \"") +
                            textOf(this, "edtOrdemRecebimento") + QStringLiteral("\"!"),
                        this);
            throw ui::Abort();
        }
    };
    if (const qint64 rastreio = numberOf(this, "edtRastreioOrigem"); rastreio > 0) {
        belongs("edtRastreioOrigem", "ID_RECEPCAO_ITEM_RASTREADO", rastreio,
                QStringLiteral("Atenção! O Rastreio Origem "));
        number(rastreio, "P_ID_RASTREIO_ORIGEM", "ID_RASTREIO_ORIGEM");
    }
    if (const QString documento = textOf(this, "edtDocumento"); !documento.trimmed().isEmpty()) {
        belongs("edtDocumento", "DOCUMENTO", documento, QStringLiteral("Atenção! O Documento Origem "));
        text(documento, "P_DOCUMENTO_ORIGEM", "DOCUMENTO_ORIGEM");
    }
    if (const QString lote = textOf(this, "edtLoteOrigem"); !lote.trimmed().isEmpty()) {
        belongs("edtLoteOrigem", "LOTE", lote, QStringLiteral("Atenção! O Lote Origem "));
        text(lote, "P_LOTE_ORIGEM", "LOTE_ORIGEM");
    }
    if (const qint64 sif = numberOf(this, "edtSIFOrigem"); sif > 0) {
        // The SIF is checked and bound as the text of the number; for example, 1234 becomes
        // "1234".
        belongs("edtSIFOrigem", "SIF", QString::number(sif), QStringLiteral("Atenção! O SIF Origem "));
        on("P_SIF_ORIGEM");
        bind("SIF_ORIGEM", QString::number(sif));
        ++filters;
    }

    // Asks before running a search with no filters. Declining aborts silently.
    if (filters == 0 &&
        !ui::confirm(
            QStringLiteral("ATENÇÃO! Não foi utilizado nenhum filtro de consulta, isto poderá deixar a consulta "
                           "lenta. Deseja prosseguir?"),
            this))
        throw ui::Abort();

    // These three parameters are bound on every search, whatever the filters.
    bind("BLOQUEADO", RdG_Situacao->itemIndex());
    bind("selecionar", 0);
    bind("ATIVA_BLOQUEIO_DEVOLUCAO", V_AtivaBloqueioDevolucao);
    // The grid loads the rows and the query is closed. The button logic that follows reads the
    // grid, so AfterOpen is run by hand.
    cxGridLoteEntrada->load(Q_LoteEntrada);
    Q_LoteEntrada.close();
    Q_LoteEntradaAfterOpen();
}

// ---------------------------------------------------------------------------------------------
// The label list's events

void TF_BloqueioProducao::Q_LoteEntradaAfterOpen()
{
    const bool rows = cxGridLoteEntrada->hasRows();
    // A row counts as blocked when SITUACAO_BLOQUEIO is 1. Bloquear needs an unblocked current
    // row; Desbloquear and the details button need a blocked one.
    const bool blocked = rows && cxGridLoteEntrada->currentValue(QStringLiteral("SITUACAO_BLOQUEIO")).toInt() == 1;
    B_ConsultaEtiqueta->setEnabled(rows);
    B_Bloquear->setEnabled(rows && !blocked);
    B_Desbloquear->setEnabled(blocked);
    Spb_DetalhesBloqueio->setEnabled(blocked);
    if (rows)
        Q_LoteEntradaAfterScroll();
}

void TF_BloqueioProducao::Q_LoteEntradaAfterScroll()
{
    const bool rows = cxGridLoteEntrada->hasRows();
    const bool blocked = rows && cxGridLoteEntrada->currentValue(QStringLiteral("SITUACAO_BLOQUEIO")).toInt() == 1;
    // When the situation filter is on its third item (index 2), block and unblock both stay
    // enabled whatever the current row. The details button still follows the row.
    if (RdG_Situacao->itemIndex() == 2) {
        B_Bloquear->setEnabled(true);
        B_Desbloquear->setEnabled(true);
    } else {
        B_Bloquear->setEnabled(rows && !blocked);
        B_Desbloquear->setEnabled(rows && blocked);
    }
    Spb_DetalhesBloqueio->setEnabled(blocked);
}

void TF_BloqueioProducao::Q_LoteEntradaAfterClose()
{
    // With no list shown, every list action is disabled and the totals show empty values.
    B_ConsultaEtiqueta->setEnabled(false);
    B_Bloquear->setEnabled(false);
    B_Desbloquear->setEnabled(false);
    Spb_DetalhesBloqueio->setEnabled(false);
    showTotals({});
}

void TF_BloqueioProducao::fecharListaEtiquetas()
{
    // Closes the query, empties the grid and runs the after-close step by hand. Every change of
    // filter or tab goes through here.
    Q_LoteEntrada.close();
    cxGridLoteEntrada->clear();
    Q_LoteEntradaAfterClose();
}

// ---------------------------------------------------------------------------------------------
// Selection

void TF_BloqueioProducao::showTotals(const selection::Totals& totals)
{
    Lbl_QtdeSelecionado->setText(selection::quantityText(totals.quantity));
    Lbl_PesoSelecionado->setText(selection::weightText(totals.weight));
}

// A mass operation ends on the last row shown, and the buttons follow that row.
void TF_BloqueioProducao::MarcarEtiquetas(int modo)
{
    ui::GridModel& model = *cxGridLoteEntrada->model();
    // modo 1 ticks every shown row; any other value unticks them all.
    selection::mark(model, modo == 1 ? selection::Mark::Tick : selection::Mark::Untick);
    showTotals(selection::tickedTotals(model, selection::labelColumns()));
    // With no shown rows, the current row is left as it is.
    if (model.shownRowCount() > 0)
        cxGridLoteEntrada->setCurrentListRow(model.listRow(model.shownRowCount() - 1));
}

void TF_BloqueioProducao::InverterSelecaoEtiquetas()
{
    ui::GridModel& model = *cxGridLoteEntrada->model();
    selection::mark(model, selection::Mark::Invert);
    showTotals(selection::tickedRowTotals(model, selection::labelColumns()));
    if (model.shownRowCount() > 0)
        cxGridLoteEntrada->setCurrentListRow(model.listRow(model.shownRowCount() - 1));
}

void TF_BloqueioProducao::CalcularTotaisSelecao(int aba)
{
    // aba 0 is the labels tab and 1 the documents tab; any other value is treated as the returns
    // tab. Documents and returns are totalled with the document columns.
    if (aba == 0) {
        showTotals(selection::tickedTotals(*cxGridLoteEntrada->model(), selection::labelColumns()));
        return;
    }
    ui::DataGrid* grid = aba == 1 ? outrasAbas->Grid_DocumentosBloqueados : outrasAbas->Grid_Devolucao;
    const selection::Totals t = selection::tickedTotals(*grid->model(), selection::documentColumns());
    (aba == 1 ? outrasAbas->Lbl_QtdeDocumentoSelecionado : outrasAbas->Lbl_QtdeDevolucaoSelecionado)
        ->setText(selection::quantityText(t.quantity));
    (aba == 1 ? outrasAbas->Lbl_PesoDocumentoSelecionado : outrasAbas->Lbl_PesoDevolucaoSelecionado)
        ->setText(selection::weightText(t.weight));
}

int TF_BloqueioProducao::ContarSelecionados() const
{
    // Counts the ticked rows of the current tab. Any index other than 1 or 2 counts the label
    // list.
    switch (PgC_ControleQualidade->currentIndex()) {
    case 1:
        return selection::tickedCount(*outrasAbas->Grid_DocumentosBloqueados->model());
    case 2:
        return selection::tickedCount(*outrasAbas->Grid_Devolucao->model());
    default:
        return selection::tickedCount(*cxGridLoteEntrada->model());
    }
}

void TF_BloqueioProducao::ValidarSelecaoEtiquetas(QChar operacao)
{
    const QString refusal = selection::labelSelectionRefusal(*cxGridLoteEntrada->model(), operacao);
    // An empty refusal text means the selection is acceptable for this operation.
    if (refusal.isEmpty())
        return;
    ui::warning(refusal, this);
    throw ui::Abort();
}

void TF_BloqueioProducao::Spb_ExportaExcelClick()
{
    if (!cxGridLoteEntrada->hasRows())
        return;
    // The tick column is hidden while exporting so it does not reach the spreadsheet. The guard
    // shows it again even if the export throws.
    cxGridLoteEntrada->setColumnVisible(QStringLiteral("SELECIONADO"), false);
    const auto restore =
        qScopeGuard([this] { cxGridLoteEntrada->setColumnVisible(QStringLiteral("SELECIONADO"), true); });
    ui::ExportarGridExcel(*cxGridLoteEntrada);
}
