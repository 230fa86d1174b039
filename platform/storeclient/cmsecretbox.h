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
    // The most characters Encrypt gives for a text of at most this many characters.
    static int SealedLength(int plainCharacters);
    // The text in the clear. A key that is missing or not the one the text was sealed with
    // throws CMException ("CryptographicException") naming the store and how to import its key.
    static QString Decrypt(const QByteArray& key, const QString& sealed, const QString& storeName);
    // A keyed hash of a fixed text: tells whether two consoles hold the same key without showing it.
    static QString KeyCheckValue(const QByteArray& key);
    // Writes the key into a new file of mode 0600; a file that exists already is left alone,
    // and is an error unless it holds the same key.
    static bool WriteKeyFile(const QString& path, const QByteArray& key, QString* error);

    // A keyed hash of a PIN (hex), so that PINs are looked up and kept unique without being
    // stored: generic hash under a sub-key of the store key. Empty without a key.
    static QString PinHash(const QByteArray& key, const QString& pin);

    static QString HashPassword(const QString& password);
    static bool VerifyPassword(const QString& hash, const QString& password);
};

} // namespace ZConfigStore
