#pragma once

#include <TF_Single_Form5.h>

#include <Query.h>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TDBNumEdit;

// "Detalhes Bloqueio": how one label was blocked, read from one block history row
// (with its sector and reason). A viewer: every field read-only, "Grava" disabled; nothing is written.
class TF_BloqueioProducaoDetalheEtiqueta : public TF_Single_Form5
{
    Q_OBJECT

public:
    // Shows the history row `idHistBloqueioLoteEntrada` read-only, modally, owned by `owner`; returns
    // the dialog's result. On OK the caller searches again.
    static int openForHistory(QWidget* owner, const QVariant& idHistBloqueioLoteEntrada);

    explicit TF_BloqueioProducaoDetalheEtiqueta(QWidget* owner = nullptr);

    QString V_TipoOperacao = QStringLiteral("B");

    // Disables every input and "Grava" and gives the inputs the button-face colour.
    void makeReadOnly();

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QFrame* Panel1 = nullptr;
    TDBNumEdit* Edt_SetorResponsavel = nullptr;
    QToolButton* btnSetorResponsavel = nullptr;
    QLabel* DBText2 = nullptr;
    TDBNumEdit* Edt_MotivoBloqueio = nullptr;
    QToolButton* btnMotivoBloqueio = nullptr;
    QLabel* DBText3 = nullptr;
    QLineEdit* Edt_NumeroDocumento = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QLabel* DBText1 = nullptr;
    QLabel* DBText5 = nullptr;

protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;

private:
    // Reads the history row; the fields show it when the dialog shows.
    void openHistory(const QVariant& idHistBloqueioLoteEntrada);
    void showRecord();

    // The history row; parameter ID_HIST_BLOQUEIO_LOTE_ENTRADA.
    engine::Query Qr_HistBloqueioLoteEntrada{QStringLiteral("Data_Base")};
};
