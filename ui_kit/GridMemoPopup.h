#pragma once

#include <QFrame>

class QPlainTextEdit;

namespace ui {

// A long text cell read in a pop-up of a fixed size under its cell, read-only.
class GridMemoPopup : public QFrame
{
    Q_OBJECT

public:
    explicit GridMemoPopup(QWidget* parent = nullptr);
    void showText(const QString& text, const QPoint& globalTopLeft, const QSize& size);
    QString text() const;

private:
    QPlainTextEdit* edit_;
};

} // namespace ui
