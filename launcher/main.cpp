#include "QOrvoClient_Launcher.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The run ends when the update machine has started a program, or on cancel;
    // a window hidden after a failure does not end it.
    app.setQuitOnLastWindowClosed(false);
    QOrvoClient_Launcher launcher(LauncherSetup::standard());
    launcher.show();
    return app.exec();
}
