#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The configuration folder that the client, the charting library and the
// launcher share: "/TevClient/kelmar" under the generic data location.
// Tests point XDG_DATA_HOME at a temporary folder.
namespace ConfigFolder {
// The customer word that names the folder ("kelmar").
QString customerWord();
// ".../TevClient/kelmar" without a trailing separator.
QString root();
// ".../TevClient/kelmar/Config/" with the trailing separator, as the file
// names "/Config/SvrConfig.xml" and "/Config/User.dat" are appended to root().
QString configDir();
// Creates `path` (and its parents) when it does not exist; true when it exists afterwards.
bool ensureExists(const QString& path);
// Writes a file whole or not at all: its folder is created when missing, the
// bytes go to a temporary file that replaces the old one only when every
// byte was written (a short write, say on a full disk, keeps the old file).
// Non-empty `permissions` are set on the temporary file before it replaces
// the old one, so the file never exists with wider rights.
bool writeWhole(const QString& path, const QByteArray& bytes,
                QFileDevice::Permissions permissions = QFileDevice::Permissions());
}
