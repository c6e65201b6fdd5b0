#pragma once

#include <QByteArray>
#include <QString>

// Writes the client's configuration files into the configuration folder
// under XDG_DATA_HOME (which each test points at its own temporary folder).
namespace TestConfigFiles {
// The folder ".../TevClient/kelmar/Config", created when missing.
QString configDir();
// Writes "SvrConfig.xml"; a null array removes the file.
void writeServerConfig(const QByteArray& bytes);
// Writes "User.dat" as raw bytes; a null array removes the file.
void writeUserFile(const QByteArray& bytes);
QByteArray readUserFile();
// A server list with the given entries (AcName, Ip, Port, PriceServer, PricePort).
struct Entry
{
    QString name;
    QString ip;
    int port = 0;
    QString priceServer;
    int pricePort = 0;
};
QByteArray serverList(const QList<Entry>& entries, const Entry& defaultEntry);
// Writes a list of one real server on 127.0.0.1 (trade port 9, price port 19,
// where nothing answers), so a main window built in a test finds a server and
// its login window asks nothing.
void writeLocalServerList();
}
