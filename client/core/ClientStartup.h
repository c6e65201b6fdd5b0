#pragma once

#include <functional>

class QApplication;

// The client program's start-up and event loop. `main` calls it with the
// process arguments; tests pass a hook that runs right after the application
// object exists (to answer boxes or close windows) and drive it in-process.
int runClient(int argc, char** argv, const std::function<void(QApplication&)>& afterAppCreated = {});
