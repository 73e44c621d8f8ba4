#pragma once

#include <GridModel.h>

// Column definitions of the workbench's grids, written the way the windows list them.
namespace gridcolumns {

inline ui::GridColumn column(const char* field, const char* caption, int width = 0, const char* format = "")
{
    ui::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.format = QString::fromLatin1(format);
    return c;
}

inline ui::GridColumn hidden(const char* field, bool customizable = true)
{
    ui::GridColumn c = column(field, "");
    c.visible = false;
    c.customizable = customizable;
    return c;
}

// The tick column SELECIONADO: no filter, not offered in the column chooser.
inline ui::GridColumn tick()
{
    ui::GridColumn c = column("SELECIONADO", "", 25);
    c.filterable = false;
    c.customizable = false;
    return c;
}

} // namespace gridcolumns
