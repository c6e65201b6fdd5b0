#include "ClientStartup.h"

#include "ClientGlobals.h"
#include "ClientLook.h"
#include "ClientResources.h"
#include "CommandLine.h"
#include "QOrvoClient_MainWindow.h"
#include "QSpyWindow.h"
#include "TEVCLIENT_DataManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QTranslator>
#include <memory>

int runClient(int argc, char** argv, const std::function<void(QApplication&)>& afterAppCreated)
{
    // The translator is loaded before the application object exists; a failed
    // load leaves an empty translator that is installed all the same.
    initClientResources();
    auto translator = std::make_unique<QTranslator>();
    (void)translator->load(QStringLiteral(":/new/prefix1/qt_zh_CN"));

    auto app = std::make_unique<QApplication>(argc, argv);
    app->setProperty("CONF_STR", QStringLiteral("kelmar"));
    QCoreApplication::installTranslator(translator.get());
    ClientLook::apply(*app);
    // Sources are UTF-8 and the locale codec stays the system's; the 8-bit
    // (GBK) form of a text goes through the Gbk helper where it is needed.
    if (afterAppCreated)
        afterAppCreated(*app);

    auto inspector = std::make_unique<QSpyWindow>(nullptr);

    if (CommandLine::hasSwitch(CommandLine::kDebug)) {
        inspector->show();
    } else if (!CommandLine::isLauncherStart(argc, argv)) {
        QMessageBox::information(nullptr, QStringLiteral("OrvoClient"),
                                 QStringLiteral("参数错误，请用Launcher启动系统"),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        inspector.reset();
        app.reset();
        translator.reset();
        return 0;
    }

    g_dataManager = TEVCLIENT_DataManager::initGlobalDM(7);

    auto* window = new QOrvoClient_MainWindow(nullptr);  // deletes itself on close
    window->show();

    const int result = QApplication::exec();

    // A window still open when the loop was ended by quit() is deleted first,
    // which joins the link threads before the data manager goes away.
    if (g_mainWindow)
        delete g_mainWindow;
    TEVCLIENT_DataManager::deleteGlobalDM();
    g_dataManager = nullptr;

    inspector.reset();
    app.reset();
    translator.reset();
    return result;
}
