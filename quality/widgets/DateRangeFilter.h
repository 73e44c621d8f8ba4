#pragma once

#include <DayRange.h>

#include <QWidget>

#include <optional>

class MaskedDateEdit;
class QCheckBox;
class QLabel;

// A date filter: a check box with its clickable caption and two date edits, disabled until
// the box is ticked. What ticking fills in is the owner's choice (clicked() tells it).
class DateRangeFilter : public QWidget
{
    Q_OBJECT

public:
    struct Names
    {
        QString box;
        QString caption;
        QString from;
        QString to;
    };

    DateRangeFilter(const QString& caption, const Names& names, QWidget* parent);

    QCheckBox* box() const { return box_; }
    QLabel* captionLabel() const { return caption_; }
    MaskedDateEdit* from() const { return from_; }
    MaskedDateEdit* to() const { return to_; }
    bool isChecked() const;

    // Ticked: both edits enabled and holding `fill` (blank when invalid). Unticked: both cleared
    // and disabled. Either way they take the colour of their state.
    void switchTo(bool on, const QDate& fill = {});
    // Unticks the box with its effect on the edits.
    void reset();
    void colourInputs();
    // The range as typed; on only while the box is ticked.
    DayRange range() const;

    struct Refusal
    {
        QString text;
        MaskedDateEdit* edit; // the date to correct, which takes the focus
    };
    // Why the ticked range cannot be searched; nothing when the box is unticked or the range is
    // complete. `name` names the range in the text ("Data Bloqueio").
    std::optional<Refusal> refusal(const QString& name) const;

signals:
    void clicked(); // the box was clicked, directly or through its caption

private:
    QCheckBox* box_ = nullptr;
    QLabel* caption_ = nullptr;
    MaskedDateEdit* from_ = nullptr;
    MaskedDateEdit* to_ = nullptr;
};
