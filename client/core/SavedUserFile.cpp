/*
 * Keeps the login window's users in one masked JSON file. Loading unmasks the bytes and parses
 * them into an active user and a list; saving builds the same JSON, masks it and replaces the
 * file. Both updating functions read the file afresh, change their entries and write everything
 * back, so entries of other users survive. Each successful write is announced through the Watch
 * object.
 */
#include "SavedUserFile.h"

#include "ConfigFolder.h"
#include "GbkText.h"
#include "JsonText.h"

#include <QFile>
#include <QFileInfo>
#include <json/reader.h>
#include <memory>

namespace SavedUserFile {
namespace {
const char* const kActUser = "ActUser";
const char* const kUserList = "UserList";
const char* const kAutoLogin = "autoLogin";
const char* const kPassword = "password";
const char* const kRememberPassword = "remberpassword";
const char* const kUseName = "useName";

// XOR with the same byte is its own inverse, so this serves both reading and writing: '{' (0x7B)
// becomes 0x26, and 0x26 becomes '{' again.
QByteArray masked(QByteArray bytes)
{
    for (char& byte : bytes)
        byte = char(byte ^ kMask);
    return bytes;
}

// The object must be a JSON object or null. Reading through the const reference adds no missing
// key; it yields null, which ends as an empty text. The begin and end pointers keep the full
// length even if the text holds a NUL.
QString textMember(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    if (!value.isString())
        return QString();
    const char* begin = nullptr;
    const char* end = nullptr;
    value.getString(&begin, &end);
    return Gbk::toUnicode(begin, int(end - begin));
}

// Accepts only a JSON boolean: the number 1 or the text "true" reads as false.
bool flagMember(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    return value.isBool() && value.asBool();
}

tUserInfo readUser(const Json::Value& object)
{
    tUserInfo user;
    if (!object.isObject())
        return user;
    user.useName = textMember(object, kUseName);
    user.password = textMember(object, kPassword);
    user.autoLogin = flagMember(object, kAutoLogin);
    user.remberpassword = flagMember(object, kRememberPassword);
    return user;
}

Json::Value gbkString(const QString& text)
{
    const QByteArray bytes = Gbk::fromUnicode(text);
    return Json::Value(bytes.constData(), bytes.constData() + bytes.size());
}

Json::Value writeUser(const tUserInfo& user)
{
    Json::Value object(Json::objectValue);
    object[kAutoLogin] = user.autoLogin;
    object[kPassword] = gbkString(user.password);
    object[kRememberPassword] = user.remberpassword;
    object[kUseName] = gbkString(user.useName);
    return object;
}
}

QString path()
{
    return ConfigFolder::root() + QStringLiteral("/Config/User.dat");
}

bool decode(const QByteArray& fileBytes, tUserInfo& active, QList<tUserInfo>& users)
{
    QByteArray text = masked(fileBytes);
    // A file byte equal to the mask (0x5D) unmasks to NUL, so the text ends there and later bytes
    // are ignored.
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    if (text.isEmpty())
        return false;

    Json::Value root;
    try {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors))
            return false;
    } catch (const std::exception&) {
        return false;  // for example nesting deeper than the reader allows
    }
    if (!root.isObject())
        return false;

    // Collected locally, so the caller's list stays untouched until parsing has succeeded. A
    // missing "UserList" gives an empty list, and an element that is no object still adds a blank
    // user.
    QList<tUserInfo> list;
    const Json::Value& array = root[kUserList];
    if (array.isArray()) {
        for (Json::ArrayIndex i = 0; i < array.size(); ++i)
            list.append(readUser(array[i]));
    }
    active = readUser(root[kActUser]);
    users = list;
    return true;
}

QByteArray encode(const tUserInfo& active, const QList<tUserInfo>& users)
{
    Json::Value root(Json::objectValue);
    root[kActUser] = writeUser(active);
    Json::Value list(Json::arrayValue);
    for (const tUserInfo& user : users)
        list.append(writeUser(user));
    root[kUserList] = list;
    return masked(JsonText::write(root));
}

bool load(tUserInfo& active, QList<tUserInfo>& users)
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return false;
    return decode(bytes, active, users);
}

// With A and B in the file, saving B replaces B's entry in place, and saving C appends it after
// them. What the caller passes in active and users is not read, only overwritten.
bool saveLogin(const tUserInfo& user, tUserInfo& active, QList<tUserInfo>& users)
{
    tUserInfo fileActive;
    QList<tUserInfo> fileUsers;
    // The active user read here is dropped, since the one logging in takes its place.
    if (!load(fileActive, fileUsers))
        fileUsers.clear();
    bool found = false;
    for (tUserInfo& entry : fileUsers) {
        if (entry.useName == user.useName) {
            entry = user;
            found = true;
            break;
        }
    }
    if (!found)
        fileUsers.append(user);
    // Set before the write, so the caller has the new state even when writing fails.
    active = user;
    users = fileUsers;
    return write(encode(active, users));
}

bool replaceRememberedPassword(const QString& userName, const QString& newPassword)
{
    tUserInfo active;
    QList<tUserInfo> users;
    // A missing file holds no old password and counts as success; one that exists but cannot be
    // read may still hold it, so that is a failure.
    if (!load(active, users))
        return !QFile::exists(path());
    bool changed = false;
    auto follow = [&](tUserInfo& user) {
        // An empty password means none was remembered, so it stays empty. An entry that already
        // has the new password does not count as a change, which avoids a needless write.
        if (user.useName == userName && !user.password.isEmpty() && user.password != newPassword) {
            user.password = newPassword;
            changed = true;
        }
    };
    // The active user is stored as a separate copy of its list entry, so both must be updated.
    follow(active);
    for (tUserInfo& user : users)
        follow(user);
    return !changed || write(encode(active, users));
}

bool write(const QByteArray& fileBytes)
{
    // Only its owner may read the file: it holds the saved passwords.
    if (!ConfigFolder::writeWhole(path(), fileBytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // Sent only after the file has been replaced, so a listener that reloads finds the new
    // content.
    emit Watch::instance()->written();
    return true;
}

Watch* Watch::instance()
{
    // Lives as long as the program; it holds nothing of any account.
    static Watch watch;
    return &watch;
}
}
