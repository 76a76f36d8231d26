/*
 * Gathers a row's codes and counts from the list model by field name, and answers the queue
 * questions the list's actions ask of them.
 */
#include "faxfacts.h"

#include "faxlistmodel.h"

namespace qdfaxlist {

bool FaxFacts::isQueued() const
{
    return stat == QLatin1String("Q") || stat == QLatin1String("P") || stat == QLatin1String("T");
}

FaxFacts ReadFaxFacts(const FaxListModel &model, int row)
{
    // A field missing from the query or the row gives an invalid value from model.value, which
    // reads as an empty text or 0.
    const auto text = [&](const char *field) { return model.value(row, QLatin1String(field)).toString(); };
    const auto number = [&](const char *field) { return model.value(row, QLatin1String(field)).toInt(); };
    FaxFacts f;
    // idAt gives 0 when the row or its qdsto cannot be read, which is the unreadable-row case
    // noted for sto.
    f.sto = model.idAt(row);
    f.type = text("qdtype");
    f.handled = text("qdhandled");
    f.stat = text("qdstat");
    f.tysend = text("qdtysend");
    f.pages = number("qdqpag");
    f.coverPages = number("qdcovnp");
    f.priority = number("qdcron");
    f.dateLast = text("qddatelast");
    f.timeLast = text("qdtimelast");
    f.catalogue = text("qdtydocu");
    f.archiving = text("qdtytime");
    f.comment = text("qdcovcmm");
    return f;
}

} // namespace qdfaxlist
