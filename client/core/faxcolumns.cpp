#include "faxcolumns.h"

namespace qdcore {

const std::array<FaxColumn, FaxColumnCount> &FaxColumns()
{
    static const std::array<FaxColumn, FaxColumnCount> columns = {{
        {0, QStringLiteral("qdsto"), QStringLiteral("ID"), 40},
        {1, QStringLiteral("qddatelast"), QStringLiteral("Data sped."), 80},
        {2, QStringLiteral("qdtimelast"), QStringLiteral("Ora sped."), 80},
        {3, QStringLiteral("qdqpag"), QStringLiteral("N.Pag."), 40},
        {4, QStringLiteral("qdcovfrm"), QStringLiteral("Nome completo"), 100},
        {5, QStringLiteral("qdcovobj"), QStringLiteral("Oggetto"), 200},
        {6, QStringLiteral("qdcovbrc"), QStringLiteral("Reparto"), 100},
        {7, QStringLiteral("qdcovdst"), QStringLiteral("Alla C.A."), 100},
        {8, QStringLiteral("qdfaxnum"), QStringLiteral("Identificativo Fax"), 150},
        {9, QStringLiteral("qdfuser"), QStringLiteral("Primo proprietario"), 100},
        {10, QStringLiteral("qdcron"), QStringLiteral("Priorita'"), 40},
        {11, QStringLiteral("qdqtpag"), QStringLiteral("Pag.eff."), 40},
        {12, QStringLiteral("qdline"), QStringLiteral("Linea"), 100},
        {13, QStringLiteral("qdqstat"), QStringLiteral("Stato fallito"), 160},
        {14, QStringLiteral("qdtydocu"), QStringLiteral("Catalogo"), 70},
        {15, QStringLiteral("qdtytime"), QStringLiteral("Storicizz."), 70},
        {16, QStringLiteral("qdremote"), QStringLiteral("Server remoto"), 100},
        {17, QStringLiteral("qdremsto"), QStringLiteral("ID remoto"), 40},
    }};
    return columns;
}

const FaxColumn *FindFaxColumn(const QString &code)
{
    for (const FaxColumn &entry : FaxColumns()) {
        if (entry.code() == code)
            return &entry;
    }
    return nullptr;
}

} // namespace qdcore
