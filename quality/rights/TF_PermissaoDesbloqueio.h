#pragma once

#include <TF_Single_Form5.h>

#include <Query.h>

class CodeField;
class QCheckBox;
class QLineEdit;
class QToolButton;

namespace ui {
class DataGrid;
}

// "Permissões de Desbloqueio": who may release blocks of which reason (and optionally only the
// blocks of one sector), and who may edit this list. A row picked in the list is edited above it;
// "Novo" starts a new row, "Grava" writes the row being edited, "Excluir" removes the picked one.
class TF_PermissaoDesbloqueio : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_PermissaoDesbloqueio(QWidget* owner = nullptr);

    // Runs the window modally for a user who may grant rights; anyone else is told so and the
    // window does not open. Returns the dialog's result (Rejected when refused).
    static int open(QWidget* owner);

    engine::Query Q_Permissoes{QStringLiteral("Data_Base")};

    void B_NovoClick();
    void B_GravaClick();
    void B_ExcluirClick();
    // Reads the list again and picks the row of this id (the first row when absent).
    void Localizar(qint64 id = 0);

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Excluir = nullptr;
    QLineEdit* Edt_Usuario = nullptr;
    CodeField* motivo = nullptr;
    CodeField* setor = nullptr;
    QCheckBox* Chk_Concede = nullptr;
    ui::DataGrid* Grid_Permissoes = nullptr;

    // The id of the row being edited; 0 for a new one.
    qint64 editing() const { return editing_; }

private:
    void buildLayout();
    void showRow(int listRow);
    void motivoExit();
    void setorExit();
    void pick(CodeField* field, const QString& sql);

    qint64 editing_ = 0;
};
