// The risk line in the running main window, under the client's look: a new
// line repaints the label alone (not the dock beneath it, nor the main
// window), it looks pixel for pixel as a plain label with the same style
// sheet, font, size and text, and its size follows its lines as the label's
// size hint says.
#include "ClientLook.h"
#include "FontRows.h"
#include "QOrvoClient_RiskLabel.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "TradingFixture.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>

using namespace TradingFixture;

namespace {

const char kCode[] = "kmAg100";

tMerpInfo fixtureCommodity()
{
    tMerpInfo m = commodity(kCode, QStringLiteral("白银"), 0.01, 1);
    m.ucglmcale = 0;
    m.ucglmargin = 200.0;
    return m;
}

CPositionsDTO position(double price, int lots)
{
    CPositionsDTO p;
    p.id = 7;
    p.Isbuy = true;
    p.mmcode = kCode;
    p.price = price;
    p.number = lots;
    return p;
}

// Paint events of each widget watched: how many, and the region painted.
struct PaintCounts : QObject
{
    QHash<QObject*, int> counts;
    QHash<QObject*, QRegion> regions;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++counts[watched];
            regions[watched] += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    int of(QObject* widget) const { return counts.value(widget); }
    QRegion regionOf(QObject* widget) const { return regions.value(widget); }
};

// The number of pixels in which two images differ (all of them when the sizes differ).
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column)
            differing += x.pixel(column, row) != y.pixel(column, row);
    }
    return differing;
}

}

class TestRiskLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClientLook::apply(*qApp);
        QVERIFY(m_hub.start());
        m_dock = m_hub.userInfoDock();
        QVERIFY(m_dock);
        m_label = m_dock->findChild<QOrvoClient_RiskLabel*>(QStringLiteral("lab_risk"));
        QVERIFY(m_label);
        QVERIFY(QTest::qWaitForWindowExposed(m_hub.main));
        // The dock repaints its title when the window's activation changes.
        m_hub.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_hub.main));
        QVERIFY(m_label->isVisible());
    }

    void init()
    {
        g_merpMap.clear();
        g_merpMap.insert(kCode, fixtureCommodity());
        g_priceMap.clear();
        setQuote(kCode, 100.0f);
        g_positionList = {position(100.0, 1)};
        g_orderList.clear();
        g_bankRoll.price = 1000.0;
        m_label->InitValue();
    }

    void cleanup()
    {
        for (QMessageBox* box : openBoxes())
            box->button(QMessageBox::Ok)->click();
        g_positionList.clear();
        g_bankRoll = BankRoll();
        m_label->slot_clearRiskLabel();
    }

    void cleanupTestCase() { m_hub.stop(); }

    // New figures repaint the label and nothing beneath it: neither the dock
    // nor the main window paints where the label is once the first line is on
    // screen (a line that needs more room widens the label, which exposes what
    // it covered).
    void newFiguresRepaintTheLineAlone()
    {
        showQuote(100.0f);
        QVERIFY(screenShowsTheReference());
        PaintCounts paints;
        QWidget* beneath[] = {m_dock, m_dock->widget(), m_hub.main};
        for (QWidget* widget : beneath)
            widget->installEventFilter(&paints);
        m_label->installEventFilter(&paints);
        // Lines of the same width: the label keeps its size.
        for (float last : {101.0f, 109.5f, 104.25f, 107.0f, 100.5f, 108.0f, 102.75f}) {
            const int before = paints.of(m_label);
            showQuote(last);
            QVERIFY2(m_label->text().contains(QString::number(900.0 + double(last), 'f', 2)),
                     qPrintable(m_label->text()));
            // The label's repaint and whatever Qt paints with it come in one pass.
            QVERIFY(screenShowsTheReference());
            QVERIFY(paints.of(m_label) > before);
        }
        // The same figures again: the line stands as shown and nothing repaints.
        const int shown = paints.of(m_label);
        showQuote(102.75f);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(paints.of(m_label), shown);
        // Nothing beneath the label paints where the label is (the main
        // window may paint elsewhere: its chart area settles after it shows,
        // and the dock's title follows the window's activation).
        for (QWidget* widget : beneath) {
            const QRect label(m_label->mapTo(widget, QPoint()), m_label->size());
            QVERIFY2(!paints.regionOf(widget).intersects(label), widget->metaObject()->className());
        }
        QVERIFY(m_label->testAttribute(Qt::WA_OpaquePaintEvent));
    }

    void looksAsAPlainLabel_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<float>("last");
        QTest::addColumn<bool>("orange");
        QTest::newRow("healthy") << 1000.0 << 100.0f << false;
        QTest::newRow("below 90, orange") << 170.0 << 100.0f << true;
        QTest::newRow("negative net value") << 100.0 << 10.0f << true;
        QTest::newRow("six-digit balance") << 254800.25 << 100.0f << false;
    }

    // The line as it paints in the main window equals a plain label with the
    // same style sheet, font, size and text beside it, pixel for pixel: the
    // cached line is drawn where the label draws its text, in its colours,
    // with the blanks of the orange (rich text) line collapsed as the label's
    // document collapses them.
    void looksAsAPlainLabel()
    {
        QFETCH(double, balance);
        QFETCH(float, last);
        QFETCH(bool, orange);
        g_bankRoll.price = balance;
        showQuote(last);
        QCOMPARE(m_label->text().startsWith(QStringLiteral("<span")), orange);
        // On screen, where it paints over its earlier line, and rendered alone.
        QVERIFY(screenShowsTheReference());
        QCOMPARE(differingPixels(m_label->grab().toImage(), referenceImage()), 0);

        m_label->slot_clearRiskLabel();
        QVERIFY(screenShowsTheReference());
        QCOMPARE(differingPixels(m_label->grab().toImage(), referenceImage()), 0);
    }

    // The kept drawing of the label's background follows what draws it: a
    // new style sheet (another colour, padding or border), a wider line
    // (another size) and the form's own look again each show as a plain
    // label, on screen and rendered alone.
    void aNewLookShowsAsAPlainLabel()
    {
        const QString formSheet = m_label->styleSheet();
        showQuote(100.0f);
        QVERIFY(screenShowsTheReference());
        const QString sheets[] = {
            QStringLiteral("background-color:rgb(90,0,60); color: rgb(0, 238, 251); padding-left:12px;"),
            QStringLiteral("background-color:rgb(90,0,60); color: rgb(0, 238, 251); padding-left:4px; "
                           "border: 2px solid rgb(200,200,0);"),
            formSheet};
        for (const QString& sheet : sheets) {
            m_label->setStyleSheet(sheet);
            reference()->setStyleSheet(sheet);
            for (double balance : {1000.0, 254800.25}) {
                g_bankRoll.price = balance;
                showQuote(101.0f);
                QVERIFY2(screenShowsTheReference(), qPrintable(sheet));
                QCOMPARE(differingPixels(m_label->grab().toImage(), referenceImage()), 0);
            }
        }
        QCOMPARE(m_label->styleSheet(), formSheet);
    }

    // The label keeps the size a label's size hint gives the widest line
    // shown since the line was last cleared (the height at least the
    // minimum), whichever lines came between, and a cleared line narrows it
    // to the size of the empty line again.
    void sizeFollowsTheWidestLine()
    {
        m_label->slot_clearRiskLabel();
        const QSize empty = m_label->size();
        QCOMPARE(empty, expectedSize(QString::fromUtf8(QOrvoClient_RiskLabel::kEmptyText), QSize()));
        struct Step
        {
            double balance;
            float last;
        };
        // Wider, narrower, orange (its blanks collapsed: narrower), wider again.
        const Step steps[] = {{1000.0, 100.0f}, {99999.0, 100.0f}, {10.0, 100.0f},  {170.0, 100.0f},
                              {100.0, 10.0f},   {5.0, 100.0f},     {1234567.0, 100.0f}};
        QSize expected = empty;
        for (const Step& step : steps) {
            g_bankRoll.price = step.balance;
            showQuote(step.last);
            expected = expectedSize(m_label->text(), expected);
            QCOMPARE(m_label->size(), expected);
        }
        QVERIFY(expected.width() > empty.width());
        m_label->slot_clearRiskLabel();
        QCOMPARE(m_label->size(), empty);
    }

    // Figures growing and shrinking in small steps (across a digit more or
    // less, six-digit balances, the orange line): each new line repaints only
    // the columns from its first changed figure on, never the balance the
    // quotes leave alone, and what the screen then shows equals a plain label
    // laying the whole new line out afresh.
    void newFiguresRepaintTheirColumns_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QList<float>>("lasts");
        QList<float> acrossAThousand;  // the net value 999.90 .. 1000.10 and back
        for (int cents = -10; cents <= 10; ++cents)
            acrossAThousand << 100.0f + cents / 100.0f;
        for (int cents = 10; cents >= -10; cents -= 3)
            acrossAThousand << 100.0f + cents / 100.0f;
        QTest::newRow("across a digit") << 1000.0 << acrossAThousand;
        QTest::newRow("jumps") << 1000.0 << QList<float>{100.0f, 1.0f, 9.99f, 10.0f, 1234.5f, 0.5f, 100.0f};
        QTest::newRow("six digits") << 254800.25 << QList<float>{100.0f, 100.05f, 99.95f, 150.0f, 50.0f, 100.0f};
        // Below a rate of 90 the line is orange; it turns plain and back.
        QTest::newRow("orange") << 170.0 << QList<float>{100.0f, 99.5f, 99.0f, 100.5f, 140.0f, 100.0f, 60.0f};
    }

    void newFiguresRepaintTheirColumns()
    {
        QFETCH(double, balance);
        QFETCH(QList<float>, lasts);
        g_bankRoll.price = balance;
        showQuote(lasts.first());
        QVERIFY(screenShowsTheReference());
        PaintCounts paints;
        m_label->installEventFilter(&paints);
        const QString balanceText = QStringLiteral("余额") + QString::number(balance, 'f', 2);
        const auto orange = [this] { return m_label->text().startsWith(QStringLiteral("<span")); };
        int partial = 0;
        int checked = 0;
        for (float last : lasts) {
            paints.regions.clear();
            const QSize sizeBefore = m_label->size();
            const bool orangeBefore = orange();
            showQuote(last);
            QVERIFY(screenShowsTheReference());
            // A new size or colour repaints the whole label, and so does the
            // orange line's rich text document as it lays the new text out;
            // else the balance stays as painted.
            if (m_label->size() != sizeBefore || orange() != orangeBefore || orange())
                continue;
            const int balanceEnd =
                m_label->contentsRect().left() + int(QFontMetricsF(m_label->font()).horizontalAdvance(balanceText));
            const QRegion painted = paints.regionOf(m_label);
            QVERIFY2(!painted.intersects(QRect(0, 0, balanceEnd, m_label->height())),
                     qPrintable(QStringLiteral("%1: painted from x=%2, the balance ends at %3")
                                    .arg(double(last))
                                    .arg(painted.boundingRect().left())
                                    .arg(balanceEnd)));
            ++checked;
            partial += !painted.isEmpty();
        }
        // Some steps repainted only their columns (every plain row has such steps).
        QVERIFY(partial > 0 || checked == 0);
    }

    // At every font from 9 to 20 pixels, plain, bold and italic, each new
    // line shows as a plain label does: what a figure's repaint leaves of
    // its neighbours' ink, and what it draws of them, is exact.
    void newFiguresAtEveryFont_data() { FontRows::add(); }

    void newFiguresAtEveryFont()
    {
        const QFont entry = m_label->font();
        const auto restore = qScopeGuard([&] {
            m_label->setFont(entry);
            reference()->setFont(entry);
        });
        const QFont font = FontRows::fetched(entry);
        m_label->setFont(font);
        reference()->setFont(font);
        // A balance whose line fits the test's screen at 20 pixels.
        g_bankRoll.price = 1000.25;
        for (float last : {100.0f, 100.01f, 99.99f, 101.11f, 111.0f, 99.0f, 100.5f, 100.0f}) {
            showQuote(last);
            const QRect screen = m_label->window()->screen()->geometry();
            if (!screen.contains(QRect(m_label->mapToGlobal(QPoint()), m_label->size())))
                QSKIP("the line is wider than the test's screen");
            QVERIFY2(screenShowsTheReference(), qPrintable(QString::number(double(last))));
        }
    }

