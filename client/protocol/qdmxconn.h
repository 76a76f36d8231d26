// TQDMXConn: the client's one connection to the messaging server.
//
// Commands and replies travel in 128-byte blocks (framing.h); files travel raw after a "store" or a
// size line. The connection logs in on Connect, runs one command at a time and offers one member
// function per server command. Every command returns the reply's success; the reply's lines stay in
// ReplyLines for the caller to show. Downloads return the path of a registered temporary file, or an
// empty path on failure.
//
// Everything the server sends is outside input and bounded here: a reply (and the login as a
// whole) not complete within ReplyWaitLimit is given up, a reply after MaxReplyBlocks blocks, a
// download above MaxDownloadSize is refused before anything is allocated or written. Failures the
// client detects itself are reported like a server refusal: ReplyOk false and one line that says
// what went wrong.
#pragma once

#include "clientupdate.h"
#include "transport.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QDSocketStream;
class QDate;
class QTime;

class TQDMXConn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Server READ Server WRITE SetServer)
    Q_PROPERTY(int Port READ Port WRITE SetPort)
    Q_PROPERTY(QString User READ User WRITE SetUser)
    Q_PROPERTY(QString Password READ Password WRITE SetPassword)
    Q_PROPERTY(int Timeout READ Timeout WRITE SetTimeout)
    Q_PROPERTY(bool IsConnected READ IsConnected)
    Q_PROPERTY(QString tmpfile READ tmpfile WRITE Settmpfile)
    Q_PROPERTY(int ReplyWaitLimit READ ReplyWaitLimit WRITE SetReplyWaitLimit)
    Q_PROPERTY(qint64 MaxDownloadSize READ MaxDownloadSize WRITE SetMaxDownloadSize)

