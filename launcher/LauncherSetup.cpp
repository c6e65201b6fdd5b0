/*
 * Supplies the launcher's fixed file names and builds its default setup. standard() fills in the
 * manifest address, the folders and the two callbacks; guardMs keeps its default of 10000 ms.
 */
#include "LauncherSetup.h"

#include "CentreHosts.h"
#include "ConfigFolder.h"

#include <QCoreApplication>
#include <QProcess>

QString LauncherSetup::startArgument()
{
    return QStringLiteral("11&11");
}

QString LauncherSetup::clientProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("OrvoClient.exe");
#else
    return QStringLiteral("OrvoClient");
#endif
}

QString LauncherSetup::manifestName()
{
    return QStringLiteral("version.xml");
}

QString LauncherSetup::serverListDownloadName()
{
    // Differs by the underscore from the name of the list in use, "SvrConfig.xml", which is
    // replaced only after the download has been checked.
    return QStringLiteral("SvrConfig_.xml");
}

QString LauncherSetup::installerName()
{
    return QStringLiteral("Setup.exe");
}

LauncherSetup LauncherSetup::standard()
{
    LauncherSetup setup;
    setup.manifestUrl = QUrl(QStringLiteral("http://%1:%2/newkelmar/version.xml")
                                 .arg(QString::fromUtf8(CentreHosts::kUpdateHost))
                                 .arg(kUpdatePort));
    // Needs an existing application object, so standard() must be called after it is created.
    setup.programFolder = QCoreApplication::applicationDirPath();
    setup.downloadFolder = ConfigFolder::root() + QStringLiteral("/Download");
    setup.configFolder = ConfigFolder::configDir();
    setup.startDetached = [](const QString& program, const QStringList& arguments, const QString& workingDirectory) {
        // A detached process lives on after the launcher has quit.
        return QProcess::startDetached(program, arguments, workingDirectory);
    };
    setup.quit = [] { QCoreApplication::quit(); };
    return setup;
}
