#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QVBoxLayout;
class QWidget;

// The layout every ordinary window of the module shares: a white toolbar strip
// across the top and, under it, the client area where a window puts its controls.
// The window opens at least as large as its controls need, up to the screen's size;
// on a smaller screen, or made smaller by the user, the client area scrolls instead
// of squeezing its controls.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QToolBar* toolBar() const { return ToolBar1; }
    // Where a descendant lays out its own controls.
    QWidget* clientArea() const { return clientArea_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

private:
    // The window size at which the client area needs no scrolling.
    QSize contentNeed() const;
    // Grows the window when its controls need more than before, as far as the screen allows.
    void growToContent();

    QWidget* clientArea_ = nullptr;
    QSize shownNeed_;
};
