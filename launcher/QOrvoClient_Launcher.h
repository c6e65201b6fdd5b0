#pragma once

#include "LauncherSetup.h"
#include "UpdateManifest.h"

#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QFile;
class QNetworkReply;
class QOrvoClient_GetFileCheckThread;
namespace Ui {
class QOrvoClient_Launcher;
}

// The launcher window: a picture, a status line, a progress bar and a cancel
// button, and the update state machine. It downloads the update manifest,
// then either the installer (the client's version differs from the
// manifest's; the installer is started instead of the client) or the server
// list (only its version differs; it replaces the local list when the
// download has the manifest's version), and ends by starting the client.
// Whatever fails on the way, the client is started.
class QOrvoClient_Launcher : public QWidget
{
    Q_OBJECT
public:
    // States of the update machine.
    enum State {
        StateFetchManifest = 0,    // start the manifest download
        StateManifestFetched = 1,  // read the manifest, start the version check
        StateVersionChecked = 2,   // compare the server list or fetch the installer
        StateInstallerFetched = 3,
        StateServerListFetched = 4,
        StateStartClient = 5,
        StateStartInstaller = 6,
        StateEnded = 7             // started something or cancelled: nothing more happens
    };

    explicit QOrvoClient_Launcher(const LauncherSetup& setup, QWidget* parent = nullptr);
    ~QOrvoClient_Launcher() override;

    int state() const { return mFSMState; }
    const UpdateManifest& manifest() const { return m_manifest; }

    // The manifest and server-list readers; their errors show on the status line.
    bool readVersionXml(const QString& path);
    QString readSvrConfigVersion(const QString& path);

public slots:
    void slot_fileCheck(const QString& version);

private slots:
    void slot_httpFinished();
    void slot_httpReadyRead();
    void slot_updateDataReadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void slot_close();
    void slot_UpdateFSM();
    void slot_GardTimeout();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startRequest(const QUrl& u);
    bool downloadFile(const QString& urlText, const QString& fileName);
    void centerOnScreen();
    void writeToFile(const QByteArray& data);
    void dropReply();
    void postStep();
    void finish();
    void startClient();
    void startInstaller();

    LauncherSetup m_setup;
    int mFSMState = StateFetchManifest;
    std::unique_ptr<Ui::QOrvoClient_Launcher> ui;
    QNetworkAccessManager networkManager;
    QNetworkReply* reply = nullptr;
    QFile* file = nullptr;
    bool m_writeFailed = false;
    QUrl url;
    UpdateManifest m_manifest;
    std::unique_ptr<QOrvoClient_GetFileCheckThread> fileCheckThread;
    QTimer guardTimer;
    // The outcome of the last download or version check, read by the next step.
    bool stepSucceeded = false;
};
