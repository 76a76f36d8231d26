// The descriptor of a client update package (a ".qud" file): lines of name "=" value naming the
// package file, the program it replaces, its description and its version. The package file lies
// next to the descriptor; a file "<package>.sig" beside it is the package's signature.
#pragma once

#include <QString>

namespace qdupdates {

struct PackageDescriptor {
    bool usable = false;    // a version above 0.0.0 and a package file next to the descriptor
    QString text;           // the whole descriptor, as the release information shows it
    QString packagePath;    // the package file with its folder
    QString signaturePath;  // "<package>.sig" when it is there, else empty
    QString key;            // the program the package replaces
    QString description;
    int major = 0, minor = 0, fix = 0;
};

// Reads a descriptor's text; `folder` is the descriptor's own. The package file must be a bare
// name of a file in that folder (never a path leading elsewhere). A version number missing or not
// a whole number counts as 0.
PackageDescriptor ParsePackageDescriptor(const QString &text, const QString &folder);

// Reads the descriptor file; not usable when it cannot be read.
PackageDescriptor ReadPackageDescriptor(const QString &path);

} // namespace qdupdates
