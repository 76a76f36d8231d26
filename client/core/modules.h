// The optional server modules that the messaging server reports as installed (one code per line
// of its reply to "qdgetmodules"). Windows show or hide features by them.
#pragma once

#include <QString>
#include <QStringList>

namespace qdcore {

class Modules
{
public:
    // At most this many codes are kept.
    static constexpr int MaxCount = 21;

    // Takes the reply lines as they are, whatever the reply's status (the lines of a failed reply
    // match no module code). A reply with more than MaxCount lines keeps its first MaxCount.
    void setLines(const QStringList &replyLines);

    const QStringList &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }

    // True when one of the lines equals the code exactly.
    bool HasModule(const QString &code) const;

private:
    QStringList m_lines;
};

// The code followed by the description of a known module ("SMS - Modulo invio/ricezione messaggi
// SMS"); an unknown code alone.
QString GetModuleDescription(const QString &code);

} // namespace qdcore
