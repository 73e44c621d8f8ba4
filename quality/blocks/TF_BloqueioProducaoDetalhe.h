#pragma once

#include <BlockRequest.h>
#include <TF_Single_Form5.h>

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TNumEdit;

// The block dialog: captures the sector, reason, document number and observation (or
// opinion) of a block of labels, an unblock of labels or a release of block records,
// and writes it in one transaction. The statement reads the ids from the IN-list (key 1
// labels, key 9 block records); OK means written.
class TF_BloqueioProducaoDetalhe : public TF_Single_Form5
{
    Q_OBJECT

public:
    // Hands the request's ids to the IN-list, asks its question and shows the dialog modally, owned
    // by `owner`, in the request's mode. True when it wrote and closed with OK: search again.
    static bool run(QWidget* owner, const BlockRequest& request);

    // The dialog in the request's mode; its ids and question are run's, the IN-list must hold the ids.
    explicit TF_BloqueioProducaoDetalhe(const BlockRequest& request = {}, QWidget* owner = nullptr);

    bool validou = false;
    // The mode in its letter and numbers: "B" block, "D" unblock or release.
    QString tipoOperacao() const { return operationLetter(operation_); }
    qint64 V_CodigoEmpresa() const { return codigoEmpresa_; }
    // 0: labels under key 1; 1: block records under key 9.
    int V_TipoOperacaoDocumento() const { return target_ == BlockTarget::Records ? 1 : 0; }

    // The resolved ids of the two code fields; 0 = none.
    qint64 idSetorIndustria() const;
    qint64 idMotivoBloqueio() const;

    void btnClick(QToolButton* sender);
    void edtExit(TNumEdit* sender);
    void edtKeyDown(TNumEdit* sender, int key);
    bool ValidarOperacao();
    // Unblocking or releasing: warns and aborts, before anything is written, when the user may not
    // undo a block under the IN-list.
    void ConferirPermissaoDesbloqueio();
    void B_BloquearClick();

    QLabel* lblSetorResponsavel = nullptr;
    TNumEdit* edtSetorResponsavel = nullptr;
    QToolButton* btnSetorResponsavel = nullptr;
    QLabel* txtSetorResponsavel = nullptr;
    QLabel* lblMotivoBloqueio = nullptr;
    TNumEdit* edtMotivoBloqueio = nullptr;
    QToolButton* btnMotivoBloqueio = nullptr;
    QLabel* txtMotivoBloqueio = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edt_NumeroDocumento = nullptr;
    QLabel* Lbl_ObservacaoParecer = nullptr;
    QPlainTextEdit* Memo_Observacao = nullptr;
    QToolButton* B_Bloquear = nullptr;

protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const BlockOperation operation_;
    const qint64 codigoEmpresa_;
    const BlockTarget target_;
    const std::optional<originhold::Origin> origin_;
    // The field name a control stands for: its name after the three-letter prefix.
    static QString fieldName(const QObject* sender);
    TNumEdit* editOf(const QString& field) const;
    QToolButton* buttonOf(const QString& field) const;
    QLabel* textOf(const QString& field) const;
    QString reasonType() const;
    void PesquisarCodigo(const QString& field);
    bool ValidarCodigo(const QString& field);
};
