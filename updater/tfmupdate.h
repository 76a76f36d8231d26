// The updater's window: a banner, the status label and "OK". The replacement runs once the window
// is first shown, after a wait that lets the client end and release its executable; "OK" restarts
// the client when everything went well and closes the window.
#pragma once

#include "executablereplacement.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace qdupdate {

class TfmUpdate : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultWaitMs = 3000;

    // `arguments` is the command line (program first); `waitMs` the pause before the renames.
    TfmUpdate(const QStringList &arguments, const QString &keyFile, int waitMs = DefaultWaitMs,
              QWidget *parent = nullptr);

    // The pause before the renames: QDUPDATE_WAIT_MS when it holds a number of milliseconds,
    // else DefaultWaitMs.
    static int ConfiguredWaitMs();

    // Unattended runs (QDUPDATE_UNATTENDED=1, for rolling an update out to many desktops): once
    // the work is done "OK" presses itself, and the label's text goes to stderr as well.
    static bool ConfiguredUnattended();
    void SetUnattended(bool unattended) { m_unattended = unattended; }

    // The banner: the product's name on a blue band.
    static QPixmap Banner();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centre();
    void start();
    void finish();
    void okClicked();

    ExecutableReplacement m_replacement;
    int m_waitMs;
    bool m_started = false;
    bool m_unattended = false;
    QLabel *Label1;
    QPushButton *BitBtn1;
};

} // namespace qdupdate
