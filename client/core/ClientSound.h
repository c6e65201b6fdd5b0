#pragma once

#include <QString>
#include <functional>

// Plays the client's short sound files ("Sounds/disconnect.wav" when a link
// drops, "Sounds/Global.wav" for the price alarm, "Sounds/RirAzoMsg.wav" when
// the automatic orders' commodity moves beyond its range), relative to the
// working directory. A missing file or a machine without an audio output stays silent.
namespace ClientSound {
constexpr const char* kDisconnect = "Sounds/disconnect.wav";
constexpr const char* kGlobal = "Sounds/Global.wav";
constexpr const char* kRangeAlarm = "Sounds/RirAzoMsg.wav";

void play(const QString& path);

// Test seam: when set, every play request is reported to the observer with
// its path (whether or not a sound can be heard). Pass an empty function to remove it.
void setObserver(std::function<void(const QString&)> observer);
}
