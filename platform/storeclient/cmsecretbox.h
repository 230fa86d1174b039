#pragma once
// Secrets at rest: authenticated encryption (libsodium secretbox) with a key kept in a file
// outside the store, and slow salted password hashes for log-on passwords.
#include <QByteArray>
#include <QString>

namespace ZConfigStore {

class CMSecretBox {
public:
    // A new random key in a new file of mode 0600; false when the file exists or cannot be written.
    static bool CreateKeyFile(const QString& path, QString* error);
    // Empty when the file is missing, unreadable or not a key.
    static QByteArray LoadKey(const QString& path);
    // "sb1:" and base64 of nonce and cipher text.
    static QString Encrypt(const QByteArray& key, const QString& plain);
    // Null QString when the text does not open with this key (used by the server side and tests).
    static QString Decrypt(const QByteArray& key, const QString& sealed);

    // A keyed hash of a PIN (hex), so that PINs are looked up and kept unique without being
    // stored: generic hash under a sub-key of the store key. Empty without a key.
    static QString PinHash(const QByteArray& key, const QString& pin);

    static QString HashPassword(const QString& password);
    static bool VerifyPassword(const QString& hash, const QString& password);
};

} // namespace ZConfigStore
