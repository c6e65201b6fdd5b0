// The screen watcher of the quote-to-screen latency benchmark
// (bench/quote_latency.sh): polls a few screen rectangles of an X display
// about 1 000 times a second, notes when each one's pixels change, and
// matches the changes against the simulated centre's send-time log
// (QuoteSendLog, the same CLOCK_MONOTONIC clock): for each stamp of the
// watched commodity (a quote whose price differs from its last one), the
// first change of a rectangle after it and before the next stamp is the
// time that quote took to reach the screen there.
//
//   screen_watch shot <file.png> [x,y,w,h]
//       the screen (or one rectangle of it) as a PNG, to find rectangles
//   screen_watch watch <seconds> <send log> <code> <name=x,y,w,h>...
//       watches, then prints one line per rectangle: stamps seen, stamps
//       shown, missed (no change before the next stamp), extra changes
//       (not the first after a stamp), median, p90 and largest latency,
//       after a line with the polling rate and the quotes sent a second
//
// The display is $DISPLAY. Needs the MIT-SHM extension (Xvfb has it).
#include "QuoteSendLog.h"

#include <QFile>
#include <QImage>
#include <QStringList>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

struct Rect
{
    QString name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

bool parseRect(const QString& text, Rect* rect)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int* fields[] = {&rect->x, &rect->y, &rect->w, &rect->h};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *fields[i] = parts.at(i).toInt(&ok);
        if (!ok || *fields[i] < 0)
            return false;
    }
    return rect->w > 0 && rect->h > 0;
}

// One rectangle read through a shared-memory image.
class ShmGrab
{
public:
    ShmGrab(Display* display, const Rect& rect) : m_display(display), m_rect(rect)
    {
        const int screen = DefaultScreen(display);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                                  ZPixmap, nullptr, &m_info, unsigned(rect.w), unsigned(rect.h));
        if (!m_image)
            return;
        m_info.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * size_t(m_image->height), IPC_CREAT | 0600);
        if (m_info.shmid < 0)
            return;
        m_info.shmaddr = m_image->data = static_cast<char*>(shmat(m_info.shmid, nullptr, 0));
        m_info.readOnly = False;
        m_attached = m_info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &m_info);
        XSync(display, False);
        // Removed once both sides detach.
        shmctl(m_info.shmid, IPC_RMID, nullptr);
    }
    ~ShmGrab()
    {
        if (m_attached)
            XShmDetach(m_display, &m_info);
        if (m_image) {
            m_image->data = nullptr;
            XDestroyImage(m_image);
        }
        if (m_info.shmaddr && m_info.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_info.shmaddr);
    }
    ShmGrab(const ShmGrab&) = delete;
    ShmGrab& operator=(const ShmGrab&) = delete;

    bool ok() const { return m_attached; }
    bool grab()
    {
        return XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_rect.x, m_rect.y, AllPlanes);
    }
    const char* data() const { return m_image->data; }
    size_t bytes() const { return size_t(m_image->bytes_per_line) * size_t(m_image->height); }
    QImage toImage() const
    {
        return QImage(reinterpret_cast<const uchar*>(m_image->data), m_rect.w, m_rect.h, m_image->bytes_per_line,
                      QImage::Format_RGB32)
            .copy();
    }

private:
    Display* m_display;
    Rect m_rect;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_info{};
    bool m_attached = false;
};

int shot(Display* display, const QStringList& args)
{
    Rect rect;
    rect.w = DisplayWidth(display, DefaultScreen(display));
    rect.h = DisplayHeight(display, DefaultScreen(display));
    if (args.size() > 1 && !parseRect(args.at(1), &rect)) {
        std::fprintf(stderr, "screen_watch: bad rectangle %s\n", qPrintable(args.at(1)));
        return 2;
    }
    ShmGrab grab(display, rect);
    if (!grab.ok() || !grab.grab()) {
        std::fprintf(stderr, "screen_watch: cannot read the screen\n");
        return 1;
    }
    return grab.toImage().save(args.at(0), "PNG") ? 0 : 1;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank.
    const size_t rank = size_t(std::max(1.0, std::ceil(p * double(values.size()))));
    return values.at(std::min(values.size(), rank) - 1);
}

// The watched commodity's stamps: the times of its quotes whose price
// differs from its previous quote's.
std::vector<qint64> stampsOf(const QList<QuoteSendLog::Line>& lines, const QString& code)
{
    std::vector<qint64> stamps;
    QString previous;
    bool first = true;
    for (const QuoteSendLog::Line& line : lines) {
        if (line.code != code)
            continue;
        if (!first && line.last != previous)
            stamps.push_back(line.ns);
        previous = line.last;
        first = false;
    }
    return stamps;
}

