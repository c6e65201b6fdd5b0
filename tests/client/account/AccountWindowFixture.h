#pragma once

// What the account window tests share: the client's data folder, the main
// window with the fields of a logged-in user, and a web server stand-in to
// which the centre's addresses on one port are sent.
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"

#include <QCryptographicHash>
#include <QTextCodec>
#include <QtTest>

class AccountWindowFixture
{
public:
    bool setUp()
    {
        if (!m_home.setUp())
            return false;
        main = new QOrvoClient_MainWindow(nullptr);
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        // The main window opens its login window once the loop runs (which
        // tells that there is no server list); these tests need none.
        ModalAnswerer answerer;
        if (!QTest::qWaitFor([] { return !liveWidgets<QOrvoClient_LoginWindow>().isEmpty(); }))
            return false;
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        resetUser();
        return true;
    }

    void tearDown()
    {
        CentrePages::overrideServer(QString(), 0);
        delete main;
        m_home.tearDown();
    }

    void resetUser()
    {
        main->m_userId = 1001;
        main->m_loginName = QStringLiteral("demo");
        main->m_password = QStringLiteral("123456");
        main->m_isSimulate = false;
        main->m_userInfo.state = 0;
    }

    // The web credential digest, computed here apart from the client's code:
    // MD5 of the UTF-16LE bytes, upper-case hex pairs joined by "-".
    static QString dashedDigest(const QString& text)
    {
        QByteArray bytes;
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
        QStringList pairs;
        for (int i = 0; i < hex.size(); i += 2)
            pairs << QString::fromLatin1(hex.mid(i, 2));
        return pairs.join(QLatin1Char('-'));
    }

    // MD5 of the GBK bytes as 32 lower-case hex digits, apart from the client's code.
    static QString gbkDigest(const QString& text)
    {
        const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(text);
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }

    QOrvoClient_MainWindow* main = nullptr;

private:
    ClientTestHome m_home;
};
