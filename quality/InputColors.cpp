/*
 * Sets the Base colour in every palette group: white when editable, otherwise the active
 * button-face colour.
 */
#include "InputColors.h"

#include <QPalette>
#include <QWidget>

void paintInput(QWidget* input, bool editable)
{
    QPalette p = input->palette();
    const QColor face = p.color(QPalette::Active, QPalette::Button);
    const QColor background = editable ? QColor(Qt::white) : face;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, background);
    input->setPalette(p);
}
