// The browser program the client starts to show the centre's pages.
#include "OrvoBrowseWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    OrvoBrowseWindow window(app.arguments().mid(1));
    window.show();
    return app.exec();
}
