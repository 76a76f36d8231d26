// What the user of the fax list window feels over a large history: the real window with its grid
// and event loop (offscreen), logged in to the reference server on the benchmark's database.
#pragma once

#include "benchwindow.h"

#include <QSqlDatabase>
#include <QVariantList>

struct WindowFigures {
    bool ok = false;
    double firstRows = 0;      // ms from building the window to the first rows painted
    double countArrived = 0;   // ms from building the window to the count shown
    double longestStall = 0;   // ms, the longest the GUI thread went without running its timer,
                               // from the first rows painted to the middle page shown
    double middleShown = 0;    // ms from letting go of the scroll bar in the middle to its rows painted
    double rawMiddle = 0;      // ms, the raw statement of that page (limit and offset), best of three
    int rows = 0;
    long rssBefore = 0, rssAfter = 0;   // kB
};

// Builds the window as user "admin", waits for its first rows, its count, then drags the scroll
// bar to the middle of the list and lets go there.
WindowFigures MeasureWindow(const TestDatabase &fixture);
