/*
 * Routes http and https addresses passed to QDesktopServices into this object's open slot from
 * construction to destruction, by registering and removing a handler for each scheme.
 */
#include "DesktopBrowser.h"

#include <QDesktopServices>

namespace {
const char* const kSchemes[] = {"http", "https"};
}

DesktopBrowser::DesktopBrowser()
{
    setInstalled(true);
}

DesktopBrowser::~DesktopBrowser()
{
    setInstalled(false);
}

void DesktopBrowser::setInstalled(bool installed)
{
    for (const char* scheme : kSchemes) {
        if (installed)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        else
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}
