// Whole numbers written as text in the settings files and on the command line.
#pragma once

#include <QStringView>

#include <optional>

namespace qdcore {

// The integer written in `text`: leading blanks (spaces or tabs) allowed, then an optional "+" or
// "-", then one or more decimal digits and nothing else. Nothing when the text is not such a
// number or does not fit an int. Callers decide what a missing number means (as a rule: the
// setting's default), so a hand-edited file never stops the program.
std::optional<int> ReadInteger(QStringView text);

} // namespace qdcore
