#pragma once

#include <LabelSearchRequest.h>

#include <QHash>
#include <QWidget>

class CodeField;
class DateRangeFilter;
class LabelScanner;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class RadioGroup;
class TNumEdit;
class WorkbenchShell;

// The filters of the labels page: warehouse, line, product, production order, the more filters
// and the origin filters, the date ranges, the label field and the two situation groups. Each code
// is checked and described when its field is left; what is scanned into the label field is the
// scanner's. request() reads them for the label search after check() has refused what may not be
// searched.
class LabelFilters : public QWidget
{
    Q_OBJECT

public:
    LabelFilters(WorkbenchShell& shell, QWidget* parent);

    // Warns and aborts silently when the filters may not be searched: no company or warehouse, a
    // date range without both ends or reversed, an origin that is not of the given reception.
    void check();
    labelsearch::Request request() const;
    // "Limpar Filtros" of this page.
    void clear();
    void colourInputs();
    // Show sequence: "Mostar Mais" collapsed.
    void FormShow();
    qint64 almoxarifado() const;

    // Handlers, by their names.
    void edtAlmoxarifadoExit();
    void btnAlmoxarifadoClick();
    void edtLinhaProdExit();
    void btnLinhaProdClick();
    void edtOrdemProducaoExit();
    void btnOrdemProducaoClick();
    void edtExit(const QString& base);
    void btnClick(const QString& base);
    void edtKeyDownF3(const QString& base);
    void edtOrigemExit(const QString& base);
    void ckbDataClick(DateRangeFilter* range);
    void ckbEtiquetaClick();
    void ckbxListarSomenteProdSemLinhaClick();
    void lblMostrarMenosMaisClick();
    void lblMostrarRastreioOrigemClick();

    CodeField* field(const QString& base) const { return fields_.value(base); }

    RadioGroup* RdG_Situacao = nullptr;
    RadioGroup* RdG_SituacaoEtiquetas = nullptr;
    TNumEdit* edtAlmoxarifado = nullptr;
    QLabel* lblAlmoxarifado = nullptr;
    TNumEdit* edtLinhaProd = nullptr;
    QLabel* lblLinhaProd = nullptr;
    TNumEdit* edtOrdemProducao = nullptr;
    QCheckBox* ckbxListarSomenteProdSemLinha = nullptr;
    DateRangeFilter* dataBloqueio = nullptr;
    DateRangeFilter* dataProducao = nullptr;
    DateRangeFilter* dataAbate = nullptr;
    QCheckBox* ckbEtiqueta = nullptr;
    QLineEdit* edtEtiqueta = nullptr;
    QLabel* lblMostrarMenosMais = nullptr;
    QLabel* lblMostrarRastreioOrigem = nullptr;
    QFrame* pnlFiltros = nullptr;
    QFrame* pnlFiltros2 = nullptr;
    QFrame* pnlFiltrosRastreioOrigem = nullptr;
    QLineEdit* edtRastreabilidade = nullptr;
    QLineEdit* edtSIF = nullptr;
    // Reads the label field: edtEtiquetaExit.
    LabelScanner* scanner = nullptr;

signals:
    // A filter change that invalidates the label list.
    void listInvalidated();
    // A radio group was clicked: the list is reloaded when it can be.
    void reloadRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CodeField* codeField(const QString& caption, const QString& base, const QString& emptyCaption,
                         bool numeric = true, int editWidth = 70);
    DateRangeFilter* dateRange(const QString& caption, const QString& base);
    void ValidarCampo(CodeField* field, const QString& sql);
    void AbrirPesquisaCampo(CodeField* field, const QString& sql);
    void lookup(CodeField* field, const QString& sql, int defaultOperator);
    QWidget* linkLabel(QLabel* label);
    qint64 number(const QString& base) const;
    QString text(const QString& base) const;

    WorkbenchShell& shell_;
    QHash<QString, CodeField*> fields_;
    // What the two link captions have opened.
    bool moreFiltersShown_ = false;
    bool originFiltersShown_ = false;
};
