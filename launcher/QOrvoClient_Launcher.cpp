/*
 * Runs the update as a chain of steps on the event loop and ends by starting the client or the
 * installer. slot_UpdateFSM() does one step per call; a download or version check then reports
 * back through its slot, which stores the outcome in stepSucceeded and calls slot_UpdateFSM()
 * again. One download runs at a time, held in reply and file, and the guard timer ends it when
 * data stops coming. Cancelling sets StateEnded, which turns later steps into no-ops.
 */
#include "QOrvoClient_Launcher.h"

#include "QOrvoClient_GetFileCheckThread.h"
#include "ServerListFile.h"
#include "ui_QOrvoClient_Launcher.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>

#include <limits>

// Stands outside any namespace because Q_INIT_RESOURCE cannot be used inside one.
static void registerLauncherResources()
{
    Q_INIT_RESOURCE(launcher);
}

namespace {
void initLauncherResources()
{
    // A static local is initialised once, so further windows do not register the resources again.
    static const bool registered = (registerLauncherResources(), true);
    (void)registered;
}

const char kPicture[] = ":/new/prefix1/img/launcher.png";
}

QOrvoClient_Launcher::QOrvoClient_Launcher(const LauncherSetup& setup, QWidget* parent)
    : QWidget(parent), m_setup(setup), ui(std::make_unique<Ui::QOrvoClient_Launcher>())
{
    initLauncherResources();
    ui->setupUi(this);
    setAutoFillBackground(true);
    ui->m_imgLabel->setPixmap(QPixmap(QString::fromLatin1(kPicture)));
    ui->m_imgLabel->show();
    ui->m_informationLabel->setText(QString());
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    centerOnScreen();
    connect(ui->m_closePushButton, &QPushButton::clicked, this, &QOrvoClient_Launcher::slot_close);
    QDir().mkpath(m_setup.configFolder);
    guardTimer.setSingleShot(true);
    connect(&guardTimer, &QTimer::timeout, this, &QOrvoClient_Launcher::slot_GardTimeout);
    // Starts the manifest download straight from the constructor. It comes last because the step
    // uses the status label and the guard timer set up above.
    slot_UpdateFSM();
}

QOrvoClient_Launcher::~QOrvoClient_Launcher()
{
    // The reply is dropped before the file is deleted, so no late data is written to a dead file.
    // The thread must be waited for, since destroying a running QThread aborts the program.
    guardTimer.stop();
    if (reply)
        dropReply();
    delete file;
    if (fileCheckThread)
        fileCheckThread->wait();
}

void QOrvoClient_Launcher::centerOnScreen()
{
    const QRect screen = this->screen()->geometry();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void QOrvoClient_Launcher::closeEvent(QCloseEvent* event)
{
    // The user closed the window: the same as the cancel button.
    event->accept();
    slot_close();
}

void QOrvoClient_Launcher::slot_close()
{
    // Set before anything else, so a step already posted or a version result still on its way ends
    // in the default branch.
    mFSMState = StateEnded;
    guardTimer.stop();
    if (reply)
        dropReply();
    m_setup.quit();
}

void QOrvoClient_Launcher::startRequest(const QUrl& u)
{
    reply = networkManager.get(QNetworkRequest(u));
    connect(reply, &QNetworkReply::finished, this, &QOrvoClient_Launcher::slot_httpFinished);
    connect(reply, &QNetworkReply::readyRead, this, &QOrvoClient_Launcher::slot_httpReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &QOrvoClient_Launcher::slot_updateDataReadProgress);
    // Runs from the request on, so a server that never answers is given up as well.
    guardTimer.start(m_setup.guardMs);
}

bool QOrvoClient_Launcher::downloadFile(const QString& urlText, const QString& fileName)
{
    url = QUrl(urlText);
    const QString path = m_setup.downloadPath(fileName);
    qDebug() << "QOrvoClient_Launcher::downloadFile" << urlText << path;
    // Downloads go to a folder only this user can read or write.
    if (QDir().mkpath(m_setup.downloadFolder))
        QFile::setPermissions(m_setup.downloadFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFile::exists(path))
        QFile::remove(path);
    file = new QFile(path);
    m_writeFailed = false;
    // The file is opened before the request starts, because the incoming data goes straight into
    // it.
    if (file->open(QIODevice::WriteOnly)) {
        startRequest(url);
        ui->m_informationLabel->setText(tr("正在下载文件 %1").arg(fileName));
        return true;
    }
    QMessageBox::information(this, tr("错误"), tr("文件操作错误 %1: %2.").arg(path, file->errorString()),
                             QMessageBox::Ok);
    delete file;
    file = nullptr;
    hide();
    // Counts as a failed download, so the run goes on and the client starts.
    QTimer::singleShot(0, this, [this] {
        // Posted rather than called directly: StateFetchManifest is left only after downloadFile()
        // returns, so a direct call would start the same download again.
        stepSucceeded = false;
        slot_UpdateFSM();
    });
    return false;
}

void QOrvoClient_Launcher::writeToFile(const QByteArray& data)
{
    // One short or failed write marks the whole download as bad, and later good writes do not
    // clear the mark. The file must be open.
    if (!data.isEmpty() && file->write(data) != data.size())
        m_writeFailed = true;
}

void QOrvoClient_Launcher::dropReply()
{
    // Disconnected first: aborting a running reply emits finished at once.
    reply->disconnect(this);
    reply->abort();
    // Deleted later, not at once, because slot_httpFinished() calls this while the reply is still
    // emitting its signal. Callers check that there is a reply.
    reply->deleteLater();
    reply = nullptr;
}

void QOrvoClient_Launcher::slot_httpReadyRead()
{
    // Each piece of data starts the wait anew, so the limit is on silence, not on total time: with
    // 10000 ms, a minute-long download passes if something arrives every 5 seconds.
    guardTimer.start(m_setup.guardMs);
    if (file && reply)
        writeToFile(reply->readAll());
}

void QOrvoClient_Launcher::slot_updateDataReadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    guardTimer.start(m_setup.guardMs);
    if (bytesTotal <= 0) {
        ui->m_progressBar->setRange(0, 0);  // size unknown: busy
        return;
    }
    // The bar takes int values, so both numbers are capped: a total of 3000000000 becomes
    // 2147483647, and the bar is full once that many bytes have arrived.
    const qint64 top = std::numeric_limits<int>::max();
    ui->m_progressBar->setRange(0, int(qMin(bytesTotal, top)));
    ui->m_progressBar->setValue(int(qMin(bytesReceived, top)));
}

