// qdupdate: puts a downloaded client in place of the installed one and restarts it.
#include "newexecutable.h"
#include "qdutil.h"
#include "tfmupdate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList arguments;
    qdutil::GetCommandLine(arguments);
    qdupdate::TfmUpdate window(arguments, qdupdate::UpdateKeyFile(), qdupdate::TfmUpdate::ConfiguredWaitMs());
    window.SetUnattended(qdupdate::TfmUpdate::ConfiguredUnattended());
    window.show();
    return app.exec();
}
