// The browser program the client starts to show the centre's pages: one
// window with a web view, titled with the page's title. It takes its two
// arguments in either order (see OrvoBrowse::pageFromArguments).
#include "OrvoBrowse.h"

#include <QApplication>
#include <QUrl>
#include <QWebView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const OrvoBrowse::Page page = OrvoBrowse::pageFromArguments(app.arguments().mid(1));
    QWebView view;
    view.setWindowTitle(page.title);
    view.resize(1024, 700);
    view.load(QUrl::fromUserInput(page.address));
    view.show();
    return app.exec();
}