void QOrvoClient_Launcher::slot_httpFinished()
{
    // Ignores a finished signal from any reply but the current one.
    if (!reply || !file || sender() != reply)
        return;
    // No guard while a box is open or the step runs: the download has ended.
    guardTimer.stop();
    // Takes the bytes that no readyRead has delivered yet.
    writeToFile(reply->readAll());
    // Buffered bytes may fail only when they reach the disk, so the flush counts too, and the
    // error is checked once more after closing.
    bool written = !m_writeFailed && file->flush();
    file->close();
    written = written && file->error() == QFileDevice::NoError;
    bool ok = reply->error() == QNetworkReply::NoError;

    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (ok && !target.isNull()) {
        // The target may be relative, so it is resolved against the current address: "b.xml" seen
        // from "/x/a.xml" becomes "/x/b.xml".
        const QUrl newUrl = url.resolved(target.toUrl());
        const auto answer = QMessageBox::question(this, tr("HTTP"), tr("下载错误，是否重新下载 %1 ?").arg(newUrl.toString()),
                                                  QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            url = newUrl;
            dropReply();
            m_writeFailed = false;
            // Truncating throws away the body of the redirect answer. On success the method
            // returns without a step, so the machine waits in the same state for the second
            // download.
            if (file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                startRequest(url);
                return;
            }
            written = false;  // the file cannot be written again: a failed download
        }
        // A redirect that is declined, or whose file cannot be reopened, counts as a failed
        // download.
        ok = false;
    }

    const QString fileName = QFileInfo(file->fileName()).fileName();
    // Already null when the redirect was accepted but the file could not be reopened.
    if (reply)
        dropReply();
    delete file;
    // Cleared before slot_UpdateFSM(), because that step may begin the next download and set file
    // again.
    file = nullptr;
    ok = ok && written;
    if (ok)
        ui->m_informationLabel->setText(tr("文件%1下载完成.").arg(fileName));
    stepSucceeded = ok;
    slot_UpdateFSM();
}

void QOrvoClient_Launcher::slot_GardTimeout()
{
    if (!reply)
        return;
    qDebug() << "QOrvoClient_Launcher::slot_GardTimeout()";
    // Dropped before the file goes, so no further data or finished signal can arrive for it.
    dropReply();
    if (file) {
        file->flush();
        file->close();  // the partial file stays
        delete file;
        file = nullptr;
    }
    stepSucceeded = false;
    slot_UpdateFSM();
}

void QOrvoClient_Launcher::slot_fileCheck(const QString& version)
{
    qDebug() << "slot_fileCheck" << version;
    // An exact text comparison. An unreadable client program gives an empty version, which leads
    // to the installer unless the manifest's value is empty too.
    stepSucceeded = version == m_manifest.check;
    slot_UpdateFSM();
}

bool QOrvoClient_Launcher::readVersionXml(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        ui->m_informationLabel->setText(tr("读取服务器配置文件错误。"));
        return false;
    }
    if (!m_manifest.read(in.readAll())) {
        ui->m_informationLabel->setText(tr("解析服务器配置文件错误。"));
        return false;
    }
    // A manifest that parses but is not usable also returns false, here without a status text; the
    // calling step shows a box.
    return m_manifest.usable();
}

