// The phonebook the benchmarks fill (generated contacts with their numbers, written by the
// database itself), and the frame of a benchmark run at two phonebook sizes on both backends.
#pragma once

#include "testdatabase.h"

#include <QStringList>

#include <functional>

namespace qdbench {

// " from <rows i = first..last-1>" for an insert ... select over generated numbers.
QString SeriesClause(bool postgres, int first, int last);
// The expression of i written with six digits ("000042").
QString PaddedNumber(bool postgres);

// Contacts first..last-1 ("Contatto 000000" ...) and their numbers, generated in the database
// itself: a third each of company, department and personal contacts over the seed's departments
// and users; two outgoing numbers a contact and a third for every other one (2.5 a contact).
QStringList GenerateStatements(bool postgres, int first, int last);

// Runs them on the fixture; false (with the error on stderr) on failure.
bool Generate(const TestDatabase &fixture, int first, int last);

// A fresh fixture with the standard seed on `backend`, filled with `small` contacts for the first
// call of `atSize` and up to `large` for the second (PostgreSQL analysed first). False when the
// fixture cannot be made, a generation fails or a call returns false (both calls run).
bool MeasureAtSizes(const char *backend, int small, int large,
                    const std::function<bool(const TestDatabase &fixture, int contacts)> &atSize);

// The main of such a benchmark: an offscreen application, then `run` for "sqlite", "postgres" or
// both (the first argument; both by default), PostgreSQL only when QDMX_TEST_PGPORT is set.
int PhonebookBenchMain(int argc, char *argv[], const std::function<bool(const char *backend)> &run);

} // namespace qdbench
