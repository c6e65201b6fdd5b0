#pragma once

#include <QByteArray>

// How the client's painted pixels reach an X display.
//
// Qt's X backend hands a window's changed pixels to the server through shared
// memory, and before it paints over pixels handed over that way it waits for
// the server's answer: one round trip, with the GUI thread asleep, per painted
// frame. The client repaints a few cells of its tables, its account line and
// its chart many times a second, so it sends the pixels within its requests
// instead; the server copies them either way, and no frame waits on it. The
// switch is read once, when the application object connects to the display:
// it is set just before and taken back just after, so the programs the client
// starts (its browser) connect as they would on their own. A switch the user
// set is left as it is.
class ScreenTransport
{
public:
    static constexpr char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";

    // Sets the switch unless it is set already; before the application
    // object is made.
    ScreenTransport();
    ~ScreenTransport() { release(); }
    ScreenTransport(const ScreenTransport&) = delete;
    ScreenTransport& operator=(const ScreenTransport&) = delete;

    // Takes back the switch this set; once the application object exists.
    void release();
    // Whether this set the switch (and has not taken it back).
    bool holdsSwitch() const { return m_set; }

private:
    bool m_set = false;
};
