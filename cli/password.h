// Where qdmx-cli takes the password from: a file, the environment, or a prompt without echo.
#pragma once

#include <QString>

namespace qdcli {

// From the first line of passwordFile when given, else from $QDMX_PASSWORD when set, else from a
// prompt on the terminal with echo off. False with *problem set when none of them gives one.
bool ReadPassword(const QString &passwordFile, QString &password, QString &problem);

} // namespace qdcli
