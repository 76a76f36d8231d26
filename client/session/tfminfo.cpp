/*
 * Builds a display-only information window: a large title, a short description line, the release
 * number made from the data module's three version fields, a read-only contact memo and the
 * maker's logo. The web site address is read once from the local settings file and used both in
 * the memo text, through ContactText, and by the logo, so the two always show the same address.
 */
#include "tfminfo.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdlogo.h"
#include "qdresize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString TfmInfo::ContactText(const QString &homePage)
{
    // Four lines joined by line ends, the second empty to leave a blank line; with an empty
    // homePage the text ends in a line end, since the last joined element is empty.
    return QStringList{QStringLiteral("QDMX - fax, SMS, mail & voice"),
                       QString(),
                       QStringLiteral("Informazioni, assistenza e aggiornamenti:"),
                       homePage}
        .join(QLatin1Char('\n'));
}

TfmInfo::TfmInfo(TDmDB &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmInfo"));
    setWindowTitle(QStringLiteral("Informazioni sul Prodottto"));
    QDResize1 = new TQDResize(this);

    lbProdotto = new QLabel(QStringLiteral("QDMX"), this);
    lbProdotto->setObjectName(QStringLiteral("lbProdotto"));
    QFont big = lbProdotto->font();
    // The title font is 2.4 times the default size, e.g. a 9-point font becomes 21.6 points.
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    lbProdotto->setFont(big);
    lbDescrizione = new QLabel(QStringLiteral("fax, sms, mail & voice"), this);
    lbDescrizione->setObjectName(QStringLiteral("lbDescrizione"));
    lbDescrizione->setTextFormat(Qt::PlainText);
    releaseLabel = new QLabel(QStringLiteral("Release %1.%2.%3")
                            .arg(dm.ReleaseMajor).arg(dm.ReleaseMinor).arg(dm.ReleaseBuild), this);
    // The object name stays "Label1" although the member is releaseLabel, so anything that finds
    // the label by object name must use "Label1".
    releaseLabel->setObjectName(QStringLiteral("Label1"));

    const QString homePage = qdform::HomePageAddress(dm.LocalIniFile);
    Memo1 = new QPlainTextEdit(ContactText(homePage), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QStringLiteral("Contatti"));
    qdform::SetSilver(Memo1, true);
    auto *by = new QLabel(QStringLiteral("by"), this);
    imLogo = new TQDLogo(dm.Ui(), homePage, this);

    auto *maker = new QHBoxLayout;
    maker->addStretch();
    maker->addWidget(by);
    maker->addWidget(imLogo);
    maker->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbProdotto, 0, Qt::AlignHCenter);
    layout->addWidget(lbDescrizione, 0, Qt::AlignHCenter);
    layout->addWidget(releaseLabel, 0, Qt::AlignHCenter);
    // Stretch factor 1: the memo alone takes any extra height when the window is enlarged.
    layout->addWidget(Memo1, 1);
    layout->addLayout(maker);
    layout->addLayout(qdform::OkRow(this, bbOK));
    resize(380, 360);
    // Done after the OK row holding bbOK was built, so the OK button has the first focus when the
    // window opens.
    bbOK->setFocus();
}
