// The agent's own keys in the printer settings file NEDPRINT.INI (the file the exit library reads):
//   [Options]
//   Colour=1        pages go to the library as 24-bit RGB bands instead of 1-bit fax bands
//   Resolution=200  dots per inch of colour pages (72 to 600; default 200)
#pragma once

#include <QString>

namespace faxprint {

struct FaxPrintOptions
{
    bool colour = false;
    int resolution = 200;
};

// ${XDG_CONFIG_HOME:-$HOME/.config}/qdmx/NEDPRINT.INI
QString PrinterSettingsFile();

// The value of key in [section] of an INI file, matched without regard to case, with one pair of
// enclosing double quotes removed; fallback when the file, the section or the key is missing.
QString ReadIniValue(const QString &file, const QString &section, const QString &key,
                     const QString &fallback = QString());

// A user without a settings file of his own starts from the installation's: the first
// qdmx/NEDPRINT.INI of ${XDG_CONFIG_DIRS:-/etc/xdg} is copied to PrinterSettingsFile() (owner-only).
// A file the user has is never touched. False only when a copy was due and failed.
bool SeedPrinterSettings();

FaxPrintOptions ReadFaxPrintOptions(const QString &file = PrinterSettingsFile());

} // namespace faxprint
