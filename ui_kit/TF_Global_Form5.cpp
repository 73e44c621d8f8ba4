#include "TF_Global_Form5.h"

#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Holds the client area at no less than its controls need: on a screen smaller than the window
// it scrolls instead of squeezing them.
class ClientScroll : public QScrollArea
{
public:
    explicit ClientScroll(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("ClientScroll"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus); // not a stop of the Tab order
    }

    // The whole client area, not QScrollArea's capped guess, so the window's size hint is its natural size.
    QSize sizeHint() const override
    {
        return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QScrollArea::sizeHint();
    }

protected:
    // Keys the controls leave go on to the window as before; the focused control is kept in view.
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // A fixed-size border until a descendant asks for more.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    strip->addWidget(Panel_TopToolBar);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1->setPalette(white);
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"));
    Panel_Separator_1 = new QWidget(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addWidget(Panel_Separator_1);
    strip->addWidget(ToolBar1);
    strip->addStretch();

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);

    auto* scroll = new ClientScroll(this);
    clientArea_ = new QWidget(scroll);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    scroll->setWidget(clientArea_);
    clientArea_->installEventFilter(this);

    outer->addWidget(Panel_ToolBar);
    outer->addWidget(Bevel_Panel);
    outer->addWidget(scroll, 1);
}

QSize TF_Global_Form5::contentNeed() const
{
    const QSize content = clientArea_->minimumSizeHint().expandedTo(clientArea_->minimumSize());
    return {content.width(), Panel_ToolBar->minimumHeight() + Bevel_Panel->minimumHeight() + content.height()};
}

void TF_Global_Form5::growToContent()
{
    const QSize need = contentNeed();
    const bool grew = need.width() > shownNeed_.width() || need.height() > shownNeed_.height();
    shownNeed_ = need;
    if (!grew || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* s = screen();
    const QSize wanted = size().expandedTo(s ? need.boundedTo(s->availableGeometry().size()) : need);
    if (wanted != size())
        resize(wanted);
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    shownNeed_ = {};
    growToContent();
}

bool TF_Global_Form5::eventFilter(QObject* watched, QEvent* event)
{
    // Controls that grow (a panel shown, a longer text) widen the window as far as the screen allows.
    if (watched == clientArea_ && event->type() == QEvent::LayoutRequest && isVisible())
        growToContent();
    return QDialog::eventFilter(watched, event);
}
