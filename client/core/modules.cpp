/*
 * Keeps the module codes that the server reported and turns a code into a readable description.
 */
#include "modules.h"

namespace qdcore {

void Modules::setLines(const QStringList &replyLines)
{
    // Keeps at most the first MaxCount (21) lines; a shorter reply is kept whole.
    m_lines = replyLines.mid(0, MaxCount);
}

bool Modules::HasModule(const QString &code) const
{
    return m_lines.contains(code, Qt::CaseSensitive);
}

QString GetModuleDescription(const QString &code)
{
    struct Known {
        const char *code;
        const char *description;
    };
    static constexpr Known known[] = {
        {"SMS", " - Modulo invio/ricezione messaggi SMS"},
        {"STO", " - Modulo storicizzazione"},
        {"REM", " - Modulo gestione server remoti"},
        {"DIA", " - Modulo personalizzazione dial out"},
        {"COV", " - Abilitazione dati copertina senza copertina"},
        {"COO", " - Abilitazione copertina obbligatoria"},
        {"TIF", " - Abilitazione accodamento gruppi e lancio programma"},
    };
    for (const Known &entry : known) {
        // The match is exact and case-sensitive, so "sms" comes back without a description.
        if (code == QLatin1String(entry.code))
            return code + QLatin1String(entry.description);
    }
    return code;
}

} // namespace qdcore
