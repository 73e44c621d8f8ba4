#pragma once

#include <QListView>

class QMenu;

// The inquiry's list of history cards. What a card shows can also be copied: Ctrl+C, or "Copiar"
// of the context menu, puts the selected cards on the clipboard as text (HistoryCardModel's
// mimeData), the current card when nothing is selected; Ctrl+A, or "Selecionar Tudo", selects
// every card first.
class HistoryCardView : public QListView
{
    Q_OBJECT

public:
    explicit HistoryCardView(QWidget* parent = nullptr);

    // Copies the selected cards, in the list's order, or the current card.
    void copy();
    // The context menu, owned by the caller: "Copiar" and "Selecionar Tudo".
    QMenu* createContextMenu(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
