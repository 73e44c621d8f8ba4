#pragma once

#include <QString>

class QAbstractButton;
class QEvent;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;
class TNumEdit;

// Small building blocks shared by the workbench's pages.
namespace wb {

// A description label: navy bold.
QLabel* descriptionLabel(const QString& objectName, const QString& text, QWidget* parent);
// A plain caption; clickable ones are watched by the window for their click.
QLabel* caption(const QString& text, QWidget* parent, const QString& objectName = {});
// The small flat "..." button beside a code field.
QToolButton* lookupButton(const QString& objectName, QWidget* parent);
// A code field: no decimals, no thousands separator unless asked.
TNumEdit* codeEdit(const QString& objectName, QWidget* parent, int width = 70, bool separator = false);
// A flat 28-pixel button of a selection bar.
QToolButton* barButton(const QString& objectName, const QString& hint, const QString& iconName, QWidget* parent);
// The small "Detalhes do Bloqueio" button at the right of a grid; disabled until its list has rows.
QToolButton* detailsButton(const QString& objectName, QWidget* parent);
// The totals panel at the right of a selection bar; returns the quantity and weight labels.
void totalsPanel(QHBoxLayout* bar, const QString& quantityCaption, const QString& quantityName,
                 const QString& weightName, QWidget* parent, QLabel** quantity, QLabel** weight);
// A click on the caption clicks the button (a check box beside its caption).
void clickThrough(QLabel* caption, QAbstractButton* button);
// Enabled inputs take the window colour, disabled or read-only ones the button-face colour.
void paintInput(QWidget* input, bool editable);
// Whether an event is the user leaving a field: focus moving to another control of the window.
// Switching to another window (a message, a dialog) or opening a menu is no exit.
bool leavesField(const QEvent* event);
// Colours an input by its enabled state.
void colourByState(QWidget* input);

} // namespace wb
