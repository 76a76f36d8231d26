// The client update package that a poll of the server offers to this workstation.
#pragma once

#include <QString>

struct TQDClientUpdate
{
    bool found = false;       // an applicable package line was found
    bool askFirst = false;    // the poll's first line is "ADMINISTRATOR": ask the user before updating
    QString file;
    QString os;
    int major = 0;
    int minor = 0;
    int fix = 0;
};
