/*
 * Creates, reads and uses the key of a store, and hashes log-on passwords without it. A key comes
 * from CreateKeyFile or LoadKey and is then handed by the caller to the sealing and keyed hash
 * functions; nothing here keeps it between calls. An empty or wrongly sized key makes these return
 * an empty text, except Decrypt, which throws. Passwords take their own path through a slow hash
 * that carries its salt with it.
 */
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmexception.h"
#include <sodium.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ZConfigStore {
namespace {

// Opens each key file; LoadKey refuses a file without it, so another text here would make existing
// files unreadable.
const QByteArray KeyHeader = "quadrel-store-key-1\n";
const QString SealPrefix = QStringLiteral("sb1:");

// Starts libsodium once per process, under the guard of the static. sodium_init answers 1 when it
// was started before, which counts as success; a failure is remembered and not tried again.
bool Ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

bool CMSecretBox::CreateKeyFile(const QString& path, QString* error)
{
    if (!Ready()) {
        *error = QStringLiteral("The cryptography library cannot be started.");
        return false;
    }
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    QByteArray bytes(reinterpret_cast<const char*>(key), sizeof key);
    sodium_memzero(key, sizeof key);
    const bool ok = WriteKeyFile(path, bytes, error);
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return ok;
}

bool CMSecretBox::WriteKeyFile(const QString& path, const QByteArray& key, QString* error)
{
    if (key.size() != crypto_secretbox_KEYBYTES) {
        *error = QStringLiteral("That is not a key of a store.");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the check for an existing file and its creation one step, and the mode applies
    // from the start, so there is no moment with wider rights.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Taken before LoadKey and the file checks, which may change errno.
        const bool exists = errno == EEXIST;
        if (exists && LoadKey(path) == key)
            return true;
        // O_EXCL also fails on a link whose target is missing, while exists() follows the link;
        // the two together single out this case.
        const QFileInfo info(path);
        if (exists && info.isSymLink() && !info.exists())
            *error = QStringLiteral("%1 is a link to %2, which does not exist; the key was not written.").arg(path, info.symLinkTarget());
        else
            *error = exists ? QStringLiteral("The key file %1 exists already and holds another key; it was left as it is.").arg(path)
                            : QStringLiteral("The key file %1 cannot be created.").arg(path);
        return false;
    }
    const QByteArray text = KeyHeader + key.toBase64() + '\n';
    const bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        // A partial file must go, or the next attempt would meet it as an existing file with
        // another key.
        QFile::remove(path);
        *error = QStringLiteral("The key file %1 cannot be written.").arg(path);
    }
    return ok;
}

QByteArray CMSecretBox::LoadKey(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Only a regular file holds a key: a FIFO or a device is never waited on or read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    // The open descriptor is examined, not the path, so the file checked is the file read. Once
    // file.open succeeds the QFile closes the descriptor; before that it is closed by hand.
    struct stat st;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    const QByteArray text = file.read(4096);
    if (!text.startsWith(KeyHeader))
        return {};
    const QByteArray key = QByteArray::fromBase64(text.mid(KeyHeader.size()).trimmed());
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

// Three raw bytes become four characters, the last group padded. For 10 characters: 24 + 16 + 30 =
// 70 bytes, (70 + 2) / 3 = 24 groups, 96 characters and 4 of prefix make 100.
int CMSecretBox::SealedLength(int plainCharacters)
{
    // A UTF-16 unit takes at most three bytes of UTF-8 (a pair of them four).
    const qint64 raw = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + qint64(plainCharacters) * 3;
    return static_cast<int>(SealPrefix.size() + (raw + 2) / 3 * 4);
}

QString CMSecretBox::Encrypt(const QByteArray& key, const QString& plain)
{
    if (!Ready() || key.size() != crypto_secretbox_KEYBYTES)
        return {};
    const QByteArray message = plain.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh random nonce for each text: using one twice under the same key would break the
    // encryption. It also makes equal texts come out different, and it is stored in front because
    // Decrypt needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return SealPrefix + QString::fromLatin1(out.toBase64());
}

QString CMSecretBox::KeyCheckValue(const QByteArray& key)
{
    if (!Ready() || key.size() != crypto_secretbox_KEYBYTES)
        return {};
    static const QByteArray text = "quadrel-store key check value 1";
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.constData()), static_cast<unsigned long long>(text.size()),
                       reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()));
    return QStringLiteral("kc1:") + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toBase64());
}

QString CMSecretBox::Decrypt(const QByteArray& key, const QString& sealed, const QString& storeName)
{
    const auto fail = [&](const QString& why) -> QString {
        throw CMException(QStringLiteral("CryptographicException"),
                          why + QStringLiteral(" Import the key of server %1 with \"quadrel-store key import %1 FILE\".").arg(storeName));
    };
    if (!Ready() || key.size() != crypto_secretbox_KEYBYTES)
        return fail(QStringLiteral("This console lacks the key the secrets of server %1 are sealed with.").arg(storeName));
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(SealPrefix.size()).toLatin1());
    // Importing a key cannot mend a text that is too short or lacks the prefix, so this message
    // does not suggest it.
    if (!sealed.startsWith(SealPrefix) || raw.size() < static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw CMException(QStringLiteral("CryptographicException"),
                          QStringLiteral("A secret of server %1 is damaged and cannot be read.").arg(storeName));
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    QByteArray plain(raw.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked before anything is decrypted; a wrong key and an altered text fail alike.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(raw.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return fail(QStringLiteral("A secret of server %1 was sealed with another key than this console's.").arg(storeName));
    return QString::fromUtf8(plain);
}

QString CMSecretBox::PinHash(const QByteArray& key, const QString& pin)
{
    if (!Ready() || key.size() != crypto_secretbox_KEYBYTES)
        return {};
    static_assert(crypto_kdf_KEYBYTES == crypto_secretbox_KEYBYTES);
    // A sub-key of its own, so that the hash never uses the sealing key directly.
    unsigned char subKey[crypto_generichash_KEYBYTES];
    static const char Context[crypto_kdf_CONTEXTBYTES] = {'Q', 'P', 'I', 'N', 'H', 'A', 'S', 'H'};
    // No salt: the same PIN must give the same hash for a lookup to find it. The number 1 and
    // Context are part of the derivation, so changing either would leave stored hashes without a
    // match.
    crypto_kdf_derive_from_key(subKey, sizeof subKey, 1, Context, reinterpret_cast<const unsigned char*>(key.constData()));
    const QByteArray text = pin.toUtf8();
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.constData()),
                       static_cast<unsigned long long>(text.size()), subKey, sizeof subKey);
    sodium_memzero(subKey, sizeof subKey);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toHex());
}

QString CMSecretBox::HashPassword(const QString& password)
{
    if (!Ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The result holds salt and cost limits along with the hash, so each call gives another text,
    // and VerifyPassword still reads hashes made under other limits. It fails when the memory for
    // the hash cannot be had.
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool CMSecretBox::VerifyPassword(const QString& hash, const QString& password)
{
    if (!Ready())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace ZConfigStore
