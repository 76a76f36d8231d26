// What a screen reader sees of a RowGridView: a table whose rows and columns are the model's
// (visible columns in the order shown), whose column headers are the titles, and whose cells read
// the model's accessible text (Qt::AccessibleTextRole) or else its display text. Selection is by
// rows, as the grid selects. Cells are made when asked for and dropped when the model changes
// shape, so a list of a million rows costs nothing until a reader walks it.
#pragma once

namespace qdwidgets {

// Registers the factory with Qt's accessibility (once; later calls do nothing).
void installRowGridAccessibility();

} // namespace qdwidgets
