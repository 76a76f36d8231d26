/*
 * Shows the raw lines of one of two settings sources in an unwrapped, fixed-width memo. The
 * constructor reads the mode once: in local mode it loads the local settings file, which OK writes
 * back as a whole; otherwise it shows the user configuration lines held in the data module and
 * leaves the memo read-only with OK disabled. bbOKClick is the only writer and checks the mode
 * again before saving.
 */
#include "tfmlocalini.h"

#include "dmdb.h"
#include "formlook.h"
#include "localsettings.h"
#include "qdresize.h"
#include "qdutil.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmLocalINI::TfmLocalINI(TDmDB &dm, const QString &mode, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_local(mode == QLatin1String("L"))
{
    setObjectName(QStringLiteral("TfmLocalINI"));
    setWindowTitle(m_local ? QStringLiteral("INI locale") : QStringLiteral("INI server"));
    QDResize1 = new TQDResize(this);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(windowTitle());
    // No wrapping and a fixed-width font keep each settings line on one visual line, aligned as in
    // the file.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    QHBoxLayout *buttons = qdform::OkCancelRow(this, bbOK, bbAnnulla);
    connect(bbOK, &QPushButton::clicked, this, &TfmLocalINI::bbOKClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    auto showOnly = [this] {
        Memo1->setReadOnly(true);
        qdform::SetSilver(Memo1, true);
        bbOK->setEnabled(false);
    };
    if (m_local) {
        QStringList lines;
        // A missing file loads nothing and leaves the memo empty but editable, so OK can create
        // the file; only a file that exists yet cannot be read locks the memo.
        if (qdutil::LoadListFromFile(m_dm.LocalIniFile, lines))
            Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        else if (QFileInfo::exists(m_dm.LocalIniFile))
            showOnly();     // a file that cannot be read is not to be replaced by an empty memo
    } else {
        // The server's copy is only shown: nothing here is written back.
        Memo1->setPlainText(m_dm.UserConfig.SavedLines.join(QLatin1Char('\n')));
        showOnly();
    }
}

void TfmLocalINI::bbOKClick()
{
    if (!m_local)
        return;
    // E.g. "a=1\nb=2\n" splits into "a=1", "b=2" and ""; an empty memo splits into one empty line,
    // which the step below removes, so an empty file is saved.
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    // The memo's last line end adds no empty setting line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (!qdcore::LocalSettings::SaveLines(m_dm.LocalIniFile, lines))
        m_dm.Ui().ShowMessage(this, SaveErrorMessage);
    // The window closes Accepted even after a failed save, once the message was shown.
    accept();
}
