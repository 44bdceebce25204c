/*
 * Hashes and checks passwords with libsodium's Argon2id string format; both functions trim the
 * password and work on its UTF-8 bytes, so surrounding spaces never change a match.
 */
#include "core/auth/password.h"

#include "core/util/text.h"

#include <sodium.h>

namespace velquor::password {
namespace {

bool ready()
{
    // sodium_init runs once, on first use, and its outcome is kept; if it failed, hash always
    // fails and verify always returns false.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

} // namespace

Result<QString> hash(const QString &plain)
{
    const QByteArray bytes = text::trimmed(plain).toUtf8();
    if (bytes.isEmpty())
        return QString();
    const QString failed = QStringLiteral("密码无法加密（内存不足或加密库不可用），密码未保存。");
    if (!ready())
        return Result<QString>::failure(failed);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return Result<QString>::failure(failed);
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &typed)
{
    if (!ready())
        return false;
    const QByteArray hashed = stored.toLatin1();
    const QByteArray bytes = text::trimmed(typed).toUtf8();
    return crypto_pwhash_str_verify(hashed.constData(), bytes.constData(), bytes.size()) == 0;
}

} // namespace velquor::password
