#pragma once

#include <TF_Single_Form5.h>

#include <Query.h>

#include <QString>
#include <QVariantMap>

#include <functional>

class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;
class TNumEdit;
struct RecordReleaseRequest;

namespace blockcodes {
enum class CodeKind;
}

namespace engine {
class Database;
}

namespace ui {
class DataGrid;
struct GridColumn;
} // namespace ui

// "Detalhes Bloqueio" of one block record: the toolbar, the release area (sector, reason,
// parecer), the record as blocked, and the labels held under it. The record row is edited in
// memory only; nothing is written before "Desbloquear". The document and return details derive
// from it and bring their own record and list statements, release checks and write.
class BlockDetailBase : public TF_Single_Form5
{
    Q_OBJECT

public:
    // "D" accepts release reasons and lists the labels; "B" accepts block reasons and hides "Desbloquear".
    QString V_TipoOperacao = QStringLiteral("D");

    // Reads the block record `idBloqueioLoteEntrada` and puts it into edit state: its row is copied
    // into memory and shown, and the parecer can be typed. Without a row every field is empty.
    void openRecord(const QVariant& idBloqueioLoteEntrada);
    // The record row as held in memory (fields by upper-case name).
    const QVariantMap& record() const { return record_; }

    void Qr_Lote_EntradaBeforeOpen();
    void Edt_SetorResponsavelExit();
    void Edt_MotivoBloqueioExit();
    void Edt_SetorResponsavelKeyDown(int key);
    void Edt_MotivoBloqueioKeyDown(int key);
    void btnSetorResponsavelClick();
    void btnMotivoBloqueioClick();
    virtual void B_DesbloqueioClick() = 0;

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
    BlockDetailBase(const QString& objectName, QWidget* owner);

    // The record; parameter id_bloqueio_lote_entrada.
    engine::Query Qr_HistBloqueioLoteEntrada{QStringLiteral("Data_Base")};
    // The record's labels; parameter ID_BLOQUEIO_LOTE_ENTRADA, set from the record before opening.
    engine::Query Qr_Lote_Entrada{QStringLiteral("Data_Base")};

    // The page's caller sequence: the record opened for `id` and put into edit state, number and
    // observation read-only in the button-face colour, release mode, maximised with its border
    // icons, "Grava" disabled; then the dialog runs modally. Returns its result.
    int runForRecord(const QVariant& id);

    // The label list's columns in their order, as the workbench label grid shows them.
    static QVector<ui::GridColumn> labelColumns();

    // Where a derived dialog adds its own boxes: the release area and the "Bloqueio" box fill
    // column 0 of rows 0 and 1; columns to the right are free.
    QGridLayout* header() const { return header_; }
    // The label panel's layout, holding the grid; a derived dialog may add under it.
    QVBoxLayout* labelPanel() const { return labelPanel_; }

    // Shows the record's own fields after openRecord; the base shows the "Bloqueio" box and the parecer.
    virtual void bindRecord();
    // After the label list (re)opened.
    virtual void labelsOpened() {}

    // The release's field checks, in their order; each refusal warns, moves the focus and aborts.
    struct ReleaseTexts
    {
        QString sectorMissing;
        QString reasonMissing;
        QString parecerMissing;
        QString parecerShort;
    };
    void checkReleaseFields(const ReleaseTexts& texts);
    // Warns and aborts when the session's user may not undo the record's block; before anything is
    // written or asked.
    void checkReleaseRight();

    // Posts the record row, resolves the typed codes (without the state and type tests) and runs
    // `write` on Data_Base; closes with OK, or shows "Falha ao gravar dados do Bloqueio!" with the
    // error's text and closes with Cancel.
    using ReleaseWrite = std::function<void(engine::Database&, const RecordReleaseRequest&)>;
    void release(const ReleaseWrite& write);

    void FormShow();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editRecord();
    // Shows the code's description; a refused code warns, clears it, takes the focus back to the
    // field and aborts.
    void checkCode(TNumEdit* edit, QLabel* description, blockcodes::CodeKind kind);
    void pickCode(TNumEdit* edit, const QString& sql);
    void postRecord();
    void openLabels();

    QGridLayout* header_ = nullptr;
    QVBoxLayout* labelPanel_ = nullptr;
    QVariantMap record_;
};