int watch(Display* display, const QStringList& args)
{
    if (args.size() < 4) {
        std::fprintf(stderr, "screen_watch: watch <seconds> <send log> <code> <name=x,y,w,h>...\n");
        return 2;
    }
    const double seconds = args.at(0).toDouble();
    const QString logPath = args.at(1);
    const QString code = args.at(2);
    std::vector<Rect> rects;
    for (const QString& arg : args.mid(3)) {
        Rect rect;
        const int equals = arg.indexOf(QLatin1Char('='));
        rect.name = arg.left(equals);
        if (equals <= 0 || !parseRect(arg.mid(equals + 1), &rect)) {
            std::fprintf(stderr, "screen_watch: bad rectangle %s\n", qPrintable(arg));
            return 2;
        }
        rects.push_back(rect);
    }
    std::vector<std::unique_ptr<ShmGrab>> grabs;
    std::vector<QByteArray> shown;
    std::vector<std::vector<qint64>> changes(rects.size());
    for (const Rect& rect : rects) {
        grabs.push_back(std::make_unique<ShmGrab>(display, rect));
        if (!grabs.back()->ok() || !grabs.back()->grab()) {
            std::fprintf(stderr, "screen_watch: cannot read the screen\n");
            return 1;
        }
        shown.emplace_back(grabs.back()->data(), int(grabs.back()->bytes()));
    }

    // Polls on a 1 ms grid; a late poll does not make the next ones late.
    constexpr qint64 kPollNs = 1000000;
    const qint64 start = QuoteSendLog::nowNs();
    const qint64 end = start + qint64(seconds * 1e9);
    qint64 polls = 0;
    for (qint64 next = start; next < end; next += kPollNs) {
        const qint64 now = QuoteSendLog::nowNs();
        if (now < next) {
            timespec at{time_t(next / 1000000000), long(next % 1000000000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
        } else if (now - next > 10 * kPollNs) {
            next = now;  // far behind (the machine stalled): start the grid afresh
        }
        ++polls;
        for (size_t i = 0; i < grabs.size(); ++i) {
            const qint64 before = QuoteSendLog::nowNs();
            if (!grabs[i]->grab())
                continue;
            if (std::memcmp(grabs[i]->data(), shown[i].constData(), grabs[i]->bytes()) == 0)
                continue;
            // The picture is of some moment within the request: its middle.
            changes[i].push_back((before + QuoteSendLog::nowNs()) / 2);
            std::memcpy(shown[i].data(), grabs[i]->data(), grabs[i]->bytes());
        }
    }
    const qint64 stop = QuoteSendLog::nowNs();

    // The centre writes its log out every 200 ms.
    QThread::msleep(600);
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "screen_watch: cannot read %s\n", qPrintable(logPath));
        return 1;
    }
    const QList<QuoteSendLog::Line> lines = QuoteSendLog::parse(file.readAll());
    const qint64 sent = std::count_if(lines.begin(), lines.end(), [start, stop](const QuoteSendLog::Line& line) {
        return line.ns >= start && line.ns < stop;
    });
    const std::vector<qint64> all = stampsOf(lines, code);
    // Stamps whose whole span (up to the next stamp) lies within the watch.
    std::vector<qint64> stamps;
    std::vector<qint64> bounds;
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        if (all[i] >= start && all[i + 1] <= stop) {
            stamps.push_back(all[i]);
            bounds.push_back(all[i + 1]);
        }
    }
    const double span = double(stop - start) / 1e9;
    std::printf("polls %.0f /s over %.1f s, quotes sent %.0f /s, %zu stamps of %s\n", double(polls) / span, span,
                double(sent) / span, stamps.size(), qPrintable(code));
    for (size_t r = 0; r < rects.size(); ++r) {
        std::vector<double> latencies;
        size_t missed = 0;
        size_t used = 0;
        size_t c = 0;
        const std::vector<qint64>& seen = changes[r];
        size_t inSpans = 0;
        for (qint64 t : seen)
            inSpans += (!stamps.empty() && t >= stamps.front() && t < bounds.back()) ? 1 : 0;
        for (size_t s = 0; s < stamps.size(); ++s) {
            while (c < seen.size() && seen[c] < stamps[s])
                ++c;
            if (c < seen.size() && seen[c] < bounds[s]) {
                latencies.push_back(double(seen[c] - stamps[s]) / 1e6);
                ++used;
            } else {
                ++missed;
            }
        }
        const double largest = latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
        std::printf("%-10s shown %3zu  missed %3zu  extra %3zu  median %6.1f ms  p90 %6.1f ms  max %6.1f ms\n",
                    qPrintable(rects[r].name), used, missed, inSpans - used, percentile(latencies, 0.5),
                    percentile(latencies, 0.9), largest);
    }
    return 0;
}

}

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 2 || (args.at(0) != QLatin1String("shot") && args.at(0) != QLatin1String("watch"))) {
        std::fprintf(stderr, "usage: screen_watch shot <file.png> [x,y,w,h]\n"
                             "       screen_watch watch <seconds> <send log> <code> <name=x,y,w,h>...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "screen_watch: no display with the shared-memory extension\n");
        return 1;
    }
    const int result = args.at(0) == QLatin1String("shot") ? shot(display, args.mid(1)) : watch(display, args.mid(1));
    XCloseDisplay(display);
    return result;
}
