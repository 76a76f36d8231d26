// The limits of the reference server: every resource that a client can make the server hold has a
// bound here, set from the command line (short values let the tests reach them quickly), and a
// refusal text that tells the client which bound it hit.
#pragma once

#include <QString>

namespace qdserver {

struct Limits {
    int maxConnections = 900;              // connections in total (and below the descriptor limit)
    int maxConnectionsPerAddress = 256;    // connections from one address
    int listenBacklog = 1024;              // connections waiting to be accepted
    int loginTimeoutMs = 60000;            // a connection must log in within this time
    int transferTimeoutMs = 60000;         // a file transfer that moves nothing for this long is cut
    int maxQueuedMessages = 100;           // user messages waiting for one client
    int maxQueuedMessageBytes = 32768;     // and their bytes
    int maxMessagesPerPoll = 100;          // "M" lines in one "qdgetntrans" reply
    qint64 maxSessionSpoolBytes = 512LL * 1024 * 1024;   // spool a connection holds (uploads, group)
    int loginDelayMs = 1000;               // delay after the first failed login; doubles per failure
    int maxLoginDelayMs = 60000;
    int jobCpuSeconds = 20;                // CPU time of one conversion (Ghostscript)
    int jobTimeoutMs = 30000;              // wall-clock time of one conversion
    int workerThreads = 0;                 // threads for renderings and conversions; 0 = one per core
    int databaseThreads = 4;               // threads (and connections) for the database work
};

// The refusals, in the server's language.
namespace refusal {
QString tooManyConnections(int max);
QString outOfDescriptors();
QString tooManyFromAddress(int max);
QString loginTimeout(int ms);
QString transferStalled(int ms);
QString messageQueueFull();
QString sessionSpoolFull(qint64 max);
QString loginDelayed(int ms);
QString controlCharacters();
QString conversionTooLong(int seconds);
} // namespace refusal

} // namespace qdserver
