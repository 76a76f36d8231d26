// The local settings file ("key=value" lines) and what is read from it: the keys of the
// connection, the external sources and the vCard file.
#include "localsettings.h"
#include "outlookconnect.h"
#include "scratchfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QString::fromStdString(fuzzscratch::write("local.ini", data, size));
    qdcore::LocalSettings settings;
    if (!settings.Load(path))
        return 0;
    using S = qdcore::LocalSettings;
    for (const QString &key : {S::KeyUser, S::KeyPassword, S::KeyPasscript, S::KeyKeepPassword, S::KeyOdbcCount,
                               S::KeyTts, S::KeyVCard, S::OdbcNameKey(1), S::FieldKey(1, 1)})
        settings.Value(key);
    TOutlookConnect::FileFromSettings(settings, QString::fromStdString(fuzzscratch::folder().path()));
    settings.SetValue(S::KeyUser, QStringLiteral("mario"));
    settings.SetValue(QStringLiteral("nuova"), QStringLiteral("valore"));
    return 0;
}
