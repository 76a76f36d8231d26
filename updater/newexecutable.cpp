/*
 * Decides whether a downloaded file may replace the client. CheckNewExecutable first compares the
 * file's ELF class, byte order, type and machine with those of the running process. Only when a
 * key file exists does it load that file as a PEM Ed25519 public key and verify the whole file
 * against the 64 bytes stored under the same name plus ".sig". It returns an empty string to
 * accept and a reason to refuse, and with no key file a file that passes the ELF check is
 * accepted. UpdateKeyFile and SignatureFile give the paths both sides use.
 */
#include "newexecutable.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#ifndef QDUPDATE_DEFAULT_KEY_FILE
// A build can set the key path; otherwise this one is used.
#define QDUPDATE_DEFAULT_KEY_FILE "/etc/qdmx/update-key.pem"
#endif

namespace qdupdate {

namespace {

// An Ed25519 signature is exactly this many bytes.
constexpr int SignatureSize = 64;       // Ed25519

// The fields of an ELF identification and header that say which machine runs the file.
struct ElfKind {
    bool valid = false;
    unsigned char fileClass = 0;        // EI_CLASS: 1 = 32 bit, 2 = 64 bit
    unsigned char byteOrder = 0;        // EI_DATA: 1 = little endian, 2 = big endian
    unsigned type = 0;                  // e_type
    unsigned machine = 0;               // e_machine
};

ElfKind readElfKind(const QString &path)
{
    ElfKind kind;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kind;
    // Bytes 0 to 19 cover the identification, e_type at offset 16 and e_machine at offset 18; a
    // shorter file or one without the ELF magic is left invalid.
    const QByteArray head = file.read(20);
    if (head.size() < 20 || !head.startsWith("\x7f" "ELF"))
        return kind;
    const auto byte = [&head](int i) { return static_cast<unsigned>(static_cast<unsigned char>(head[i])); };
    kind.fileClass = static_cast<unsigned char>(byte(4));
    kind.byteOrder = static_cast<unsigned char>(byte(5));
    // Any other class or byte order leaves the result invalid, so half() below only ever decodes
    // one of the two orders.
    if ((kind.fileClass != 1 && kind.fileClass != 2) || (kind.byteOrder != 1 && kind.byteOrder != 2))
        return kind;
    // Reads a 16-bit field in the file's byte order: bytes 0x02,0x00 give 2 in little endian and
    // 0x0200 = 512 in big endian.
    const auto half = [&](int i) {
        return kind.byteOrder == 1 ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
    };
    kind.type = half(16);
    kind.machine = half(18);
    kind.valid = true;
    return kind;
}

bool runsHere(const QString &path)
{
    // The running program's own header is read once and kept for every later call.
    static const ElfKind self = readElfKind(QStringLiteral("/proc/self/exe"));
    const ElfKind kind = readElfKind(path);
    constexpr unsigned Executable = 2, SharedObject = 3;    // a PIE program is the latter
    return self.valid && kind.valid && (kind.type == Executable || kind.type == SharedObject)
        && kind.fileClass == self.fileClass && kind.byteOrder == self.byteOrder
        && kind.machine == self.machine;
}

struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyFree> loadKey(const QString &keyFile)
{
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 64 KiB is read, which is enough for a PEM public key.
    const QByteArray pem = file.read(64 * 1024);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    if (!bio)
        return {};
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A key of any other algorithm is treated as no key, so CheckNewExecutable refuses the update.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return {};
    return key;
}

bool verifies(EVP_PKEY *key, const QString &path, const QByteArray &signature)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Ed25519 signs the whole message in one pass; map the file rather than copy it.
    const qint64 size = file.size();
    // An empty file cannot be mapped, so it is verified as an empty message through a static empty
    // buffer.
    const uchar *data = size > 0 ? file.map(0, size) : reinterpret_cast<const uchar *>("");
    if (!data)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), data, size_t(size))
               == 1;
}

} // namespace

QString UpdateKeyFile()
{
    const QString configured = qEnvironmentVariable("QDUPDATE_KEY_FILE");
    // An empty variable counts as unset.
    return configured.isEmpty() ? QStringLiteral(QDUPDATE_DEFAULT_KEY_FILE) : configured;
}

QString SignatureFile(const QString &file)
{
    return file + QStringLiteral(".sig");
}

QString CheckNewExecutable(const QString &file, const QString &keyFile)
{
    if (!runsHere(file))
        return QStringLiteral("non è un eseguibile per questo sistema");
    // No key installed means signatures are not checked at all.
    if (keyFile.isEmpty() || !QFileInfo::exists(keyFile))
        return {};
    const auto key = loadKey(keyFile);
    if (!key)
        return QStringLiteral("chiave di verifica non valida (") + keyFile + QLatin1Char(')');
    QFile signatureFile(SignatureFile(file));
    if (!signatureFile.open(QIODevice::ReadOnly))
        return QStringLiteral("firma mancante");
    // One byte more than needed is read, so a 65-byte signature file reads 65 and is refused, just
    // like a short one.
    const QByteArray signature = signatureFile.read(SignatureSize + 1);
    if (signature.size() != SignatureSize || !verifies(key.get(), file, signature))
        return QStringLiteral("firma non valida");
    return {};
}

} // namespace qdupdate
