// TOutlookConnect: the user's personal address book, read for the contact import and the address
// trees. On this platform the address book is a vCard file (versions 2.1, 3.0 and 4.0, as
// Thunderbird, Evolution, GNOME Contacts, KDE Kontact, Google and Apple contacts export it); the
// component keeps the shape of the automation component it stands in for: connect, count the
// contacts, take one by its position, with the same messages.
//
// The file is read once, when the component connects: streamed from a memory map, so a large file
// with pictures costs no more memory than the contacts themselves, and cut off at MaxContacts
// contacts with a warning.
#pragma once

#include "lookupresult.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qdcore {
class LocalSettings;
}

// A contact with the properties the import reads. A property not in the card is empty.
struct TOutlookContact {
    QString LastName;
    QString FirstName;
    QString BusinessFaxNumber;
    QString HomeFaxNumber;
    QString OtherFaxNumber;
    QString Email1Address;
    QString Email2Address;
    QString Email3Address;
    QString MobileTelephoneNumber;

    // Last name, a blank and first name, trimmed; for a card without any name its first number.
    QString DisplayName() const;
    // The non-empty values in the order the trees list them: business, home and other fax, the
    // three e-mail addresses, the mobile telephone.
    QStringList Numbers() const;
};

// What reading the text of a vCard file gave.
struct VCardReadResult {
    QList<TOutlookContact> contacts;
    bool isVCard = false;    // the text begins with BEGIN:VCARD (after blank lines or a BOM)
    bool truncated = false;  // the last card has no END:VCARD; it is left out
    bool limited = false;    // the file holds more cards than the limit; the first ones are kept
};

class TOutlookConnect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(QString OLEObject READ OLEObject WRITE SetOLEObject)
    Q_PROPERTY(QString OLENameSpace READ OLENameSpace WRITE SetOLENameSpace)

public:
    static inline const QString RegistrationFailed = QStringLiteral("Outlook registration failed");
    static inline const QString NoConnection = QStringLiteral("No connection to outlook");
    static inline const QString CannotImportItem = QStringLiteral("Cannot import Item");
    // Warnings of a file that was read only in part.
    static inline const QString TruncatedWarning =
        QString::fromUtf8("Il file dei contatti è incompleto: l'ultimo contatto non è stato letto");
    static inline const QString LimitedWarning =
        QString::fromUtf8("Il file dei contatti è troppo grande: sono stati letti i primi 100000 contatti");

    static constexpr int MaxContacts = 100000;
    // Larger files are refused: even without contacts they would take too long to read.
    static constexpr qint64 MaxFileSize = qint64(512) * 1024 * 1024;

    explicit TOutlookConnect(QObject *parent = nullptr);
    // Disconnects.
    ~TOutlookConnect() override;

    // Connecting reads the vCard file named by OLEObject; OnConnect follows. False, with Error()
    // set to "Outlook registration failed" and the reason, when the file is missing, unreadable,
    // too large or not a vCard file; the component stays disconnected. Disconnecting drops the
    // contacts and fires OnDisConnect.
    bool Connected() const { return m_connected; }
    bool SetConnected(bool connected);
    // The message of the last failure and its reason (with the file's path).
    const qddb::LookupValue<bool> &Error() const { return m_error; }
    // What the last connect could not read whole (TruncatedWarning, LimitedWarning).
    QStringList Warnings() const { return m_warnings; }

    // The address book to open: here the path of the vCard file.
    QString OLEObject() const { return m_file; }
    void SetOLEObject(const QString &file) { m_file = file; }
    // Kept with its usual value for settings and callers written for the automation component;
    // a vCard file has no namespaces, so it is not consulted.
    QString OLENameSpace() const { return m_nameSpace; }
    void SetOLENameSpace(const QString &nameSpace) { m_nameSpace = nameSpace; }

    // The number of contacts; "No connection to outlook" when not connected.
    qddb::LookupValue<int> ContactCount() const;
    // The contact at `position`, counted from 1; "No connection to outlook" when not connected,
    // "Cannot import Item" for a position outside the file.
    qddb::LookupValue<TOutlookContact> Contact(int position) const;

    // Reads the cards of a vCard text, keeping at most `maxContacts`.
    static VCardReadResult ReadVCards(QByteArrayView data, int maxContacts = MaxContacts);

    // The file the local settings name with the key "vcard": "~/" is the home folder, a relative
    // path lies in the working directory. Without the key: DefaultFile().
    static QString FileFromSettings(const qdcore::LocalSettings &settings, const QString &workDir);
    // $XDG_DATA_HOME/qdmx/contacts.vcf, that is ~/.local/share/qdmx/contacts.vcf by default.
    static QString DefaultFile();

signals:
    void OnConnect();
    void OnDisConnect();

private:
    bool fail(const QString &reason);

    bool m_connected = false;
    QString m_file;
    QString m_nameSpace = QStringLiteral("MAPI");
    QList<TOutlookContact> m_contacts;
    QStringList m_warnings;
    qddb::LookupValue<bool> m_error;
};
