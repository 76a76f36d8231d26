/*
 * Reads the home page address from the local settings and builds the logo button that opens it
 * through the UI services.
 */
#include "qdlogo.h"

#include "localsettings.h"
#include "uiservices.h"

#include <QIcon>

namespace qdform {

QString HomePageAddress(const QString &localIniFile)
{
    qdcore::LocalSettings settings;
    if (!settings.Load(localIniFile))
        return DefaultHomePage;
    const QString address = settings.Value(HomePageKey).trimmed();
    // The value is trimmed first, so one made only of spaces counts as missing.
    return address.isEmpty() ? DefaultHomePage : address;
}

} // namespace qdform

static void initLogoResource()
{
    Q_INIT_RESOURCE(qdlogo);
}

TQDLogo::TQDLogo(QDUiServices &ui, const QString &homePage, QWidget *parent)
    : QToolButton(parent)
    , m_ui(ui)
    , m_homePage(homePage)
{
    // The resource must be registered before the icon path below is read.
    initLogoResource();
    setObjectName(QStringLiteral("imLogo"));
    setIcon(QIcon(QStringLiteral(":/qdmx/qdlogo.svg")));
    setIconSize(QSize(96, 40));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Hint + QStringLiteral(": ") + m_homePage);
    setAccessibleName(Hint);
    setAccessibleDescription(m_homePage);
    // m_ui is held by reference, so the services object must outlive the button.
    connect(this, &QToolButton::clicked, this, [this] { m_ui.OpenWithDesktop(m_homePage); });
}
