#include "TF_Single_Form5.h"

#include "EventGuard.h"
#include "StandardIcon.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
const char* const classicGridProperty = "qcClassicGrid";
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"),
                           ui::standardIcon(style(), QStyle::SP_DialogCloseButton), 65);
    connect(B_Sair, &QToolButton::clicked, this, [this] { ui::guarded([this] { B_SairClick(); }); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(Sair1, &QAction::triggered, this, [this] { ui::guarded([this] { Sair1Click(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    qApp->installEventFilter(this);
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

QToolButton* TF_Single_Form5::addToolButton(const QString& objectName, const QString& caption, const QString& hint,
                                            const QIcon& icon, int width)
{
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    // Beside, not above: a 26-pixel button has no room for a picture over a legible caption.
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFixedSize(width, 26);
    b->setFocusPolicy(Qt::NoFocus); // toolbar buttons never take the focus from the fields
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(p);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; font-size: 8pt; padding: 0px; }"));
    ToolBar1->addWidget(b);
    return b;
}

void TF_Single_Form5::markClassicGrid(QWidget* grid)
{
    grid->setProperty(classicGridProperty, true);
}

void TF_Single_Form5::B_SairClick()
{
    reject(); // a modal window closes with Cancel; a modeless one is hidden
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

void TF_Single_Form5::FormCreate()
{
    // Paint the screen before a descendant's slow start-up work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this)
        return false;
    // Editors inside a grid cell belong to the grid.
    for (QWidget* w = focused; w && w != this; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<QTableView*>(w); grid && grid->property(classicGridProperty).toBool()) {
            const QModelIndex current = grid->currentIndex();
            if (current.isValid() && grid->model()) {
                const int columns = grid->model()->columnCount();
                int next = current.column();
                for (int step = 0; step < columns; ++step) { // skip hidden columns
                    next = (next + 1) % columns;
                    if (!grid->isColumnHidden(next))
                        break;
                }
                grid->setCurrentIndex(current.siblingAtColumn(next));
            }
            return false; // the grid receives the key as well
        }
    }
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return false; // a new line
    focusNextChild();
    return true;
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible()) {
        auto* w = static_cast<QWidget*>(watched);
        QWidget* modal = QApplication::activeModalWidget();
        // Only the first delivery, to the focused widget; a key passed on to parents is not seen twice.
        QWidget* focused = QApplication::focusWidget();
        const bool first = focused ? w == focused : w == this;
        if (first && w->window() == this && (modal == nullptr || modal == this)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                ui::guarded([this] { Sair1Click(); });
                return true;
            }
            bool swallowed = false;
            ui::guarded([&] { swallowed = FormKeyPress(key); });
            if (swallowed)
                return true;
        }
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event)
{
    // Keys sent to the window itself, past its key preview: Esc still leaves as "&Sair" does,
    // and Enter never triggers a default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        ui::guarded([this] { Sair1Click(); });
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}
