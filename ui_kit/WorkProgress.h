#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace ui {

// The line a long piece of work shows under its grid: what it does, how far it got, "Cancelar".
class WorkProgress : public QFrame
{
    Q_OBJECT

public:
    explicit WorkProgress(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void cancelRequested();

private:
    QLabel* label_;
    QPushButton* cancel_;
};

} // namespace ui
