#include "backgroundread.h"

#include <QThread>

#include <atomic>
#include <memory>

namespace qddb {

void ReadInBackground(const QString &source, QObject *receiver,
                      std::function<bool(const QDDatabase &db, QString *error)> read,
                      std::function<void(bool ok, const QString &error)> done)
{
    static std::atomic<quint64> serial{0};
    const QString name = QStringLiteral("%1Background%2").arg(QLatin1String(MainConnectionName)).arg(++serial);
    struct Outcome {
        bool ok = false;
        QString error;
    };
    auto outcome = std::make_shared<Outcome>();
    QThread *thread = QThread::create([source, name, read = std::move(read), outcome] {
        QDDatabase db;   // opened, used and closed on this thread only
        if (db.open(source, name, &outcome->error))
            outcome->ok = read(db, &outcome->error);
    });
    thread->setObjectName(QStringLiteral("database reading"));
    // Queued to the receiver: nothing arrives once it is gone; the thread deletes itself.
    QObject::connect(thread, &QThread::finished, receiver,
                     [outcome, done = std::move(done)] { done(outcome->ok, outcome->error); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace qddb
