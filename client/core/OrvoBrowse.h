#pragma once

#include "AccountSession.h"

#include <QString>
#include <QStringList>

#include <functional>

// The outside browser program that shows the centre's pages to the user.
// Every window that opens a page in it goes through here.
namespace OrvoBrowse {
// What the program shows: the page's address and its window title.
struct Page
{
    QString address;
    QString title;
};

// The page named by the program's two arguments, each beginning with "/":
// whichever is an http or https address is the address, the other the
// title, so both orders of the arguments work. Leading slashes are dropped.
Page pageFromArguments(const QStringList& arguments);

// Starts "OrvoBrowse" from the client program's folder with the two
// arguments in the order given, as a program of the account's session, for
// the login the ticket was taken in: nothing starts unless that login is
// the one logged in now. The program ends when the account is left.
// Without a main window it starts on its own, detached. Whether it started
// is not examined.
void start(const AccountSession::Ticket& ticket, const QString& firstArgument, const QString& secondArgument);

// For tests: while set, start() hands the program's arguments, as they would
// be passed, to the observer instead of starting the program (after the
// ticket was checked).
using Observer = std::function<void(const QStringList& arguments)>;
void setObserverForTests(Observer observer);
// For tests: while not empty, start() starts this program instead.
void setProgramForTests(const QString& program);
}
