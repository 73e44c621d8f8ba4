#pragma once

#include "TF_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

// The base of the module's ordinary windows: "&Sair" at the left of the toolbar,
// Esc to leave (doing whatever "&Sair" does in the descendant) and Enter moving
// from field to field. The window sees every key before its focused control.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    // Adds a flat toolbar button with the look of "&Sair" (picture beside the caption).
    QToolButton* addToolButton(const QString& objectName, const QString& caption, const QString& hint,
                               const QIcon& icon, int width = 70);

    // Marks a table view as a classic data grid, to which Enter moves the selected column.
    static void markClassicGrid(QWidget* grid);

public slots:
    virtual void B_SairClick();
    void Sair1Click();

protected:
    virtual void FormCreate();
    // The Enter rules; returns true when the key was swallowed.
    virtual bool FormKeyPress(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
};
