// The maker's logo as a flat picture button: a click opens the maker's home page with the
// desktop's browser. The login and information windows show it after the word "by".
#pragma once

#include <QString>
#include <QToolButton>

class QDUiServices;

namespace qdform {

// The home page address: the local settings key "homepage" of `localIniFile`, or
// DefaultHomePage when the key is missing or empty (or the file cannot be read).
inline const QString HomePageKey = QStringLiteral("homepage");
inline const QString DefaultHomePage = QStringLiteral("https://www.qdmx.it");
QString HomePageAddress(const QString &localIniFile);

} // namespace qdform

class TQDLogo : public QToolButton
{
    Q_OBJECT

public:
    // The hint (also the accessible name) says where a click leads.
    static inline const QString Hint = QStringLiteral("Sito web");

    TQDLogo(QDUiServices &ui, const QString &homePage, QWidget *parent = nullptr);

    QString HomePage() const { return m_homePage; }

private:
    QDUiServices &m_ui;
    QString m_homePage;
};
