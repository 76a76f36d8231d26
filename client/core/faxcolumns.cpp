/*
 * Holds the fixed table of optional fax list columns and finds an entry by its two-digit code.
 */
#include "faxcolumns.h"

namespace qdcore {

const std::array<FaxColumn, FaxColumnCount> &FaxColumns()
{
    // Both column menus show the same caption, except for the priority.
    const auto row = [](int number, const char *column, const char *caption, int width, const char *menu,
                        const char *module = "") {
        return FaxColumn{number, QLatin1String(column), QString::fromUtf8(caption), width, QString::fromUtf8(menu),
                         QString::fromUtf8(menu), QLatin1String(module)};
    };
    // This local static is built once, on the first call, so the returned reference and the
    // pointers that FindFaxColumn hands out stay valid for the rest of the run.
    static const std::array<FaxColumn, FaxColumnCount> columns = {{
        row(0, "qdsto", "ID", 40, "ID"),
        row(1, "qddatelast", "Data sped.", 80, "Data sped."),
        row(2, "qdtimelast", "Ora sped.", 80, "Ora sped."),
        row(3, "qdqpag", "N.Pag.", 40, "N.Pag."),
        row(4, "qdcovfrm", "Nome completo", 100, "Nome completo (cop.)"),
        row(5, "qdcovobj", "Oggetto", 200, "Oggetto (cop.)"),
        row(6, "qdcovbrc", "Reparto", 100, "Reparto (cop.)"),
        row(7, "qdcovdst", "Alla C.A.", 100, "Alla C.A. (cop.)"),
        row(8, "qdfaxnum", "Identificativo Fax", 150, "Identificativo Fax"),
        row(9, "qdfuser", "Primo proprietario", 100, "Primo proprietario"),
        {10, QStringLiteral("qdcron"), QStringLiteral("Priorita'"), 40, QString::fromUtf8("Priorità"),
         QStringLiteral("Priorita'"), QString()},
        row(11, "qdqtpag", "Pag.eff.", 40, "Pagine effettive"),
        row(12, "qdline", "Linea", 100, "Linea"),
        row(13, "qdqstat", "Stato fallito", 160, "Stato fallito"),
        row(14, "qdtydocu", "Catalogo", 70, "Catalogo", "STO"),
        row(15, "qdtytime", "Storicizz.", 70, "Storicizzazione", "STO"),
        row(16, "qdremote", "Server remoto", 100, "Server remoto", "REM"),
        row(17, "qdremsto", "ID remoto", 40, "ID remoto", "REM"),
    }};
    return columns;
}

const FaxColumn *FindFaxColumn(const QString &code)
{
    // A linear search that compares the zero-padded code, so "05" finds entry 5 while "5" or "005"
    // finds nothing.
    for (const FaxColumn &entry : FaxColumns()) {
        if (entry.code() == code)
            return &entry;
    }
    return nullptr;
}

} // namespace qdcore