public:
    // Bounds on what the server may send.
    // Longest time one reply may take on a live connection, from the wait for its first block to
    // its last byte; the login's two replies share one such period. A server that stays silent, or
    // sends a reply a few bytes at a time, cannot hold the client longer. Long enough for the
    // server's progress streams, whose steps (one reply each) may each take many Timeout periods.
    static constexpr int DefaultReplyWaitLimit = 300000;
    // Most blocks in one reply (126 bytes of text each, so about 12 MB of lines at most).
    static constexpr int MaxReplyBlocks = 100000;
    // Largest file a download accepts (2 GiB); MaxDownloadSize may lower it.
    static constexpr qint64 DefaultMaxDownloadSize = qint64(2) * 1024 * 1024 * 1024;
    // Default for Timeout: the bound of each single socket wait, in milliseconds.
    static constexpr int DefaultTimeout = 5000;

    // Reply lines for failures that the client detects itself.
    static const QString NotConnectedLine;
    static const QString NoReplyLine;
    static const QString ReplyTooLongLine;
    static const QString BadSizeLine;
    static const QString TransferBrokenLine;
    static const QString TempFileLine;
    static const QString ReadFileLine;     // followed by the path

    // A connection over TCP.
    explicit TQDMXConn(QObject *parent = nullptr);
    // A connection over the given transport (tests pass a scripted peer).
    explicit TQDMXConn(std::unique_ptr<QDTransport> transport, QObject *parent = nullptr);
    ~TQDMXConn() override;

    QString Server() const { return m_server; }
    void SetServer(const QString &server) { m_server = server; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    QString User() const { return m_user; }
    void SetUser(const QString &user) { m_user = user; }
    QString Password() const { return m_password; }
    void SetPassword(const QString &password) { m_password = password; }
    int Timeout() const { return m_timeout; }
    void SetTimeout(int ms);
    bool IsConnected() const { return m_isConnected; }
    QString tmpfile() const { return m_tmpfile; }
    void Settmpfile(const QString &path) { m_tmpfile = path; }
    int ReplyWaitLimit() const { return m_replyWaitLimit; }
    void SetReplyWaitLimit(int ms) { m_replyWaitLimit = ms; }
    qint64 MaxDownloadSize() const { return m_maxDownloadSize; }
    // Lowers (never raises past DefaultMaxDownloadSize) the largest accepted download.
    void SetMaxDownloadSize(qint64 bytes);

    // Called between Timeout periods while a reply is long in coming, so a window can repaint and
    // process its events. Empty by default.
    void SetIdleCallback(std::function<void()> idle) { m_idle = std::move(idle); }

    // Opens the connection to Server:Port and logs in as User with Password. Returns true when both
    // login steps are accepted. When the server cannot be reached, or refuses the login, the
    // connection stays closed, the result is false and *error (when given) says why; the caller
    // reports it ("Impossibile connettersi a ...").
    bool Connect(QString *error = nullptr);
    // Closes the connection without telling the server. False when it was not connected.
    bool Disconnect();

    // Sends one command block (text cut to 128 bytes). True when the whole block was written.
    bool SendBlock(const QString &text);
    // Reads one reply into ReplyLines, ReplyOk and ReplyContinues; returns ReplyOk.
    bool ReadReply();
    // SendBlock then ReadReply; returns ReplyOk.
    bool SendCommand(const QString &text);

    const QStringList &ReplyLines() const { return m_replyLines; }
    int ReplyCount() const { return int(m_replyLines.size()); }
    bool ReplyOk() const { return m_replyOk; }
    bool ReplyContinues() const { return m_replyContinues; }
    // True when the last reply is the server's own, read whole; false when it is one of the
    // client's failure lines above (no connection, no reply, a broken transfer, a local file).
    bool ReplyFromServer() const { return m_replyFromServer; }
    // Forgets the last reply (callers clear it after showing it).
    void ClearReply();

    // Uploads a whole file ("store" + size, then the raw bytes); true when the server accepts it.
    bool StoreFile(const QString &path);
    // Sends command and downloads the file it announces into a new temporary file with the given
    // extension. path is the file on success, empty on failure (no file is left behind). A download
    // of 0 bytes gives no file either, but it is no failure of the exchange: ReplyOk then stays true
    // with the server's size line as the reply.
    bool RetrieveFile(const QString &command, const QString &extension, QString &path);
    // The same into exactly `path`, created new (never an existing file) and registered as a
    // temporary file.
    bool RetrieveFileAt(const QString &command, const QString &path);
    // Deletes every temporary file of the run.
    void DeleteTempFiles();

    // Login and server information.
    bool GetRevision();
    bool GetServerName();
    bool GetModules();
    bool ReleaseServer();
    bool GetNewTransmissions();

    // Fax and SMS submission.
    bool SendObject(const QString &subject);
    bool SendComment(const QString &line);
    bool AddDest(const QString &number, const QString &attention, const QString &department,
                 const QString &fourth, qint64 bookIndex);
    bool AddNewDest(const QString &number, const QString &attention, const QString &department,
                    const QString &fourth, qint64 bookIndex, const QString &name);
    bool SendCover(const QString &name);
    bool SendBackground(const QString &name);
    // kind "R" (requested sending time) or "W" (time of the request); date and time as WireDate and
    // WireTime give them, or empty.
    bool SendDateTime(const QString &kind, const QString &date, const QString &time, int number);
    bool SetPriority(int priority);
    bool SetTries(int tries);
    bool SetDials(int dials);
    bool SetDocType(const QString &catalogue);
    bool SetTimeType(const QString &archivingType);
    bool SetLine(const QString &line);
    bool SendFaxFile(const QString &documentType);
    bool SendVoiceFile();
    bool StartFax();
    bool StartSms();
    // Joins the documents of a group ("file=type" lines, files in directory) into one TIFF on the
    // server and downloads it. Returns its path, empty on failure.
    QString ConcatGroup(const QString &directory, const QStringList &groupList);

    // Queue and stored faxes.
    bool QueueStatus();
    bool AbortJob(qint64 faxId);
    bool Resend(qint64 faxId);
    bool DeleteFax(qint64 faxId);
    bool CopyFax(const QString &user, const QString &mode, qint64 faxId);
    bool Recheck(const QString &faxIdOrAll);
    bool PrintFax(const QString &printer, qint64 faxId, const QString &option);
    bool SwapStorage(const QString &where, qint64 faxId);
    bool AdjustQueue();
    bool ChangeHandle(const QString &state, qint64 faxId);
    bool ChangeDocType(const QString &catalogue, qint64 faxId);
    bool ChangeTimeType(const QString &archivingType, qint64 faxId);
    bool ForceRemote(qint64 faxId, const QString &remoteServer);
    QString RetrieveFax(qint64 faxId, const QString &extension);
    QString RetrieveFaxNoCover(qint64 faxId, const QString &extension);
    QString RetrieveVoice(qint64 faxId, const QString &extension);

    // Cover pages and backgrounds.
    bool StoreCover(const QString &path, const QString &name, const QString &fileType, bool isCover,
                    bool hasVariables);
    QString RetrieveCover(const QString &name, const QString &extension);
    bool DeleteCover(const QString &name);

    // Export and import jobs.
    bool ListStart();
    bool ListPush(qint64 faxId);
    bool ExportXmlList(const QString &direction);
    bool ExportHtmlList();

    // Users, messages and tests.
    bool ListUsers();
    bool SendUserMessage(const QString &user, const QString &processId, const QString &text);
    bool DialTest(const QString &number, const QString &kind);
    bool DialTestNew(const QString &by, const QString &userOrType, const QString &number,
                     const QString &kind);
    bool NumTestNew(const QString &identification, const QString &modemLine,
                    const QString &remoteServer);

    // Configuration files on the server.
    bool GetServerIni();
    bool PutServerIni(const QStringList &list);
    // The user's configuration file; a new empty temporary file when the server has none.
    QString GetUserIni(const QString &user);
    bool PutUserIni(const QString &user, const QString &path);
    bool RebootServer();
    bool ReportClientError(int level, const QString &source, const QString &text);

    // Software updates. File names go out in lower case.
    bool CheckClientUpdate(const QString &file, const QString &os, int major, int minor, int build);
    bool PollClientPackages(const QString &file, const QString &os, int major, int minor, int build);
    // The first package of a poll reply that applies to this workstation.
    static TQDClientUpdate FindClientUpdate(const QStringList &pollReply);
    QString DownloadClientPackage(const QString &file, const QString &os, int major, int minor,
                                  int fix);
    // The same package download into exactly `path` (a package's signature next to the package).
    bool DownloadClientPackageTo(const QString &file, const QString &os, int major, int minor, int fix,
                                 const QString &path);
    bool StoreClientPackage(bool forFamily, const QString &file, const QString &os, int major,
                            int minor, int fix, const QString &description, const QString &path);
    bool DeleteClientPackage(const QString &file, const QString &os, int major, int minor, int fix);
    bool ListServerPackages();
    bool StoreServerPackage(const QString &path, const QString &version, const QString &fileName,
                            const QString &md5, const QString &directory);
    bool InstallServerPackage(const QString &name);
    bool UninstallServerPackage(const QString &name);
    bool DeleteServerPackage(const QString &name);
    bool TestServerPackage(const QString &name);

    // Date and time as "datetime" carries them: yyyy:MM:dd and HH:mm:ss.
    static QString WireDate(const QDate &date);
    static QString WireTime(const QTime &time);

signals:
    // Each command that SendCommand sends, as its text goes out (the login's steps are not among
    // them): what a trace, or a test, watches of the exchange.
    void CommandSent(const QString &text);

private:
    void closeConnection();
    void failReply(const QString &line);
    bool waitForBlock(const QDeadlineTimer &deadline);
    bool readReply(const QDeadlineTimer &deadline);
    bool downloadInto(const QString &path, qint64 size);
    // Sends the command, makes the file with makeFile and receives the download into it; the
    // file, or empty (the file discarded) on failure.
    QString retrieve(const QString &command, const std::function<QString()> &makeFile);
    bool storeThen(const QString &path, const QString &command);

    std::unique_ptr<QDTransport> m_transport;
    std::unique_ptr<QDSocketStream> m_stream;
    std::function<void()> m_idle;

    QString m_server;
    int m_port = 0;
    QString m_user;
    QString m_password;
    int m_timeout = DefaultTimeout;
    bool m_isConnected = false;
    QString m_tmpfile;
    int m_replyWaitLimit = DefaultReplyWaitLimit;
    qint64 m_maxDownloadSize = DefaultMaxDownloadSize;

    QStringList m_replyLines;
    bool m_replyOk = false;
    bool m_replyFromServer = false;
    bool m_replyContinues = false;
};
