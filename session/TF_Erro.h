#pragma once

#include <QDialog>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The error dialog: every error that escapes a window event comes here. The wording
// is the database's (mensagem_erro); the raised text is kept for support. Errors of
// an accounting posting ("CTB_ONLINE") open the accounting inconsistency report instead.
class TF_Erro : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QString sMensagemTecnica;

    // The exception handler; database failures of its own steps leave it.
    void Translate(QObject* sender, const std::exception& e);

    // What the dialog says when the link to the server is gone, worded without the database.
    static QString connectionLostText();

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // Shows the accounting inconsistency report when it has rows; set by the module
    // once that window exists. Unset: the accounting road runs its database steps only.
    using AccountingReport = std::function<void(QWidget* owner)>;
    static void setAccountingReport(AccountingReport report);

    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void accountingRoad();
};
