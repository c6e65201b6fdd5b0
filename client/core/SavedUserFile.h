#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// One saved user of the login window.
struct tUserInfo
{
    QString useName;
    QString password;  // empty unless the password is to be remembered
    bool autoLogin = false;
    bool remberpassword = false;
};

inline bool operator==(const tUserInfo& a, const tUserInfo& b)
{
    return a.useName == b.useName && a.password == b.password && a.autoLogin == b.autoLogin
        && a.remberpassword == b.remberpassword;
}

// The saved users "/Config/User.dat" in the configuration folder: the JSON
// text {"ActUser":{user},"UserList":[{user},...]} in the servers' compact
// form, strings in GBK, every byte XORed with a one-byte mask. The file holds
// passwords, so it is written whole or not at all and readable by its owner only.
namespace SavedUserFile {
constexpr char kMask = 0x5D;

// Full path of the file.
QString path();

// Unmasks the file's bytes, reads the text up to its first NUL and parses
// it. False when it is no JSON object (nothing is changed then); members of
// other types read as empty texts and false.
bool decode(const QByteArray& fileBytes, tUserInfo& active, QList<tUserInfo>& users);

// The masked file bytes for the active user and the list.
QByteArray encode(const tUserInfo& active, const QList<tUserInfo>& users);

// Reads and decodes the file; false when it is missing, empty or unreadable.
bool load(tUserInfo& active, QList<tUserInfo>& users);

// Saves the user of a login being started, as the one writer of the file:
// the file as it is now keeps every other entry, the user's entry (by name)
// is replaced or added at the end, and the user becomes the active one. The
// result is left in active and users also when it could not be written
// (false then; an old file is left as it was). A missing or unreadable file
// counts as one without users.
bool saveLogin(const tUserInfo& user, tUserInfo& active, QList<tUserInfo>& users);

// After a password change: every entry of the user that holds a remembered
// password (the active user among them) takes the new one, and the file is
// written again. True when the file now holds no old password of the user
// (nothing to change counts); false when it could not be read or written.
bool replaceRememberedPassword(const QString& userName, const QString& newPassword);

// Writes the bytes to the file, creating its folder when missing. False when
// the file could not be written; an old file is then left as it was.
bool write(const QByteArray& fileBytes);

// Tells the windows of this program that show the file's users that the
// file was written, so none keeps a copy older than the file.
class Watch : public QObject
{
    Q_OBJECT
public:
    static Watch* instance();

signals:
    void written();

private:
    Watch() = default;
};
}
