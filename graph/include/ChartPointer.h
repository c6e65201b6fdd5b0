#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QEvent;
class QWidget;
class QWindow;

// Where the pointer is over a chart, told by events: the chart's own mouse
// events and those of the window it is shown in keep the pointer's global
// place, and each question maps that place through where Qt has the chart
// now. A chart moved under a resting pointer (its window moved, resized,
// maximised or restored, a layout moving it, a panel shown or hidden beside
// it) thus names the place the pointer really is over, with no round trip
// to the window system's server. The pointer is over the chart while it is
// in the chart's window and the chart is the widget under it there (or one
// of its children); a button held since a press on the chart keeps it the
// chart's wherever it goes, as the grab does.
//
// A popup holds the pointer without telling the windows under it where it
// goes, and closes without a word to them; where a popup ends, the window
// system is asked once (readOnce): at once for a menu the chart opened, at
// the first frame after any other.
class ChartPointer : public QObject
{
public:
    explicit ChartPointer(QWidget* chart);
    ~ChartPointer() override;

    // Called whenever the place the chart would name may have changed
    // without a motion over the chart.
    void onMayHaveMoved(const std::function<void()>& call) { m_mayHaveMoved = call; }

    // Takes what the chart's own event tells of the pointer; returns
    // whether it told anything.
    bool take(const QEvent* event);
    // Asks the window system once where the pointer is and in which window.
    void readOnce();
    // Reads the pointer once as it goes: held over a menu or a dialog the
    // chart opens, which tell the chart nothing of where the pointer went.
    class ReadOnceAfter
    {
    public:
        explicit ReadOnceAfter(ChartPointer& pointer) : m_pointer(pointer) {}
        ~ReadOnceAfter() { m_pointer.readOnce(); }
        ReadOnceAfter(const ReadOnceAfter&) = delete;
        ReadOnceAfter& operator=(const ReadOnceAfter&) = delete;

    private:
        ChartPointer& m_pointer;
    };
    // At the start of a frame: follows the chart's window, and reads the
    // pointer once when a popup ended since the last frame.
    void frame();

    // The pointer in the chart's coordinates, mapped now, while it is over
    // the chart; otherwise `off`.
    QPoint at(const QPoint& off) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void takePlace(const QPoint& global);
    // Over the chart by the window's and the chart's events, held or not.
    bool over() const;
    bool chartUnder(const QPoint& global) const;
    void mayHaveMoved();

    QWidget* m_chart;
    QPointer<QWindow> m_window;
    std::function<void()> m_mayHaveMoved;
    QPoint m_global;
    // The last event put the pointer in the chart's window.
    bool m_inWindow = false;
    // The chart heard a leave that no event of its window explains (a popup
    // took the pointer): off the chart until the next event with a place.
    bool m_left = false;
    // A button is held since a press on the chart.
    bool m_held = false;
    bool m_popupSeen = false;
};
