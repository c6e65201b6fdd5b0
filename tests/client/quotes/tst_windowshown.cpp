// Whether a widget's window is shown: the kept answer agrees, after every
// step, with the window's own, asked afresh, as the window is shown,
// hidden, minimised, restored and made again, as ancestors hide, and as the
// widget or an ancestor moves into another window or becomes one.
#include "WindowShown.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <functional>

class TestWindowShown : public QObject
{
    Q_OBJECT
private slots:
    void followsTheWindow()
    {
        QWidget first;
        QWidget second;
        auto* holder = new QWidget(&first);
        auto* inner = new QWidget(holder);
        auto* widget = new QWidget(inner);
        const WindowShown* kept = new WindowShown(widget);
        // The steps, each followed by the comparison; the answer is asked
        // before every step, so a step that changes it finds it kept.
        const struct
        {
            const char* what;
            std::function<void()> step;
        } steps[] = {
            {"never shown", [] {}},
            {"window shown", [&] { first.show(); }},
            {"window hidden", [&] { first.hide(); }},
            {"shown again", [&] { first.show(); }},
            {"minimised", [&] { first.showMinimized(); }},
            {"restored", [&] { first.showNormal(); }},
            {"an ancestor hidden", [&] { holder->hide(); }},
            {"the ancestor shown", [&] { holder->show(); }},
            {"the widget itself hidden", [&] { widget->hide(); }},
            {"the widget shown", [&] { widget->show(); }},
            {"an ancestor moved into a hidden window", [&] { inner->setParent(&second); }},
            {"that window shown", [&] { second.show(); }},
            {"the first window hidden", [&] { first.hide(); }},
            {"the ancestor moved back", [&] { inner->setParent(holder); }},
            {"the first window shown", [&] { first.show(); }},
            {"the widget made a window", [&] { widget->setParent(nullptr); }},
            {"that window shown", [&] { widget->show(); }},
            {"the widget back in its ancestor", [&] { widget->setParent(inner); }},
            {"the ancestor's window made again", [&] { first.setWindowFlags(Qt::Tool); }},
            {"shown again", [&] { first.show(); }},
            {"the second window hidden", [&] { second.hide(); }},
            {"the ancestor a window of its own", [&] { holder->setParent(nullptr); }},
            {"that window shown", [&] { holder->show(); }},
            {"closed", [&] { holder->close(); }},
            {"back in the first window", [&] { holder->setParent(&first); holder->show(); }},
            {"the first window closed", [&] { first.close(); }},
        };
        for (const auto& s : steps) {
            (void)kept->shown();
            s.step();
            QCoreApplication::sendPostedEvents();
            QVERIFY2(kept->shown() == widget->window()->isVisible(), s.what);
        }
        delete holder;
    }
};

QTEST_MAIN(TestWindowShown)
#include "tst_windowshown.moc"
