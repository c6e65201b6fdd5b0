// What stays from one account to the next, against the simulated centre,
// in-process: the saved-user file keeps a password changed late, the login
// window shows what the file holds, a late answer to a window kept across
// accounts changes nothing, and the windows that show no account stay on
// every road with what was typed into them while every other window closes.
#include "LeaveRoads.h"
#include "AccountSession.h"
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LinkTestSupport.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_SysMessage.h"
#include "SavedUserFile.h"
#include "SimulatedCentre.h"
#include "TEVCLIENT_AnalysisAlgorithmsSettingDialog.h"
#include "TEVCLIENT_ColorDialog.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TestHttpServer.h"
#include "TestTradeServer.h"
#include "WindowAccountMark.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {
constexpr int kDemo = 1001;
constexpr int kTrader = 1002;
const QString kSilver = QStringLiteral("kmAg100");
const QString kTyped = QStringLiteral("#123456");
const QList<int> kDemoNotices{41, 42};

QByteArray noticeList(const QList<int>& ids)
{
    QByteArray body = "{\"AfficeList\":[";
    for (int i = 0; i < ids.size(); ++i)
        body += (i ? "," : "") + QByteArray("{\"acid\":") + QByteArray::number(ids.at(i)) + ",\"actitle\":\"t\"}";
    return body + "]}";
}

// The first field the user types into (not a spin box's own), or null.
QLineEdit* firstField(QWidget* window)
{
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
            return field;
    }
    return nullptr;
}

QString describe(const QWidget* window)
{
    return QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->windowTitle();
}
}

