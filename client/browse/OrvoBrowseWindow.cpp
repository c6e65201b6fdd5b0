#include "OrvoBrowseWindow.h"

#include "OrvoBrowse.h"

#include <QUrl>

OrvoBrowseWindow::OrvoBrowseWindow(const QStringList& arguments, QWidget* parent)
    : QWebView(parent)
{
    const OrvoBrowse::Page page = OrvoBrowse::pageFromArguments(arguments);
    setWindowTitle(page.title);
    resize(1024, 700);
    // Only a web address is loaded; without one the window stays empty.
    if (!page.address.isEmpty())
        load(QUrl(page.address));
}
