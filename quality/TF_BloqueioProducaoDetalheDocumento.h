#pragma once

#include <TF_Single_Form5.h>

#include <Query.h>

#include <QString>
#include <QVariantMap>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TNumEdit;

namespace ui {
class DataGrid;
}

// "Detalhes Bloqueio" of one open block record: how it was blocked, the labels held under it,
// and a release area whose "Desbloquear" closes the record and releases its labels still
// blocked under it. The record row is edited in memory only; nothing is written before
// "Desbloquear". OK after a release, Cancel after a failed one or when left.
class TF_BloqueioProducaoDetalheDocumento : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_BloqueioProducaoDetalheDocumento(QWidget* owner = nullptr);

    // Opens the record `idBloqueioLoteEntrada` as the documents page shows it (number and
    // observation read-only, "Grava" disabled, maximised, release mode) and runs the dialog
    // modally; returns its result. On OK the caller searches again.
    static int openForRecord(QWidget* owner, const QVariant& idBloqueioLoteEntrada);

    // "D" accepts release reasons and lists the labels; "B" accepts block reasons and hides "Desbloquear".
    QString V_TipoOperacao = QStringLiteral("D");

    // The record; parameter id_bloqueio_lote_entrada. Reads only open records.
    engine::Query Qr_HistBloqueioLoteEntrada{QStringLiteral("Data_Base")};
    // The record's labels; parameter ID_BLOQUEIO_LOTE_ENTRADA, set from the record before opening.
    engine::Query Qr_Lote_Entrada{QStringLiteral("Data_Base")};

    // Puts the opened record into edit state: its row is copied into memory and shown, and the
    // parecer can be typed. Without a row every field is empty.
    void editRecord();
    // The record row as held in memory (fields by upper-case name).
    const QVariantMap& record() const { return record_; }

    void Qr_Lote_EntradaBeforeOpen();
    void Edt_SetorResponsavelExit();
    void Edt_MotivoBloqueioExit();
    void Edt_SetorResponsavelKeyDown(int key);
    void Edt_MotivoBloqueioKeyDown(int key);
    void btnSetorResponsavelClick();
    void btnMotivoBloqueioClick();
    void B_DesbloqueioClick();

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Desbloqueio = nullptr;

    QFrame* Panel1 = nullptr;
    QLabel* lblSetorResponsavel = nullptr;
    TNumEdit* Edt_SetorResponsavel = nullptr;
    QToolButton* btnSetorResponsavel = nullptr;
    QLabel* Lbl_SetorResponsavel = nullptr;
    QLabel* lblMotivoBloqueio = nullptr;
    TNumEdit* Edt_MotivoBloqueio = nullptr;
    QToolButton* btnMotivoBloqueio = nullptr;
    QLabel* Lbl_MotivoBloqueio = nullptr;
    QLabel* Label5 = nullptr;
    QPlainTextEdit* DBMemo2 = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edt_NumeroDocumento = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QLabel* DBText1 = nullptr;
    QLabel* DBText5 = nullptr;
    QLabel* DBText4 = nullptr;
    QLabel* DBText6 = nullptr;

    QFrame* Pnl_Desbloqueio = nullptr;
    ui::DataGrid* Grid_LoteEntrada = nullptr;

protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A warning, the description cleared and the focus back on the field; then the silent abort.
    [[noreturn]] void refuseCode(TNumEdit* edit, QLabel* description, const QString& text);
    void pickCode(TNumEdit* edit, const QString& sql);
    void postRecord();
    void openLabels();

    QVariantMap record_;
};