class TestLeaveKept : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        qRegisterMetaType<QNetworkReply*>();
        QVERIFY(startRoadCentre(m_centre));
        // The centre's web pages and requests come to a server that logs them.
        QVERIFY(logPagesAt(m_web));
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void cleanupTestCase()
    {
        endRoadClient(m_main, m_home);
    }

    // Each case starts with demo logged in; its password and trader's are
    // remembered in the saved-user file.
    void init()
    {
        m_answerer = std::make_unique<ModalAnswerer>();
        if (m_main->m_online)
            m_main->m_menuBar->loginAction()->trigger();
        const tUserInfo demo{QStringLiteral("demo"), QStringLiteral("123456"), false, true};
        const tUserInfo trader{QStringLiteral("trader"), QStringLiteral("888888"), false, true};
        QVERIFY(SavedUserFile::write(SavedUserFile::encode(demo, {demo, trader})));
        QVERIFY(logIn(QStringLiteral("demo"), QStringLiteral("123456")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kDemo);
        // The announcements of the first login of the run are closed, as the user does.
        for (QOrvoClient_SysMessage* notices : liveWidgets<QOrvoClient_SysMessage>())
            delete notices;
    }

    void cleanup()
    {
        m_web.setHolding(false);
        m_web.answerHeld();
        m_web.setReply("200 OK", "<html><body>page</body></html>");
        restoreRoadPassword(m_centre);
        m_answerer.reset();
    }

    void aLatePasswordAnswerOutlivesTheNextLogins_data() { addRoadRows(); }

    // demo changes its remembered password; the answer lands while the
    // road's login window is up; trader logs in from that window; then demo
    // logs in from the next one with the password it remembers, which the
    // centre takes.
    void aLatePasswordAnswerOutlivesTheNextLogins()
    {
        QFETCH(Road, road);
        const QString changed = roadPlainPassword();
        auto* window = new QOrvoClient_ChangePasswordWindow(m_main);
        window->showCentered();
        window->findChild<QLineEdit*>(QStringLiteral("m_olePasswordLineEdit"))->setText(QStringLiteral("123456"));
        window->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit1"))->setText(changed);
        window->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit"))->setText(changed);
        m_web.setHolding(true);
        m_web.setReply("200 OK", R"({"result":"T"})");
        window->findChild<QPushButton*>(QStringLiteral("m_changePasswordPushButton"))->click();
        QTRY_COMPARE(m_web.heldCount(), 1);
        // The centre made the change; only its answer is late.
        QVERIFY(m_centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")),
                                               md5HexDashed(changed)));

        leaveBy(road, m_centre, m_main, m_answerer);
        QOrvoClient_LoginWindow* login = shownLoginWindow();
        QVERIFY(login);
        QVERIFY(copyEqualsFile(login));
        m_web.setHolding(false);
        m_web.answerHeld();
        QTRY_COMPARE(rememberedPassword(QStringLiteral("demo")), changed);
        QVERIFY(copyEqualsFile(login));

        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kTrader);
        QCOMPARE(rememberedPassword(QStringLiteral("demo")), changed);

        m_main->m_menuBar->loginAction()->trigger();
        login = shownLoginWindow();
        QVERIFY(login);
        QVERIFY(copyEqualsFile(login));
        auto* names = login->findChild<QComboBox*>(QStringLiteral("m_userNameComboBox"));
        names->setCurrentIndex(names->findText(QStringLiteral("demo")));
        QCOMPARE(login->findChild<QLineEdit*>(QStringLiteral("m_passwordLineEdit"))->text(), changed);
        QVERIFY(login->findChild<QCheckBox*>(QStringLiteral("m_rememberCheckBox"))->isChecked());
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("m_loginPushButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kDemo);
        QCOMPARE(rememberedPassword(QStringLiteral("demo")), changed);
    }

    // The announcements asked for demo, answered once trader logged in: no
    // list shows, no id is marked read, and the list is asked for trader.
    void aLateNoticeListOfALeftLoginChangesNothing()
    {
        QSettings(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat).clear();
        m_web.setReply("200 OK", noticeList(kDemoNotices));
        m_web.setHolding(true);
        QPointer<QOrvoClient_SysMessage> notices;
        const QList<QOrvoClient_SysMessage*> before = liveWidgets<QOrvoClient_SysMessage>();
        for (QToolBar* bar : m_main->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->text() == QStringLiteral("系统公告"))
                    action->trigger();
            }
        }
        for (QOrvoClient_SysMessage* window : liveWidgets<QOrvoClient_SysMessage>()) {
            if (!before.contains(window))
                notices = window;
        }
        QVERIFY(notices);
        QTRY_VERIFY(listAskedFor(QStringLiteral("demo")));
        QSignalSpy answered(notices->findChildren<QNetworkAccessManager*>().first(), &QNetworkAccessManager::finished);

        m_main->m_menuBar->loginAction()->trigger();
        QVERIFY(shownLoginWindow());
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        // The list asked again for trader is left unanswered.
        m_web.answerHeld();
        QTRY_COMPARE(answered.count(), 1);
        QTRY_VERIFY(listAskedFor(QStringLiteral("trader")));

        QVERIFY(notices);
        QCOMPARE(notices->findChild<QListWidget*>(QStringLiteral("m_messageListWidget"))->count(), 0);
        QCOMPARE(notices->listedIds(), QList<int>());
        delete notices.data();
        const QSettings read(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat);
        for (const QString& key : read.allKeys())
            QVERIFY2(!kDemoNotices.contains(read.value(key).toInt()) || key == QLatin1String("sum"), qPrintable(key));
    }

    void windowsShowingNoAccountStay_data() { addRoadRows(); }

    // With the chart's colour dialog open from its menu, an indicator's
    // settings open over it, a drawing's settings and a window of the
    // account, something typed into each: on every road every window of the
    // chart library and every other window marked as showing no account
    // stays with its edit, and every other window closes.
    void windowsShowingNoAccountStay()
    {
        QFETCH(Road, road);
        m_answerer->setDialogHandler([](QDialog*) {});
        g_graphMdiArea->slot_newGraphWindow(kSilver);
        QTRY_VERIFY(g_graphMdiArea->currentGraphWidget()
                    && g_graphMdiArea->currentGraphWidget()->productCode() == kSilver);
        TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
        for (QToolBar* bar : m_main->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->text() == QStringLiteral("修改密码"))
                    action->trigger();
            }
        }
        QTRY_VERIFY(!liveWidgets<QOrvoClient_ChangePasswordWindow>().isEmpty());

        QStringList problems;
        bool checked = false;
        // Runs inside the indicator dialog, inside the colour dialog.
        const auto check = [&] {
            checked = true;
            auto* drawing = new TEVCLIENT_AnalysisAlgorithmsSettingDialog(nullptr);
            drawing->setChart(chart);
            drawing->show();
            QList<QPair<QPointer<QWidget>, QString>> kept;
            QList<QPointer<QWidget>> closing;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || partOfMainWindow(window))
                    continue;
                const bool chartLibrary = QByteArray(window->metaObject()->className()).startsWith("TEVCLIENT_");
                if (!WindowAccountMark::marksShowsNoAccount(window)) {
                    if (chartLibrary)
                        problems << QStringLiteral("not marked: ") + describe(window);
                    closing << window;
                    continue;
                }
                QLineEdit* field = firstField(window);
                if (field)
                    field->setText(kTyped);
                kept.append({window, field ? kTyped : QString()});
            }
            if (kept.size() < 3 || closing.isEmpty())
                problems << QStringLiteral("opened: %1 kept, %2 closing").arg(kept.size()).arg(closing.size());

            leaveBy(road, m_centre, m_main, m_answerer);
            for (const auto& window : qAsConst(kept)) {
                if (!window.first || !window.first->isVisible())
                    problems << QStringLiteral("closed: ") + window.second;
                else if (!window.second.isEmpty() && firstField(window.first)->text() != window.second)
                    problems << QStringLiteral("edit lost: ") + describe(window.first);
            }
            for (const QPointer<QWidget>& window : qAsConst(closing)) {
                if (window && window->isVisible())
                    problems << QStringLiteral("still open: ") + describe(window);
            }
            delete drawing;
            // The indicator's dialog ends; the colour dialog under it goes on.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(window);
                if (dialog && dialog->isVisible() && !qobject_cast<TEVCLIENT_ColorDialog*>(dialog)
                    && QByteArray(dialog->metaObject()->className()).startsWith("TEVCLIENT_"))
                    dialog->reject();
            }
        };
        // The indicator dialog over the colour dialog, from inside its loop.
        const auto overColours = [&] {
            QStringList names;
            chart->getIndicantNames(names);
            // Runs in the first indicator's dialog loop that starts.
            QTimer::singleShot(0, this, check);
            for (const QString& name : qAsConst(names)) {
                if (checked)
                    break;
                chart->startIndicantSetting(name);
            }
            if (!checked)
                problems << QStringLiteral("no indicator dialog");
            for (TEVCLIENT_ColorDialog* dialog : liveWidgets<TEVCLIENT_ColorDialog>())
                dialog->reject();
        };
        chart->setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
            for (QAction* action : menu.actions()) {
                if (action->text() == QStringLiteral("颜色设置")) {
                    QTimer::singleShot(0, this, overColours);
                    return action;
                }
            }
            return nullptr;
        });
        const QPoint at = chart->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, chart->mapToGlobal(at));
        QApplication::sendEvent(chart, &event);
        chart->setMenuRunner(nullptr);
        QVERIFY(checked);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private:
    bool partOfMainWindow(const QWidget* window) const
    {
        return window == m_main
            || ((qobject_cast<const QDockWidget*>(window) || qobject_cast<const QToolBar*>(window))
                && window->parentWidget() == m_main);
    }

    bool listAskedFor(const QString& loginName) const
    {
        const QByteArray wanted = "flag=21&logname=" + loginName.toUtf8();
        for (const QByteArray& path : m_web.requestedPaths()) {
            if (path.contains(wanted))
                return true;
        }
        return false;
    }

    // The login window's saved users are those of the file.
    static bool copyEqualsFile(const QOrvoClient_LoginWindow* login)
    {
        tUserInfo active;
        QList<tUserInfo> users;
        if (!SavedUserFile::load(active, users))
            return false;
        return login->activeUser() == active && login->userList() == users;
    }

    static QString rememberedPassword(const QString& userName)
    {
        tUserInfo active;
        QList<tUserInfo> users;
        if (!SavedUserFile::load(active, users))
            return QString();
        for (const tUserInfo& user : qAsConst(users)) {
            if (user.useName == userName)
                return user.password;
        }
        return QString();
    }

    ClientTestHome m_home;
    SimulatedCentre m_centre;
    TestHttpServer m_web;
    std::unique_ptr<ModalAnswerer> m_answerer;
    QOrvoClient_MainWindow* m_main = nullptr;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestLeaveKept test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leavekept.moc"
