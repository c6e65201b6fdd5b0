#include "QOrvoClient_LoginWindow.h"

#include "AccountSession.h"
#include "ClientGlobals.h"
#include "ConfigFolder.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_SimulantApplyWindow.h"
#include "WatchedFile.h"
#include "ui_QOrvoClient_LoginWindow.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {
// This user name belongs to the analysis system and cannot trade.
const QString kReservedUser = QStringLiteral("KRAN");
const QString kNoServerAddress = QStringLiteral("0.0.0.0");
// A server whose name holds this word is a simulated-account server.
const QString kSimulatedMark = QStringLiteral("模拟");
const QString kSimulatedServerMark = QStringLiteral("模拟服务器");

const QString kLoginTitle = QStringLiteral("登录");

const tUserInfo* userNamed(const QList<tUserInfo>& users, const QString& name)
{
    for (const tUserInfo& user : users) {
        if (user.useName == name)
            return &user;
    }
    return nullptr;
}
}

QOrvoClient_LoginWindow::QOrvoClient_LoginWindow(QWidget* parent)
    : QOrvoClient_BaseWidget(parent)
    , m_ui(new Ui::QOrvoClient_LoginWindow)
{
    m_ui->setupUi(this);
    AccountSession::showsNoAccount(this);
    m_ui->m_titleLabel->setPixmap(QPixmap(QStringLiteral(":/images/title.png")));
    m_ui->m_titleLabel->setVisible(true);
    setWindowTitle(QStringLiteral("登陆"));
    setFixedSize(size());
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->m_userNameComboBox->setEditable(true);

    m_currentServerIndex = 0;
    m_currentUserIndex = 0;
    m_activeUser = tUserInfo();
    m_message.clear();

    loadServerConfig();
    fillServerComboBox();
    loadUserFile();
    fillUserComboBox();

    connect(m_ui->m_serverNameComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &QOrvoClient_LoginWindow::slot_setCurrentServerInfo);
    connect(m_ui->m_userNameComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &QOrvoClient_LoginWindow::slot_setCurrentUserInfo);
    connect(m_ui->m_autoLoginCheckBox, &QCheckBox::clicked, this, &QOrvoClient_LoginWindow::slot_setAutoLogin);
    connect(m_ui->m_userNameComboBox, &QComboBox::editTextChanged, this, &QOrvoClient_LoginWindow::slot_changeLoginUser);
    connect(m_ui->m_loginPushButton, &QPushButton::clicked, this, &QOrvoClient_LoginWindow::slot_startLogin);
    connect(m_ui->m_applySimularPushButton, &QPushButton::clicked, this, &QOrvoClient_LoginWindow::slot_applySimular);
    // Another writer of the file is followed, so the window shows what the
    // file holds: one in this program (a password change answered late) at
    // once, one in another program (a second client beside this one) as
    // the file system tells of its write.
    connect(SavedUserFile::Watch::instance(), &SavedUserFile::Watch::written, this,
            &QOrvoClient_LoginWindow::onUserFileWritten);
    connect(new WatchedFile(SavedUserFile::path(), this), &WatchedFile::changed, this,
            &QOrvoClient_LoginWindow::onUserFileWritten);
    // A password the window did not fill itself was entered here.
    connect(m_ui->m_passwordLineEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_fillingFields)
            m_passwordEntered = true;
    });

    m_ui->m_applySimularPushButton->hide();
    // With the second button hidden, the login button sits centred between
    // the two expanding spacers.
    m_ui->horizontalSpacer_8->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_ui->horizontalLayout->invalidate();

    if (g_mainWindow)
        g_mainWindow->installEventFilter(this);
}

QOrvoClient_LoginWindow::~QOrvoClient_LoginWindow()
{
    delete m_ui;
}

bool QOrvoClient_LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == g_mainWindow && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::WindowStateChange))
        centerOverWidget(g_mainWindow, this);
    return QOrvoClient_BaseWidget::eventFilter(watched, event);
}

void QOrvoClient_LoginWindow::showBox(const QString& title, const QString& text)
{
    QMessageBox::about(g_mainWindow, title, text);
}

void QOrvoClient_LoginWindow::showMessage(QString message)
{
    m_message = message;
    showBox(kLoginTitle, message);
}

void QOrvoClient_LoginWindow::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        followUserFile();
    QOrvoClient_BaseWidget::showEvent(event);
}

void QOrvoClient_LoginWindow::onUserFileWritten()
{
    if (!m_writingUserFile)
        followUserFile();
}

