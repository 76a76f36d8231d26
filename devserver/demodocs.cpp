/*
 * Builds the text pages of the demo faxes and of the received faxes the server injects. coverOf
 * makes a cover page, body repeats a rotating set of filler sentences, and table makes numbered
 * article rows. demoDocuments combines them into five named documents, each with its count of
 * leading cover pages, and inboundLetter makes a one-page letter. The functions are pure: the only
 * state is the constant filler list.
 */
#include "demodocs.h"

namespace qdserver {

namespace {

// The page count is printed exactly as passed, not counted from the document; demoDocuments passes
// totals that include the cover (2 for "offerta", which has the cover plus one page).
TextPage coverOf(const QString &to, const QString &object, int pages)
{
    return {QStringLiteral("FAX"),
            {QString(), QStringLiteral("Destinatario:    ") + to, QStringLiteral("Alla C.A.:       Ufficio acquisti"),
             QString(), QStringLiteral("Mittente:        QDMX Demo S.r.l."),
             QStringLiteral("Pagine:          %1").arg(pages), QString(), QStringLiteral("Oggetto:         ") + object}};
}

// Returns the opening, a blank line, then each paragraph as all six filler sentences followed by a
// blank line, so the result has 2 + 7 × paragraphs lines (16 for two paragraphs, just the opening
// and a blank for zero).
QStringList body(const QString &opening, int paragraphs)
{
    static const QStringList filler = {
        QStringLiteral("Facendo seguito ai precedenti accordi, vi trasmettiamo quanto richiesto."),
        QStringLiteral("Le condizioni indicate restano valide per trenta giorni dalla data del presente."),
        QStringLiteral("Per qualsiasi chiarimento il nostro ufficio è a vostra disposizione."),
        QStringLiteral("Vi preghiamo di restituire copia firmata per accettazione."),
        QStringLiteral("Consegna franco destino, pagamento a 60 giorni data fattura fine mese."),
        QStringLiteral("Distinti saluti.")};
    QStringList out{opening, QString()};
    for (int p = 0; p < paragraphs; ++p) {
        for (int i = 0; i < filler.size(); ++i)
            out << filler[(i + p) % filler.size()];
        out << QString();
    }
    return out;
}

// Returns a header followed by rows numbered from 1. Row i has code 1000 + 7i, a two-digit number,
// a quantity of 3i right-aligned in 3 places and a price of 12i + 5 in 5 places: row 1 reads
// ART-1007, 01, 3, 17,00. Zero rows give the header alone.
QStringList table(int rows)
{
    QStringList out{QStringLiteral("Codice      Descrizione                         Q.tà     Prezzo")};
    for (int i = 1; i <= rows; ++i)
        out << QStringLiteral("ART-%1    Articolo dimostrativo n. %2                 %3     %4,00")
                   .arg(1000 + i * 7).arg(i, 2, 10, QLatin1Char('0')).arg(i * 3, 3).arg(12 * i + 5, 5);
    return out;
}

} // namespace

// The cover count is 1 only for the two documents whose first page comes from coverOf; the others
// have no cover.
QList<DemoDocument> demoDocuments()
{
    return {
        {QStringLiteral("offerta.tif"), 1,
         {coverOf(QStringLiteral("L'Òrafo Srl"), QStringLiteral("Offerta commerciale"), 2),
          {QStringLiteral("Offerta commerciale n. 2031"), body(QStringLiteral("Spettabile ditta,"), 2)}}},
        {QStringLiteral("ordine.tif"), 1,
         {coverOf(QStringLiteral("Acme S.p.A."), QStringLiteral("Ordine n. 4711"), 3),
          {QStringLiteral("Ordine n. 4711"), table(25)},
          {QStringLiteral("Ordine n. 4711 - segue"), table(12) + body(QStringLiteral("Note:"), 1)}}},
        {QStringLiteral("fattura.tif"), 0,
         {{QStringLiteral("Fattura n. 118"), table(8) + body(QStringLiteral("Totale imponibile e IVA come da prospetto."), 1)}}},
        {QStringLiteral("contratto.tif"), 0,
         {{QStringLiteral("Contratto di assistenza"), body(QStringLiteral("Art. 1 - Oggetto"), 3)},
          {QStringLiteral("Contratto - pag. 2"), body(QStringLiteral("Art. 2 - Durata"), 3)},
          {QStringLiteral("Contratto - pag. 3"), body(QStringLiteral("Art. 3 - Corrispettivi"), 3)},
          {QStringLiteral("Contratto - pag. 4"), body(QStringLiteral("Art. 4 - Foro competente"), 2)}}},
        {QStringLiteral("listino.tif"), 0,
         {{QStringLiteral("Listino prezzi"), table(36)}, {QStringLiteral("Listino prezzi - segue"), table(20)}}},
    };
}

QList<TextPage> inboundLetter(const QString &sender, const QString &number, const QString &user,
                              const QDateTime &when)
{
    // The sender is the page title; the lines name the number, the reception time as
    // day/month/year with seconds, and the user, followed by one paragraph of filler.
    return {{sender,
             QStringList{QStringLiteral("Fax dal numero ") + number,
                         QStringLiteral("Ricevuto il ") + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                         QStringLiteral("Alla cortese attenzione di: ") + user, QString()}
                 + body(QStringLiteral("Gentile cliente,"), 1)}};
}

} // namespace qdserver
