#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QVBoxLayout;
class QWidget;

// The layout every ordinary window of the module shares: a white toolbar strip
// across the top and, under it, the client area where a window puts its controls.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QToolBar* toolBar() const { return ToolBar1; }
    // Where a descendant lays out its own controls.
    QWidget* clientArea() const { return clientArea_; }

protected:
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

private:
    QWidget* clientArea_ = nullptr;
};
