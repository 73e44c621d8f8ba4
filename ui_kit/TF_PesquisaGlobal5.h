#pragma once

#include <Query.h>

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class LookupRowsModel;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;

enum class pgStyle { pgSingle, pgWordSearch };

// The generic lookup dialog "Pesquisa": lists what a caller's SELECT returns, lets
// the user filter and sort it, and returns one column of the chosen row. The typed
// value reaches the server only as the bound parameter ValorPesquisa.
class TF_PesquisaGlobal5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // The module-wide instance every lookup uses (created at module start).
    static TF_PesquisaGlobal5* instance();
    static void setInstance(TF_PesquisaGlobal5* dialog);

    // `Params`: values of the caller's :NAME parameters, bound at every opening, search and sort.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField, const QVariantMap& Params = {});

    struct Predicate
    {
        QString comparison; // LIKE, =, <, ...
        QString value;      // the value to bind
    };
    static Predicate Predicado(const QString& operador, const QString& valor);

    static const QStringList& operators();

    // The statement as the dialog holds it, one line per entry.
    const QStringList& sqlLines() const { return lines_; }

    void B_LocalizaClick();
    void B_OKClick() { accept(); }
    void B_CancelaClick() { reject(); }
    void DBGrid1TitleClick(int column);
    void Word_SearchChange();

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QAction* Pesquisar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs the held statement (binding ValorPesquisa when given) and shows every row, the first current.
    void openQuery(const QVariant& searchValue = {});
    void QueryAfterOpen();
    static QString quoted(const QString& name);
    qsizetype markerLine(const QString& marker) const;

    engine::Query Query{QStringLiteral("Data_Base")};
    LookupRowsModel* rows_ = nullptr;
    QStringList lines_;
    QVariantMap params_;
    bool wordSearch_ = false;
    bool stoppedOnSeveral_ = false;
};
