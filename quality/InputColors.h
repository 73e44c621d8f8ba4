#pragma once

class QWidget;

// Enabled inputs take the window colour, disabled or read-only ones the button-face colour.
void paintInput(QWidget* input, bool editable);
