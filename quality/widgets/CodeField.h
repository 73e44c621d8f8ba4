#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class TNumEdit;

// A code filter: its caption, a number (or text) edit, the lookup button and the description
// label. Leaving the edit emits exited(); F3 in it presses the lookup button unless the owner
// handles F3 itself. The controls keep the names the window's tools look for.
class CodeField : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Number, Text };

    struct Names
    {
        QString edit;
        QString button;
        QString description;
        QString caption; // optional
    };

    CodeField(const QString& caption, const Names& names, const QString& emptyCaption, QWidget* parent,
              Kind kind = Kind::Number, int editWidth = 70);

    QLineEdit* edit() const { return edit_; }
    TNumEdit* number() const; // null for a text field
    QToolButton* button() const { return button_; }
    QLabel* description() const { return description_; }
    QLabel* captionLabel() const { return caption_; }
    const QString& emptyCaption() const { return emptyCaption_; }

    // The whole number in the field: 0 when empty.
    qint64 value() const;
    // Writes the value (0 empties the field); exited() follows when asked.
    void setValue(qint64 value, bool runExit);
    // The description a field that does not filter shows.
    void showEmpty();
    // F3 runs this instead of pressing the lookup button.
    void setF3Handler(std::function<void()> handler) { f3_ = std::move(handler); }
    void setCaptionWidth(int width);

signals:
    void exited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QLabel* description_ = nullptr;
    QString emptyCaption_;
    std::function<void()> f3_;
};
