// Fixtures of the viewer's suites: the test TIFF writer of tests/support; the suites answer the
// viewer's prompts with the scripted UI services of every GUI test.
#pragma once

#include "scriptedui.h"
#include "testtiff.h"

#include <QPrinter>
#include <QStringList>
