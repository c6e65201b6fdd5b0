#pragma once

// What the client's web requests keep from one request to the next: the
// cookies the servers set and the replies cached, in every network manager
// of the GUI thread. A manager made for one request (on a link's thread)
// ends with it and keeps nothing.
namespace NetworkTraces {
// Gives every network manager the application holds, found by walking the
// top-level widgets and the application's own children, an empty cookie
// jar and an empty cache, so nothing of the account that left goes out
// with the next account's requests.
void forgetAll();
}