private:
    // Sets the quote and announces it as the main window does; the line
    // refreshes once at the end of the event-loop pass.
    void showQuote(float last)
    {
        setQuote(kCode, last);
        emit m_hub.main->signal_bankRollChange(g_bankRoll);
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();
    }

    // The label's pixels as the main window shows them.
    QImage onScreen() const
    {
        QWidget* window = m_label->window();
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        return shown.copy(QRect(m_label->mapTo(window, QPoint()), m_label->size()));
    }

    // Waits until the main window shows the label as the plain label beside
    // it would look.
    bool screenShowsTheReference()
    {
        const QImage expected = referenceImage();
        int differing = -1;
        const bool shown = QTest::qWaitFor([&] {
            differing = differingPixels(onScreen(), expected);
            return differing == 0;
        });
        if (!shown)
            qWarning() << "pixels that differ on screen:" << differing;
        return shown;
    }

    // A plain label beside the risk line: same parent (so the same style
    // sheets apply), style sheet, size and text.
    QLabel* reference()
    {
        if (!m_reference) {
            m_reference = new QLabel(m_label->parentWidget());
            m_reference->setStyleSheet(m_label->styleSheet());
            m_reference->setMinimumSize(m_label->minimumSize().width(), m_label->minimumHeight());
            m_reference->hide();
        }
        return m_reference;
    }

    QImage referenceImage()
    {
        QLabel* label = reference();
        label->setText(m_label->text());
        label->setFixedSize(m_label->size());
        return label->grab().toImage();
    }

    // The size the label had before it kept its text's layout: the label's
    // size hint for the text, at least the minimum height, and at least as
    // wide as `before` (none: as the hint says).
    QSize expectedSize(const QString& text, const QSize& before)
    {
        QLabel* label = reference();
        label->setMinimumSize(0, m_label->minimumHeight());
        label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        label->setText(text);
        QSize size = label->sizeHint().expandedTo(QSize(0, m_label->minimumHeight()));
        if (before.isValid())
            size = size.expandedTo(QSize(before.width(), 0));
        return size;
    }

    Hub m_hub;
    QOrvoClient_UserInfoDockWidget* m_dock = nullptr;
    QOrvoClient_RiskLabel* m_label = nullptr;
    QLabel* m_reference = nullptr;
};

QTEST_MAIN(TestRiskLine)
#include "tst_riskline.moc"
