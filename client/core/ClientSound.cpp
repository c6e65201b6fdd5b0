/*
 * Reports each play request to the observer, if one is set, then plays the file when it exists and
 * an audio output is present.
 */
#include "ClientSound.h"

#include <QAudioDeviceInfo>
#include <QFileInfo>
#include <QSound>

namespace ClientSound {
namespace {
std::function<void(const QString&)>& observer()
{
    // Built on first use, so static initialization order doesn't matter.
    static std::function<void(const QString&)> s_observer;
    return s_observer;
}
}

void play(const QString& path)
{
    if (observer())
        observer()(path);
    if (!QFileInfo(path).isFile())
        return;
    if (QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty())
        return;
    QSound::play(path);
}

void setObserver(std::function<void(const QString&)> newObserver)
{
    observer() = std::move(newObserver);
}
}
