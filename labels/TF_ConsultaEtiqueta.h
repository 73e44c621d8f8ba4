#pragma once

#include <optional>

#include "HistoryCardModel.h"

#include <BarcodeLayouts.h>
#include <TF_Single_Form5.h>

#include <Query.h>

#include <QHash>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;
class TF_ImpressaoEtiquetasMensagem;

// "Consulta Etiqueta": everything known about one box label (product, lot, weights, place,
// dates, pallet) and its whole history as cards, newest first, with the latest operation's
// status in a coloured panel. Opened by its caller through AbrirFormModoConsulta.
class TF_ConsultaEtiqueta : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ConsultaEtiqueta(QWidget* owner = nullptr);
    ~TF_ConsultaEtiqueta() override;

    bool modoConsulta = false;
    QString DadosEntrada; // the code being processed, trimmed
    QString numero_caixa; // the label number found in it

    // The label; parameter numero_caixa. Read into `label()` when it opens.
    engine::Query Q_LoteEntrada{QStringLiteral("Data_Base")};
    // The label's history; parameter numero_caixa. Read into the cards when it opens.
    engine::Query Q_Operacoes{QStringLiteral("Data_Base")};

    // Shows the window modally for the label number; a blank number shows nothing.
    void AbrirFormModoConsulta(const QString& numeroEtiqueta);

    void edtCodBarExit();
    // Resolves DadosEntrada into a label through the barcode layouts and looks it up.
    void ProcessarLeitura();
    // The field `coluna` (any field when empty) of the layout for codes of `tamanho` characters.
    // ProcessarLeitura reads the label number's and the plant code's fields with the company's
    // setting in one statement instead (BarcodeLayouts::labelNumber): one round trip per scan.
    BarcodeField AbrirParametroCodigoBarras(const QString& coluna, int tamanho);
    void btnLocalizarClick();
    void B_DetalhesEtiquetaClick();
    void lblEnderecoClick();
    void SinalizarSucesso();

    // The label on display (fields by upper-case name); empty when the lookup found none.
    const QVariantMap& label() const { return label_; }
    HistoryCardModel* cards() const { return cards_; }
    TF_ImpressaoEtiquetasMensagem* alerta() const { return alerta_; }

    QToolButton* btnLocalizar = nullptr;
    QToolButton* B_DetalhesEtiqueta = nullptr;
    QCheckBox* cbCodBarManual = nullptr;
    QLineEdit* edtCodBar = nullptr;
    QLabel* lblEndereco = nullptr;
    QFrame* pnlStatus = nullptr;
    QLabel* txtStatus = nullptr;
    QListView* ctrlgrdOperacao = nullptr;

signals:
    void successSignalled();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool FormKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The plant's label number a GS1-128 scan carries; empty (after the alert) when it carries none.
    std::optional<QString> gs1LabelNumber(const QString& scan);
    void FormShow();
    // The look of query mode: the code field read-only, no manual entry, no "Localizar".
    void showQueryMode();
    // Closes and reopens the label statement for a number, then runs what follows its opening.
    void openLabel(const QString& numero);
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterClose();
    void openHistory(const QString& numero);
    void showDetail();
    void showCurrentStatus();
    void alert(const QString& message);
    void setAddressHover(bool hover);

    TF_ImpressaoEtiquetasMensagem* alerta_ = nullptr;
    HistoryCardModel* cards_ = nullptr;
    QVariantMap label_;
    bool labelOpen_ = false;
    bool shown_ = false;
    bool handCursor_ = false;
    bool addressPressed_ = false;
    QHash<QString, QLabel*> detailTexts_; // by field
};
