#include "linesim.h"

#include "history.h"

#include <QTimer>

namespace qdserver {

namespace {

// Longest wait a single timer takes; a later requested time leaves the fax queued.
constexpr qint64 MaxWaitMs = 24LL * 3600 * 1000;

} // namespace

LineSimulator::LineSimulator(History &history, int stepDelayMs) : m_history(history), m_delay(stepDelayMs) {}

bool LineSimulator::failingNumber(const QString &number)
{
    QString digits;
    for (QChar c : number)
        if (c.isDigit())
            digits += c;
    return digits.endsWith(QLatin1String("99"));
}

void LineSimulator::schedule(qint64 sto, const QDateTime &requested)
{
    qint64 wait = m_delay;
    if (requested.isValid())
        wait = std::max<qint64>(wait, QDateTime::currentDateTime().msecsTo(requested));
    if (wait > MaxWaitMs)
        return;
    QTimer::singleShot(int(wait), this, [this, sto] { startTransmission(sto); });
}

void LineSimulator::startTransmission(qint64 sto)
{
    const auto row = m_history.find(sto);
    // Deleted, archived or changed meanwhile: the line leaves it alone.
    if (!row || row->table != QLatin1String("qdhistory") || row->text("qdstat") != QLatin1String("Q"))
        return;
    m_history.setColumns(*row, {{QStringLiteral("qdstat"), QStringLiteral("T")},
                                {QStringLiteral("qdqstat"), QStringLiteral("In trasmissione")},
                                {QStringLiteral("qdqtries"), row->number("qdqtries") + 1},
                                {QStringLiteral("qdqdial"), 1}});
    QTimer::singleShot(m_delay, this, [this, sto] { finishTransmission(sto); });
}

void LineSimulator::finishTransmission(qint64 sto)
{
    const auto row = m_history.find(sto);
    if (!row || row->table != QLatin1String("qdhistory") || row->text("qdstat") != QLatin1String("T"))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QVariantHash values = {{QStringLiteral("qddatelast"), now.toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("qdtimelast"), now.toString(QStringLiteral("HH:mm:ss"))}};
    if (failingNumber(row->text("qdfaxnum"))) {
        values.insert(QStringLiteral("qdstat"), QStringLiteral("F"));
        values.insert(QStringLiteral("qdqstat"), QStringLiteral("Nessuna risposta dal numero chiamato"));
        values.insert(QStringLiteral("qdqtpag"), 0);
    } else {
        values.insert(QStringLiteral("qdstat"), QStringLiteral("S"));
        values.insert(QStringLiteral("qdqstat"), QString());
        values.insert(QStringLiteral("qdqtpag"), row->number("qdqpag"));
        values.insert(QStringLiteral("qdqsig"), 14400);
    }
    m_history.setColumns(*row, values);
}

} // namespace qdserver