QString QOrvoClient_Launcher::readSvrConfigVersion(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        ui->m_informationLabel->setText(tr("读取服务器配置文件错误。"));
        // A missing list gives an empty version, so it differs from any non-empty version in the
        // manifest and a new list is fetched.
        return QString();
    }
    bool wellFormed = false;
    const QString version = ServerListFile::version(in.readAll(), &wellFormed);
    if (!wellFormed)
        ui->m_informationLabel->setText(tr("解析服务器配置文件错误。"));
    return version;
}

void QOrvoClient_Launcher::postStep()
{
    // A zero timer runs the step after the current slot has returned, so steps do not nest and a
    // cancel can come in between.
    QTimer::singleShot(0, this, &QOrvoClient_Launcher::slot_UpdateFSM);
}

void QOrvoClient_Launcher::finish()
{
    mFSMState = StateStartClient;
    postStep();
}

void QOrvoClient_Launcher::slot_UpdateFSM()
{
    // The state names the step to run now. With a current client and an old server list the path
    // is 0, 1, 2, 4, 5, 7; with an old client and a good installer it is 0, 1, 2, 3, 6, 7.
    qDebug() << "mFSMState" << mFSMState;
    switch (mFSMState) {
    case StateFetchManifest:
        downloadFile(m_setup.manifestUrl.toString(), LauncherSetup::manifestName());
        mFSMState = StateManifestFetched;
        break;
    case StateManifestFetched:
        if (!stepSucceeded) {
            finish();
        } else if (readVersionXml(m_setup.downloadPath(LauncherSetup::manifestName()))) {
            fileCheckThread = std::make_unique<QOrvoClient_GetFileCheckThread>(nullptr);
            connect(fileCheckThread.get(), &QOrvoClient_GetFileCheckThread::signal_fileCheck, this,
                    &QOrvoClient_Launcher::slot_fileCheck);
            fileCheckThread->setPath(m_setup.clientProgram());
            fileCheckThread->start();
            // Still in time after start(): the signal comes from the worker thread and is queued
            // until this slot has returned.
            mFSMState = StateVersionChecked;
        } else {
            QMessageBox::information(this, tr("HTTP"), tr("配置文件解析错误."), QMessageBox::Ok);
            hide();
            finish();
        }
        break;
    case StateVersionChecked:
        // The client program goes first: the server list is compared only when the program's
        // version matches.
        if (stepSucceeded) {
            const QString local = readSvrConfigVersion(m_setup.configFolder + ServerListFile::fileName());
            qDebug() << "QOrvoClient_Launcher config folder" << m_setup.configFolder;
            qDebug() << "QOrvoClient_Launcher server list" << local << m_manifest.serverVersion;
            if (local == m_manifest.serverVersion) {
                mFSMState = StateStartClient;
                postStep();
            } else {
                mFSMState = StateServerListFetched;
                downloadFile(m_manifest.serverPath, LauncherSetup::serverListDownloadName());
            }
        } else {
            mFSMState = StateInstallerFetched;
            downloadFile(m_manifest.setupUrl, LauncherSetup::installerName());
        }
        break;
    case StateInstallerFetched:
        if (stepSucceeded) {
            mFSMState = StateStartInstaller;
        } else {
            ui->m_informationLabel->setText(tr("下载更新程序失败。"));
            // Without the installer the client already in place is started.
            mFSMState = StateStartClient;
        }
        postStep();
        break;
    case StateServerListFetched:
        if (stepSucceeded) {
            const QString downloaded = m_setup.downloadPath(LauncherSetup::serverListDownloadName());
            const QString version = readSvrConfigVersion(downloaded);
            qDebug() << "localSvrVersion" << version << m_manifest.serverVersion;
            // The version is read from the downloaded file itself, so a truncated or different
            // list does not replace the local one. The client starts in either case.
            if (version == m_manifest.serverVersion)
                ServerListFile::replace(downloaded, m_setup.configFolder + ServerListFile::fileName());
        }
        finish();
        break;
    case StateStartClient:
        startClient();
        break;
    case StateStartInstaller:
        startInstaller();
        break;
    default:
        break;
    }
}

void QOrvoClient_Launcher::startClient()
{
    // Set before the message box, whose event loop could otherwise run a pending step and start
    // the client a second time.
    mFSMState = StateEnded;
    const QString program = m_setup.clientProgram();
    if (!m_setup.startDetached(program, {LauncherSetup::startArgument()}, m_setup.programFolder))
        QMessageBox::information(this, tr("错误"), tr("无法启动客户端程序 %1。").arg(QDir::toNativeSeparators(program)),
                                 QMessageBox::Ok);
    m_setup.quit();
}

void QOrvoClient_Launcher::startInstaller()
{
    const QString installer = m_setup.downloadPath(LauncherSetup::installerName());
    // On Unix a file written by QFile has no execute permission, so it is added to the permissions
    // already there.
    QFile::setPermissions(installer, QFile::permissions(installer) | QFile::ExeOwner | QFile::ExeUser);
    if (m_setup.startDetached(installer, {}, m_setup.programFolder)) {
        mFSMState = StateEnded;
        m_setup.quit();
        return;
    }
    // No installer running: the client starts as it is.
    mFSMState = StateStartClient;
    startClient();
}