void QOrvoClient_LoginWindow::followUserFile()
{
    tUserInfo active;
    QList<tUserInfo> users;
    if (!SavedUserFile::load(active, users)) {
        active = tUserInfo();
        users.clear();
    }
    if (active == m_activeUser && users == m_userList)
        return;
    m_activeUser = active;
    m_userList = users;
    QComboBox* names = m_ui->m_userNameComboBox;
    const QSignalBlocker blocker(names);
    const QString name = names->currentText();
    names->clear();
    // Where nothing was entered yet, the window shows what one opened now
    // would show: the file's active user.
    if (!m_nameEntered && !m_passwordEntered) {
        fillUserComboBox();
        return;
    }
    for (const tUserInfo& user : qAsConst(m_userList))
        names->addItem(user.useName);
    names->setCurrentIndex(names->findText(name));
    names->setEditText(name);
    m_currentUserIndex = qMax(0, names->currentIndex());
    // A password filled from the old copy shows what the file holds now.
    if (!m_passwordEntered) {
        if (const tUserInfo* now = userNamed(m_userList, name.trimmed()))
            showSavedFields(*now);
        else
            showSavedPassword(QString());
    }
    rebuildUserCompleter();
}

void QOrvoClient_LoginWindow::closeEvent(QCloseEvent* event)
{
    QCoreApplication::quit();
    event->accept();
}

