#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts the outside browser program OrvoBrowse, from the client program's
// own folder, detached, with the arguments in the order the caller gives
// them. Nothing reports whether it started.
namespace BrowserProgram {

void start(const QStringList& arguments);

// Test seam: when set, every start is reported with the page address (the
// argument that holds an http or https address, its leading "/" removed)
// and the title (the other argument, its leading "/" removed). Pass an empty
// function to remove it.
void setObserver(std::function<void(const QString& address, const QString& title)> observer);

}
