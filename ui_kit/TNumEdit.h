#pragma once

#include <QLineEdit>

#include <functional>

// The single-line edit for numeric codes. Its text is its only state: Value is
// parsed from the text at every read. Focused it shows the raw text; unfocused it
// paints the value itself, formatted with the locale's separators.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ valueAsDouble WRITE setValueDouble)

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    long double value() const;
    void setValue(long double value);
    double valueAsDouble() const { return double(value()); }
    void setValueDouble(double v) { setValue(v); }

    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    Qt::Alignment alignmentSetting() const { return alignment(); }
    void setAlignmentSetting(Qt::Alignment a);
    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    long double minValue() const { return minValue_; }
    long double maxValue() const { return maxValue_; }
    void setMinValue(long double v) { minValue_ = v; }
    void setMaxValue(long double v) { maxValue_ = v; }

    // The owner's key handler, run before the control's own steps; it may change or clear (0) the key.
    std::function<void(QChar& key)> onKeyPress;
    // Called instead of the beep when the range check fails.
    std::function<void(TNumEdit* sender)> onOutOfRange;

    // The two notations, with the locale's separators.
    QString fixedText(long double v) const;
    QString numberText(long double v) const;
    static long double parse(const QString& text, QChar decimalSeparator);
    // What the unfocused face shows.
    QString faceText() const { return showSeparator_ ? numberText(value()) : fixedText(value()); }

signals:
    void entered();        // focus came in (after the text was rewritten)
    void exited();         // focus left and the range check passed
    void beeped();         // a key or value was refused

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void beep();
    bool allSelected() const;
    bool fits(const QString& text) const;
    bool rangeOk() const;
    // Applies the control's four key steps; returns the key that goes on (0 = none).
    QChar keySteps(QChar key);

    int decimals_ = 2;
    bool showSeparator_ = true;
    long double minValue_ = 0;
    long double maxValue_ = 0;
};

// The data-aware variant: shows a value read from a record, in number notation, read-only.
class TDBNumEdit : public TNumEdit
{
    Q_OBJECT

public:
    explicit TDBNumEdit(QWidget* parent = nullptr);

    const QString& dataField() const { return dataField_; }
    void setDataField(const QString& field) { dataField_ = field; }
    // Shows the field's value; Null shows an empty face.
    void setFieldValue(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString dataField_;
    bool null_ = true;
};