bool QOrvoClient_LoginWindow::loadServerConfig()
{
    QFile file(ServerConfigFile::path());
    if (!file.open(QIODevice::ReadOnly)) {
        showBox(kLoginTitle, QStringLiteral("读取服务器配置文件错误."));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (!ServerConfigFile::parse(bytes, m_serverList, m_currentServer)) {
        showBox(kLoginTitle, QStringLiteral("解析服务器配置文件错误."));
        return false;
    }
    return true;
}

void QOrvoClient_LoginWindow::saveCurrentServer()
{
    const QString path = ServerConfigFile::path();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    bool acNameReplaced = false;
    const QByteArray rewritten = ServerConfigFile::rewriteCurrent(bytes, m_currentServer, &acNameReplaced);
    if (rewritten.isEmpty())
        return;
    if (acNameReplaced && g_mainWindow)
        g_mainWindow->m_isSimulate = m_currentServer.AcName.contains(kSimulatedServerMark);
    ConfigFolder::writeWhole(path, rewritten);
}

bool QOrvoClient_LoginWindow::loadUserFile()
{
    return SavedUserFile::load(m_activeUser, m_userList);
}

bool QOrvoClient_LoginWindow::saveUserFile()
{
    const QString name = m_ui->m_userNameComboBox->currentText().trimmed();
    if (name.isEmpty()) {
        showBox(kLoginTitle, QStringLiteral("用户名不能为空."));
        return false;
    }
    const QString typedPassword = m_ui->m_passwordLineEdit->text().trimmed();
    if (typedPassword.isEmpty()) {
        showBox(kLoginTitle, QStringLiteral("密码不能为空."));
        return false;
    }
    const bool remember = m_ui->m_rememberCheckBox->isChecked();
    const bool autoLogin = m_ui->m_autoLoginCheckBox->isChecked();
    const QString storedPassword = remember ? typedPassword : QString();

    // The file as it is now takes this user's entry only: what another
    // writer put there since the window read it stays.
    m_writingUserFile = true;
    const bool written =
        SavedUserFile::saveLogin(tUserInfo{name, storedPassword, autoLogin, remember}, m_activeUser, m_userList);
    m_writingUserFile = false;
    if (m_ui->m_userNameComboBox->findText(name) < 0) {
        m_ui->m_userNameComboBox->addItem(name);
        rebuildUserCompleter();
    }
    return written;
}

void QOrvoClient_LoginWindow::fillServerComboBox()
{
    for (int i = 0; i < m_serverList.size(); ++i) {
        m_ui->m_serverNameComboBox->addItem(m_serverList.at(i).AcName);
        if (m_serverList.at(i).AcName == m_currentServer.AcName)
            m_currentServerIndex = i;
    }
    m_ui->m_serverNameComboBox->setCurrentIndex(m_currentServerIndex);
    // The server a login uses is the one the box shows: the default entry
    // names no price server, so it must not stay current behind the box.
    if (m_currentServerIndex >= 0 && m_currentServerIndex < m_serverList.size())
        m_currentServer = m_serverList.at(m_currentServerIndex);
}

void QOrvoClient_LoginWindow::fillUserComboBox()
{
    m_currentUserIndex = 0;
    for (int i = 0; i < m_userList.size(); ++i) {
        m_ui->m_userNameComboBox->addItem(m_userList.at(i).useName);
        if (m_userList.at(i).useName == m_activeUser.useName)
            m_currentUserIndex = i;
    }
    m_ui->m_userNameComboBox->setCurrentIndex(m_currentUserIndex);
    m_nameEntered = false;
    showSavedFields(m_activeUser);
    rebuildUserCompleter();
}

void QOrvoClient_LoginWindow::showSavedFields(const tUserInfo& user)
{
    showSavedPassword(user.password);
    m_ui->m_rememberCheckBox->setChecked(user.remberpassword);
    m_ui->m_autoLoginCheckBox->setChecked(user.autoLogin);
}

void QOrvoClient_LoginWindow::showSavedPassword(const QString& password)
{
    m_fillingFields = true;
    m_ui->m_passwordLineEdit->setText(password);
    m_fillingFields = false;
    m_passwordEntered = false;
}

void QOrvoClient_LoginWindow::rebuildUserCompleter()
{
    QStringList names;
    for (int i = 0; i < m_ui->m_userNameComboBox->count(); ++i)
        names << m_ui->m_userNameComboBox->itemText(i);
    if (m_completer)
        m_completer->deleteLater();
    m_completer = new QCompleter(names, this);
    m_ui->m_userNameComboBox->setCompleter(m_completer);
}

void QOrvoClient_LoginWindow::slot_setCurrentServerInfo(int index)
{
    if (index < 0 || index >= m_serverList.size())
        return;
    m_currentServerIndex = index;
    m_currentServer = m_serverList.at(index);
}

void QOrvoClient_LoginWindow::slot_setCurrentUserInfo(int index)
{
    if (index < 0 || index >= m_userList.size())
        return;
    m_currentUserIndex = index;
    m_activeUser = m_userList.at(index);
    m_ui->m_userNameComboBox->setCurrentIndex(index);
    showSavedFields(m_activeUser);
}

void QOrvoClient_LoginWindow::slot_setAutoLogin(bool)
{
    if (m_ui->m_autoLoginCheckBox->isChecked())
        m_ui->m_rememberCheckBox->setChecked(true);
}

void QOrvoClient_LoginWindow::slot_changeLoginUser(QString text)
{
    // The window changes the name only with the box's signals blocked.
    m_nameEntered = true;
    for (const tUserInfo& user : qAsConst(m_userList)) {
        if (user.useName == text) {
            showSavedFields(user);
            return;
        }
        showSavedFields(tUserInfo());
    }
}

void QOrvoClient_LoginWindow::slot_startLogin()
{
    // The login goes with what the file holds now, even when the news of
    // another program's write has not come yet: it must not write back a
    // password the file no longer holds that nobody entered here.
    followUserFile();
    if (m_ui->m_userNameComboBox->currentText().trimmed().compare(kReservedUser, Qt::CaseInsensitive) == 0) {
        showBox(QStringLiteral("登录错误"), QStringLiteral("该用户仅限于分析系统"));
        return;
    }
    // An empty address names no server either, and an entry without a price
    // server (the default entry, when the list names no servers) would start
    // the price link on nothing and end the login a minute later.
    const QString address = m_currentServer.Ip.trimmed();
    if (address.isEmpty() || address == kNoServerAddress || m_currentServer.PriceServer.trimmed().isEmpty()) {
        showBox(kLoginTitle, QStringLiteral("请选择正确的服务器"));
        return;
    }
    const QString user = m_ui->m_userNameComboBox->currentText().trimmed();
    const QString password = m_ui->m_passwordLineEdit->text().trimmed();
    m_activeUser.password = password;

    if (!saveUserFile())
        return;

    deleteLater();
    if (!g_mainWindow)
        return;
    g_mainWindow->m_isSimulate = m_currentServer.AcName.contains(kSimulatedMark);
    g_mainWindow->StartLogin(user, password, m_currentServer.Ip, m_currentServer.Port,
                             m_currentServer.GraphServer, m_currentServer.GraphPort,
                             m_currentServer.PriceServer, m_currentServer.PricePort);
}

void QOrvoClient_LoginWindow::slot_applySimular()
{
    auto* window = new QOrvoClient_SimulantApplyWindow(g_mainWindow);
    connect(window, &QOrvoClient_SimulantApplyWindow::signal_simulate, this, &QOrvoClient_LoginWindow::slot_simulate);
    window->raise();
    window->showCentered();
}

void QOrvoClient_LoginWindow::slot_simulate(QString userName, QString password)
{
    m_ui->m_userNameComboBox->setEditText(userName);
    m_ui->m_passwordLineEdit->setText(password);
    m_passwordEntered = true;
    m_ui->m_rememberCheckBox->setChecked(true);
}
