#pragma once

#include <QDate>
#include <QLineEdit>

// A date typed into the mask "dd/mm/yyyy"; blank until the user or the window fills it.
class MaskedDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskedDateEdit(const QString& objectName, QWidget* parent = nullptr);

    // The mask's text with no digit typed.
    static QString blankText() { return QStringLiteral("  /  /    "); }
    bool isBlank() const;
    // Invalid when blank or not a real date.
    QDate date() const;
    void setDate(const QDate& date);
};
