#include "loginguard.h"

#include <algorithm>

namespace qdserver {

namespace {

// A record quiet for this long is forgotten, and the tables never hold more than MaxEntries.
constexpr qint64 ForgetAfterMs = 3600 * 1000;
constexpr int MaxEntries = 10000;

} // namespace

int LoginGuard::delayFor(int failures) const
{
    qint64 d = m_base;
    for (int i = 1; i < failures && d < m_max; ++i)
        d *= 2;
    return int(std::min<qint64>(d, m_max));
}

int LoginGuard::remainingOf(const QHash<QString, Entry> &map, const QString &key) const
{
    const auto it = map.constFind(key);
    if (it == map.cend())
        return 0;
    return int(std::max<qint64>(0, it->until - m_clock.elapsed()));
}

int LoginGuard::remaining(const QString &user, const QString &address) const
{
    return std::max(remainingOf(m_users, user), remainingOf(m_addresses, address));
}

void LoginGuard::note(QHash<QString, Entry> &map, const QString &key, int *failures)
{
    if (map.size() >= MaxEntries)
        forgetOld(map);
    Entry &e = map[key];
    const qint64 now = m_clock.elapsed();
    if (now - e.last > ForgetAfterMs)
        e.failures = 0;
    ++e.failures;
    e.last = now;
    e.until = now + delayFor(e.failures);
    *failures = std::max(*failures, e.failures);
}

int LoginGuard::failed(const QString &user, const QString &address, int *count)
{
    int failures = 0;
    note(m_users, user, &failures);
    note(m_addresses, address, &failures);
    if (count)
        *count = failures;
    return delayFor(failures);
}

void LoginGuard::succeeded(const QString &user, const QString &address)
{
    m_users.remove(user);
    m_addresses.remove(address);
}

void LoginGuard::forgetOld(QHash<QString, Entry> &map)
{
    const qint64 now = m_clock.elapsed();
    for (auto it = map.begin(); it != map.end();)
        it = now - it->last > ForgetAfterMs || now >= it->until ? map.erase(it) : std::next(it);
    // Still full of live delays: the oldest go, so memory stays bounded.
    while (map.size() >= MaxEntries)
        map.erase(map.begin());
}

} // namespace qdserver
