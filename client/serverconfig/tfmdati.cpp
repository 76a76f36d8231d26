/*
 * Asks the server one question in the constructor, either its release or its modules, and shows
 * the reply lines in a read-only text box with no wrapping. For Modules, each line is replaced by
 * qdcore::GetModuleDescription of it before it is shown. The server is asked nothing more after
 * construction.
 */
#include "tfmdati.h"

#include "dmdb.h"
#include "formlook.h"
#include "modules.h"
#include "qdmxconn.h"
#include "qdresize.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmDati::TfmDati(TDmDB &dm, Kind kind, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDati"));
    setWindowTitle(Caption(kind));
    setSizeGripEnabled(true);
    Memo1 = qdform::Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setAccessibleName(Caption(kind));
    qdform::SetSilver(Memo1, true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(qdform::OkRow(this, bbOK));
    resize(460, 320);
    new TQDResize(this);

    // A failed reply is shown as it came too: its lines say why.
    TQDMXConn &conn = dm.Conn;
    // The two calls' success results are not checked; the reply is shown in either case.
    if (kind == Kind::Release)
        conn.ReleaseServer();
    else
        conn.GetModules();
    QStringList lines = conn.ReplyLines();
    if (kind == Kind::Modules)
        for (QString &line : lines)
            line = qdcore::GetModuleDescription(line);
    // One reply line is one text line; with no wrapping and both scroll bars always on, long lines
    // stay whole.
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// The same text serves as the window title and as the text box's accessible name.
QString TfmDati::Caption(Kind kind)
{
    return kind == Kind::Release ? QStringLiteral("Release") : QStringLiteral("Moduli e funzioni abilitati");
}
