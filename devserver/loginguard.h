// Failed logins slow the next attempts down: after each failure the user and the address that
// failed wait a delay that doubles with every further failure (up to a ceiling). During the wait
// any login for that user, or from that address, is refused without looking at the password;
// once it is over the right password works at once and clears the count.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace qdserver {

class LoginGuard {
public:
    LoginGuard(int baseDelayMs, int maxDelayMs) : m_base(baseDelayMs), m_max(maxDelayMs) { m_clock.start(); }

    // Milliseconds still to wait before a login for user from address is looked at (0: go on).
    int remaining(const QString &user, const QString &address) const;
    // Notes a failure; returns the delay it brings (the failing reply waits for it too) and the
    // number of failures so far in *count.
    int failed(const QString &user, const QString &address, int *count);
    void succeeded(const QString &user, const QString &address);

private:
    struct Entry {
        int failures = 0;
        qint64 until = 0;     // m_clock time the delay ends
        qint64 last = 0;
    };
    int delayFor(int failures) const;
    int remainingOf(const QHash<QString, Entry> &map, const QString &key) const;
    void note(QHash<QString, Entry> &map, const QString &key, int *failures);
    void forgetOld(QHash<QString, Entry> &map);

    int m_base;
    int m_max;
    QElapsedTimer m_clock;
    QHash<QString, Entry> m_users;
    QHash<QString, Entry> m_addresses;
};

} // namespace qdserver
