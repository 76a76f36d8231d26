// The phonebook the benchmarks fill: generated contacts with their numbers, written by the
// database itself.
#pragma once

#include "testdatabase.h"

#include <QStringList>

namespace qdbench {

// Contacts first..last-1 ("Contatto 000000" ...) and their numbers, generated in the database
// itself: a third each of company, department and personal contacts over the seed's departments
// and users; two outgoing numbers a contact and a third for every other one (2.5 a contact).
QStringList GenerateStatements(bool postgres, int first, int last);

// Runs them on the fixture; false (with the error on stderr) on failure.
bool Generate(const TestDatabase &fixture, int first, int last);

} // namespace qdbench
