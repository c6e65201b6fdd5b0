#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Where the launcher finds its update server and programs, and how it starts
// them and ends. The program uses standard(); tests point the addresses and
// folders elsewhere and record the starts.
struct LauncherSetup
{
    // Starts a program detached; false when it could not be started.
    using Starter = std::function<bool(const QString& program, const QStringList& arguments,
                                       const QString& workingDirectory)>;

    static constexpr int kUpdatePort = 8094;
    static constexpr int kGuardMs = 10000;
    // The one argument the client expects from the launcher.
    static QString startArgument();
    // File names of the client program and of the downloads.
    static QString clientProgramName();
    static QString manifestName();
    static QString serverListDownloadName();
    static QString installerName();

    QUrl manifestUrl;        // the update manifest
    QString programFolder;   // where the client program lives; its working directory
    QString downloadFolder;  // private per-user folder for the downloads
    QString configFolder;    // the configuration folder, with a trailing "/"
    int guardMs = kGuardMs;  // a download without data for this long is dropped
    Starter startDetached;
    std::function<void()> quit;

    // The update server of the build settings, the launcher's own folder,
    // "Download" under the configuration root, QProcess and QCoreApplication.
    static LauncherSetup standard();

    QString clientProgram() const { return programFolder + QLatin1Char('/') + clientProgramName(); }
    QString downloadPath(const QString& fileName) const { return downloadFolder + QLatin1Char('/') + fileName; }
};
