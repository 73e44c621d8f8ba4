#include "HistoryCardView.h"

#include <EventGuard.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <memory>

HistoryCardView::HistoryCardView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection); // Ctrl+A, Shift and Ctrl with clicks
}

void HistoryCardView::copy()
{
    if (!model())
        return;
    QModelIndexList cards = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cards.isEmpty() && currentIndex().isValid())
        cards << currentIndex();
    if (QMimeData* text = cards.isEmpty() ? nullptr : model()->mimeData(cards))
        QGuiApplication::clipboard()->setMimeData(text); // the clipboard takes it
}

QMenu* HistoryCardView::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupCartoes"));
    const bool any = model() && model()->rowCount() > 0;
    QAction* copiar = menu->addAction(QStringLiteral("Copiar"), this, [this] { ui::guarded([this] { copy(); }); });
    copiar->setObjectName(QStringLiteral("Copiar1"));
    copiar->setShortcut(QKeySequence::Copy);
    copiar->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the view takes the key itself
    copiar->setEnabled(any);
    QAction* all = menu->addAction(QStringLiteral("Selecionar Tudo"), this, [this] { selectAll(); });
    all->setObjectName(QStringLiteral("SelecionarTudo1"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    all->setEnabled(any);
    return menu;
}

void HistoryCardView::keyPressEvent(QKeyEvent* event)
{
    // The item view's own copy puts only the one-line heading of the current card on the clipboard.
    if (event == QKeySequence::Copy) {
        ui::guarded([this] { copy(); });
        event->accept();
        return;
    }
    QListView::keyPressEvent(event); // Ctrl+A selects every card
}

void HistoryCardView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createContextMenu(this));
    menu->exec(event->globalPos());
    event->accept();
}
