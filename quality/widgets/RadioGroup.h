#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A captioned group of radio buttons laid out in columns, read and set by item index.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns,
               QWidget* parent = nullptr);

    int itemIndex() const;
    // Chooses an item without a click.
    void setItemIndex(int index);
    int count() const;

signals:
    void clicked(); // the user chose an item

private:
    QButtonGroup* buttons_;
};
