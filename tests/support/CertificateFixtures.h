#pragma once

#include <QDateTime>
#include <QString>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace sw::test {

// A key pair and its private key as a PEM text.
struct TestKeys
{
    EVP_PKEY *key = nullptr;
    QString privatePem;
};

inline QString pemOf(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QString::fromLatin1(data, qsizetype(length));
}

inline TestKeys newKeys()
{
    TestKeys keys;
    keys.key = EVP_EC_gen("P-256");
    BIO *out = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(out, keys.key, nullptr, nullptr, 0, nullptr, nullptr);
    keys.privatePem = pemOf(out);
    BIO_free(out);
    return keys;
}

inline QString encryptedKeyPem(EVP_PKEY *key, const QByteArray &password)
{
    BIO *out = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(out, key, EVP_aes_128_cbc(), reinterpret_cast<const unsigned char *>(password.data()),
        int(password.size()), nullptr, nullptr);
    const QString pem = pemOf(out);
    BIO_free(out);
    return pem;
}

// DER: a tag, its length and its content.
inline QByteArray der(quint8 tag, const QByteArray &content)
{
    QByteArray out(1, char(tag));
    const qsizetype n = content.size();
    if (n < 0x80) {
        out += char(n);
    } else if (n < 0x100) {
        out += char(0x81);
        out += char(n);
    } else {
        out += char(0x82);
        out += char(n >> 8);
        out += char(n & 0xFF);
    }
    return out + content;
}

inline QByteArray derInteger(quint64 value)
{
    QByteArray bytes;
    do {
        bytes.prepend(char(value & 0xFF));
        value >>= 8;
    } while (value);
    if (quint8(bytes.front()) & 0x80)
        bytes.prepend('\0');
    return der(0x02, bytes);
}

// An encrypted PKCS#8 key whose key derivation asks for the given work, built by hand so that
// nothing is derived to make it: PBES2 with PBKDF2 (`iterations`) or, when `scryptN` is not 0,
// with scrypt (N, r = 8, p = 1), and AES-256-CBC. Its encrypted body is filler: a reader that
// derived the key would find it does not decrypt.
inline QString costlyKeyPem(quint64 iterations, quint64 scryptN = 0)
{
    const auto seq = [](const QByteArray &content) { return der(0x30, content); };
    const QByteArray pbes2Oid = QByteArray::fromHex("06092a864886f70d01050d");
    const QByteArray pbkdf2Oid = QByteArray::fromHex("06092a864886f70d01050c");
    const QByteArray scryptOid = QByteArray::fromHex("06092b06010401da47040b");
    const QByteArray hmacSha256 = seq(QByteArray::fromHex("06082a864886f70d02090500"));
    const QByteArray aes256Cbc = seq(QByteArray::fromHex("060960864801650304012a") + der(0x04, QByteArray(16, '\x11')));
    const QByteArray salt = der(0x04, QByteArray(8, '\x22'));
    const QByteArray kdf = scryptN ? seq(scryptOid + seq(salt + derInteger(scryptN) + derInteger(8) + derInteger(1)))
                                   : seq(pbkdf2Oid + seq(salt + derInteger(iterations) + hmacSha256));
    const QByteArray info = seq(seq(pbes2Oid + seq(kdf + aes256Cbc)) + der(0x04, QByteArray(48, '\x33')));
    QString pem = QStringLiteral("-----BEGIN ENCRYPTED PRIVATE KEY-----\n");
    const QByteArray base64 = info.toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += QString::fromLatin1(base64.mid(i, 64)) + u'\n';
    return pem + QStringLiteral("-----END ENCRYPTED PRIVATE KEY-----\n");
}

// A certificate for `subjectKey` named "O=Test Lab, CN=`subject`", signed by `issuerKey` in the
// name of "O=Test Lab, CN=`issuer`", valid between the two instants.
inline QString certificatePem(EVP_PKEY *subjectKey, const char *subject, EVP_PKEY *issuerKey, const char *issuer,
    const QDateTime &from, const QDateTime &until)
{
    static long serial = 1;
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    ASN1_TIME_set(X509_getm_notBefore(cert), time_t(from.toSecsSinceEpoch()));
    ASN1_TIME_set(X509_getm_notAfter(cert), time_t(until.toSecsSinceEpoch()));
    const auto name = [](const char *commonName) {
        X509_NAME *result = X509_NAME_new();
        X509_NAME_add_entry_by_txt(
            result, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Test Lab"), -1, -1, 0);
        X509_NAME_add_entry_by_txt(
            result, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
        return result;
    };
    X509_NAME *subjectName = name(subject);
    X509_NAME *issuerName = name(issuer);
    X509_set_subject_name(cert, subjectName);
    X509_set_issuer_name(cert, issuerName);
    X509_NAME_free(subjectName);
    X509_NAME_free(issuerName);
    X509_set_pubkey(cert, subjectKey);
    X509_sign(cert, issuerKey, EVP_sha256());
    BIO *out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, cert);
    const QString pem = pemOf(out);
    BIO_free(out);
    X509_free(cert);
    return pem;
}

// Keys and certificates made with OpenSSL at run time, their validity windows fixed relative to
// `now`: a root ("Test Root") that signed the server certificate ("gateway") of `server`'s key,
// another root, and server certificates that are expired, not yet valid or end soon.
struct CertificateFixtures
{
    TestKeys root, server, other;
    QString rootCert, otherRootCert;
    QString serverCert, expiredCert, notYetValidCert, expiringSoonCert, thirtyDaysCert, thirtyOneDaysCert;
    QString encryptedServerKey; // opened by EncryptedKeyPassword

    static constexpr const char *EncryptedKeyPassword = "s3cret pass";

    explicit CertificateFixtures(const QDateTime &now)
    {
        root = newKeys();
        server = newKeys();
        other = newKeys();
        rootCert = certificatePem(root.key, "Test Root", root.key, "Test Root", now.addYears(-1), now.addYears(5));
        otherRootCert
            = certificatePem(other.key, "Other Root", other.key, "Other Root", now.addYears(-1), now.addYears(5));
        const auto serverSigned = [&](const QDateTime &from, const QDateTime &until) {
            return certificatePem(server.key, "gateway", root.key, "Test Root", from, until);
        };
        serverCert = serverSigned(now.addDays(-1), now.addYears(1));
        expiredCert = serverSigned(now.addYears(-2), now.addSecs(-60));
        notYetValidCert = serverSigned(now.addSecs(60), now.addYears(1));
        expiringSoonCert = serverSigned(now.addDays(-1), now.addDays(10));
        thirtyDaysCert = serverSigned(now.addDays(-1), now.addDays(30));
        thirtyOneDaysCert = serverSigned(now.addDays(-1), now.addDays(31));
        encryptedServerKey = encryptedKeyPem(server.key, EncryptedKeyPassword);
    }
    ~CertificateFixtures()
    {
        for (EVP_PKEY *key : { root.key, server.key, other.key })
            EVP_PKEY_free(key);
    }
    CertificateFixtures(const CertificateFixtures &) = delete;
    CertificateFixtures &operator=(const CertificateFixtures &) = delete;
};

// Text with no PEM block in it.
inline const QString GarbagePem = QStringLiteral("this is not a PEM text \x01\x02");

} // namespace sw::test
