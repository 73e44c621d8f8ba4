#pragma once

#include <QtGlobal>

namespace engine {
class Query;
}

namespace ui {

class DataGrid;

// Opens `query` (unless already open) on a worker thread and streams its rows into the grid in chunks, the first ones
// small so that they show at once; the window stays responsive and shows its progress (LongWork).
// Returns true once every row is in and the list is open; false when the user cancelled: the
// statement is stopped on the server, the grid is empty and closed as if it had never opened, and
// the query is closed. A database error closes the list and is rethrown.
bool streamRows(engine::Query& query, DataGrid& grid);

// A list read in two statements of one database: `first` gives its first rows at once and at most
// `firstRows` of them; when it gives that many, `rest` gives the whole list, whose first `firstRows`
// rows (those already shown) are skipped. Both run in one read transaction (one snapshot), so they
// agree on the list. Otherwise as above.
struct PagedRows
{
    engine::Query& first;
    qsizetype firstRows;
    engine::Query& rest;
};
bool streamRows(const PagedRows& pages, DataGrid& grid);

} // namespace ui
