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
// (with its sector and reason). A viewer: the caller opens the history query, makes the
// fields read-only and disables "Grava"; nothing is written.
class TF_BloqueioProducaoDetalheEtiqueta : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_BloqueioProducaoDetalheEtiqueta(QWidget* owner = nullptr);

    QString V_TipoOperacao = QStringLiteral("B");

    // The history row; parameter ID_HIST_BLOQUEIO_LOTE_ENTRADA. The fields show it when the dialog shows.
    engine::Query Qr_HistBloqueioLoteEntrada{QStringLiteral("Data_Base")};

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
    void showRecord();
};
