// The quote tables' own paint gives the pixels of the table view's paint:
// the real board and order book, built by their dock with the client's
// look, painted both ways over regions swept cell by cell and in small
// steps, at growing and shrinking sizes, scrolled, and in the states the
// running client reaches (a selected and current row, a hovered cell, moved
// and hidden columns, rising and falling rows with their icons, fonts from
// 9 to 20 px, six-digit prices). What the own paint leaves to the table
// view (any span among it) still paints, as the view does. Destroyed as
// the client destroys them, nothing of a table runs once its own part is gone.
#include "BoardTestSupport.h"
#include "ClientTestHome.h"
#include "FontRows.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QuoteTable.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const QString kSilver = QStringLiteral("kmAg100");
const QString kCopper = QStringLiteral("Cu5T");
// The ground the images start from, which shows whatever a paint left out.
const QRgb kGround = qRgb(0x5a, 0x3c, 0x1e);

QImage groundImage(const QSize& size, qreal ratio = 1.0)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kGround);
    return image;
}

// The table's viewport painted over the region, by its own paint or by the
// table view's; `own` tells which paint it was.
QImage painted(QuoteTable* table, bool ownPaint, const QRegion& region, bool* own = nullptr)
{
    QWidget* viewport = table->viewport();
    QImage image = groundImage(viewport->size());
    table->setOwnPaint(ownPaint);
    viewport->render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    table->setOwnPaint(true);
    if (own)
        *own = table->lastPaintWasOwn();
    return image;
}

// Empty when both paints of the region give the same pixels (and, where
// it must be, the own paint was the table's own); else what differed.
QString differs(QuoteTable* table, const QRegion& region, const char* what, bool mustBeOwn = true)
{
    bool own = false;
    const QImage base = painted(table, false, region);
    const QImage mine = painted(table, true, region, &own);
    const auto where = [&] {
        const QRect r = region.boundingRect();
        return QStringLiteral("%1, region %2,%3 %4x%5 (%6 rects)")
            .arg(QLatin1String(what))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(region.rectCount());
    };
    if (!own && mustBeOwn)
        return QStringLiteral("own paint fell back: ") + where();
    if (base == mine)
        return QString();
    for (int y = 0; y < base.height(); ++y) {
        for (int x = 0; x < base.width(); ++x) {
            if (base.pixel(x, y) != mine.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3, the view paints %4: ")
                           .arg(x)
                           .arg(y)
                           .arg(mine.pixel(x, y), 8, 16)
                           .arg(base.pixel(x, y), 8, 16)
                       + where();
        }
    }
    return QStringLiteral("images differ in size or format: ") + where();
}

#define COMPARE_PAINTS_OWN_OR_NOT(table, region, what, mustBeOwn)               \
    do {                                                                        \
        const QString difference = differs((table), (region), what, mustBeOwn); \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));                 \
    } while (false)
#define COMPARE_PAINTS(table, region, what) COMPARE_PAINTS_OWN_OR_NOT(table, region, what, true)
// For a region whose paint the own paint may leave to the table view.
#define COMPARE_TO_VIEW(table, region, what) COMPARE_PAINTS_OWN_OR_NOT(table, region, what, false)

// Moves the pointer to a point of the widget: the cursor, and the move
// the application hands the widget (with its hover event).
void pointAt(QWidget* widget, const QPoint& pos)
{
    const QPoint global = widget->mapToGlobal(pos);
    QCursor::setPos(global);
    QMouseEvent move(QEvent::MouseMove, pos, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QApplication::processEvents();
}

QuoteTable* tableOf(QTableWidget* table)
{
    return qobject_cast<QuoteTable*>(table);
}

// The visual rectangles of the cells in view, row by row.
QVector<QRect> cellsInView(QTableWidget* table)
{
    QVector<QRect> cells;
    const QRect shown = table->viewport()->rect();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QRect cell = table->visualRect(table->model()->index(row, column));
            if (!table->isColumnHidden(column) && cell.intersects(shown))
                cells << cell;
        }
    }
    return cells;
}

// Watches the quote tables of a widget as they are destroyed with it: once
// a table's own part is gone, nothing of it may run while the table
// widget's part tears down its model (whose reset is delivered then). As
// that reset begins, the bytes of the table's own part are marked; when it
// has been delivered, they are read back: a function of the destroyed
// table would have written there.
class TeardownWatch : public QObject
{
public:
    explicit TeardownWatch(const QWidget* owner)
    {
        const QList<QuoteTable*> tables = owner->findChildren<QuoteTable*>();
        for (QuoteTable* table : tables)
            watch(table);
        m_watched = tables.size();
    }

    // Empty when every table was torn down with its model reset and
    // nothing of it ran after its own part; else what went wrong.
    QString fault() const
    {
        if (m_watched == 0 || m_tornDown != m_watched)
            return QStringLiteral("%1 of %2 tables torn down").arg(m_tornDown).arg(m_watched);
        if (!m_written.isEmpty())
            return QStringLiteral("written after their own part was gone: ") + m_written.join(QLatin1Char(' '));
        return QString();
    }

private:
    void watch(QuoteTable* table)
    {
        // Taken while the table is whole: its widget, and where its own
        // part lies (after the table widget's part it derives from).
        const QObject* object = table;
        unsigned char* own = reinterpret_cast<unsigned char*>(table) + sizeof(QTableWidget);
        constexpr std::size_t ownSize = sizeof(QuoteTable) - sizeof(QTableWidget);
        auto marked = std::make_shared<bool>(false);
        const QString name = table->objectName();
        const QAbstractItemModel* model = table->model();
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this, object, own, marked] {
            if (object->metaObject()->inherits(&QuoteTable::staticMetaObject))
                return;
            std::memset(own, kMark, ownSize);
            *marked = true;
            ++m_tornDown;
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this, own, marked, name] {
            if (*marked && std::any_of(own, own + ownSize, [](unsigned char byte) { return byte != kMark; }))
                m_written << name;
        });
    }

    static constexpr unsigned char kMark = 0xa5;
    int m_watched = 0;
    int m_tornDown = 0;
    QStringList m_written;
};

}

class TestQuoteTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_answerer = new ModalAnswerer(this);
        m_main = openMainWindow();
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        m_main->m_userId = 7;
    }

    void cleanupTestCase()
    {
        // The main window's tables go with it, as when the client quits.
        TeardownWatch watch(m_main);
        delete m_main;
        m_home.tearDown();
        QVERIFY2(watch.fault().isEmpty(), qPrintable(watch.fault()));
    }

    void init()
    {
        g_priceMap.clear();
        g_merpMap.clear();
    }

    void cleanup() { m_dock.reset(); }

    // Every table of every quote dock of the main window, of each kind of
    // dock, is a quote table whose viewport fills itself (nothing under it is
    // painted first) and which paints its own way.
    void everyQuoteDockTableIsAQuoteTable()
    {
        std::vector<std::unique_ptr<QuoteDock>> kinds;
        for (int type : {int(QuoteDock::QuoteBoard), 1, 2, 3})
            kinds.push_back(std::make_unique<QuoteDock>(type, nullptr));
        QList<QuoteDock*> docks = m_main->findChildren<QuoteDock*>();
        QVERIFY(!docks.isEmpty());
        for (const auto& kind : kinds)
            docks << kind.get();
        for (QuoteDock* dock : docks) {
            for (QTableWidget* table : dock->findChildren<QTableWidget*>()) {
                QuoteTable* quotes = tableOf(table);
                QVERIFY2(quotes, qPrintable(table->objectName()));
                QVERIFY(table->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
                // A table not laid out yet gets a size of its own.
                if (table->viewport()->height() < 20) {
                    table->resize(300, 120);
                    QCoreApplication::sendPostedEvents();
                }
                const QImage image = painted(quotes, true, table->viewport()->rect());
                QVERIFY2(quotes->lastPaintWasOwn(), qPrintable(table->objectName()));
                // The style sheet's black, filled in the own paint.
                QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(0, 0, 0));
            }
        }
    }

    // Every cell alone, every row's cells as the board repaints them after
    // a quote, rectangles crossing grid lines in small steps, the whole
    // viewport; at widths growing and shrinking in small steps.
    void boardRegionsAndSizes()
    {
        QuoteTable* table = showBoard(12, 700, 260, false);
        QVERIFY(table);
        const QVector<int> widths{700, 640, 583, 521, 466, 409, 466, 521, 583, 640, 700, 761, 817, 881, 817, 761, 700};
        for (int width : widths) {
            m_dock->resize(width, 260);
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            COMPARE_PAINTS(table, table->viewport()->rect(), "whole viewport");
            for (const QRect& cell : cellsInView(table))
                COMPARE_PAINTS(table, cell, "one cell");
        }
        // Sliding rectangles of a few sizes across grid lines, in 5-px steps.
        const QRect shown = table->viewport()->rect();
        for (const QSize& size : {QSize(1, 1), QSize(3, 7), QSize(13, 9), QSize(61, 31), QSize(170, 45)}) {
            for (int x = -2, y = -1; x < shown.width() && y < shown.height(); x += 5, y += 2)
                COMPARE_PAINTS(table, QRect(QPoint(x, y), size) & shown, "sliding rectangle");
        }
        // Two rectangles of one band a few pixels apart, so that a column
        // crossed by the first ends within the second.
        for (int gap : {1, 3, 8}) {
            for (int x = -2, y = -1; x < shown.width() && y < shown.height(); x += 5, y += 2) {
                const QRegion band = QRegion(QRect(x, y, 40, 20)) + QRect(x + 40 + gap, y, 40, 20);
                COMPARE_PAINTS(table, band & shown, "two rectangles of a band");
            }
        }
        // Rows of cells as the batch of a quote's changes repaints them,
        // several rows at once, and cells of rows apart.
        for (int row = 0; row + 1 < table->rowCount(); ++row) {
            QRegion changed;
            for (int column : {QuoteDock::ColLast, QuoteDock::ColHigh, QuoteDock::ColChange, QuoteDock::ColTime})
                changed += table->visualRect(table->model()->index(row, column));
            COMPARE_PAINTS(table, changed, "a row's changed cells");
            changed += table->visualRect(table->model()->index(row + 1, QuoteDock::ColName));
            COMPARE_PAINTS(table, changed, "cells of two rows");
        }
    }

    // The regions the board itself repaints as quotes come in, caught from
    // its viewport, each painted both ways.
    void boardRepaintsAfterQuotes_data()
    {
        QTest::addColumn<bool>("six");
        QTest::newRow("four digits") << false;
        QTest::newRow("six digits") << true;
    }

    void boardRepaintsAfterQuotes()
    {
        QFETCH(bool, six);
        QuoteTable* table = showBoard(8, 760, 240, six);
        QVERIFY(table);
        PaintRecorder recorder;
        table->viewport()->installEventFilter(&recorder);
        const float base = six ? 255000.0f : 4000.0f;
        const float step = six ? 50.0f : 0.5f;
        const QStringList codes = boardCodes(8);
        for (int round = 0; round < 12; ++round) {
            recorder.reset();
            const QString& code = codes.at(round % codes.size());
            // Up, up, down: red rows, green rows, the raise and drop icons.
            const float move = (round % 3 == 2 ? -3 : 2) * step * (round + 1);
            m_main->applyQuote(quoteOf(code, base + move, base));
            endPass();
            QTRY_VERIFY(recorder.paints > 0);
            COMPARE_PAINTS(table, recorder.region, "a quote's repaint");
            COMPARE_PAINTS(table, table->viewport()->rect(), "whole viewport after a quote");
        }
    }

    // A selected and current row, with and without the focus, the window
    // active or not, and a hovered cell; under the client's style sheet and
    // one with item rules, whose panels paint for those states.
    void boardStates_data()
    {
        QTest::addColumn<bool>("itemRules");
        QTest::addColumn<bool>("tracking");
        QTest::newRow("client look") << false << false;
        QTest::newRow("client look, pointer tracked") << false << true;
        QTest::newRow("item rules, hover events") << true << false;
        QTest::newRow("item rules, pointer tracked") << true << true;
    }

    void boardStates()
    {
        QFETCH(bool, itemRules);
        QFETCH(bool, tracking);
        QuoteTable* table = showBoard(10, 720, 260, false);
        QVERIFY(table);
        if (itemRules) {
            // The table's own declarations as a rule, beside the item rules.
            table->setStyleSheet(QStringLiteral("* { ") + table->styleSheet() + QStringLiteral(" }")
                                 + QStringLiteral("\nQTableView::item:hover { background-color: #203040; }"
                                                  "\nQTableView::item:selected { background-color: #405060; }"
                                                  "\nQTableView::item:focus { background-color: #506070; }"));
        }
        // The view follows the pointer over its cells through moves it
        // tracks, or through hover events.
        if (tracking)
            table->setMouseTracking(true);
        else
            table->viewport()->setAttribute(Qt::WA_Hover);
        const QImage plain = painted(table, true, table->viewport()->rect());
        table->setCurrentCell(2, QuoteDock::ColLast);
        table->selectRow(2);
        const QImage selected = painted(table, true, table->viewport()->rect());
        QVERIFY(selected != plain);
        COMPARE_PAINTS(table, table->viewport()->rect(), "selected row");
        m_dock->activateWindow();
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        COMPARE_PAINTS(table, table->viewport()->rect(), "selected row, focused");
        for (const QRect& cell : cellsInView(table))
            COMPARE_PAINTS(table, cell, "cell of a focused table");
        table->clearFocus();
        COMPARE_PAINTS(table, table->viewport()->rect(), "selected row, not focused");

        // The pointer over cells: moved, scrolled under it, gone.
        const QRect cell = table->visualRect(table->model()->index(4, QuoteDock::ColHigh));
        const QImage before = painted(table, true, table->viewport()->rect());
        pointAt(table->viewport(), cell.center());
        const QImage hovered = painted(table, true, table->viewport()->rect());
        if (itemRules)
            QVERIFY(hovered != before);
        COMPARE_PAINTS(table, table->viewport()->rect(), "hovered cell");
        COMPARE_PAINTS(table, cell, "the hovered cell alone");
        for (int step = 0; step < 4; ++step) {
            pointAt(table->viewport(), cell.center() + QPoint(37 * step, 9 * step));
            COMPARE_PAINTS(table, table->viewport()->rect(), "hover moved");
        }
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + 2);
        QApplication::processEvents();
        COMPARE_PAINTS(table, table->viewport()->rect(), "scrolled under the pointer");
        pointAt(m_dock.get(), QPoint(1, 1));
        COMPARE_PAINTS(table, table->viewport()->rect(), "pointer gone");
    }

    // Columns moved and hidden as the user does, and scrolled positions.
    void boardColumnsAndScrolling()
    {
        QuoteTable* table = showBoard(30, 700, 200, true);
        QVERIFY(table);
        QHeaderView* header = table->horizontalHeader();
        const auto everyRegion = [table](const char* what) {
            COMPARE_PAINTS(table, table->viewport()->rect(), what);
            for (const QRect& cell : cellsInView(table))
                COMPARE_PAINTS(table, cell, what);
        };
        header->moveSection(header->visualIndex(QuoteDock::ColLast), 0);
        everyRegion("a column moved first");
        header->moveSection(header->visualIndex(QuoteDock::ColName), header->count() - 1);
        everyRegion("the name column moved last");
        table->setColumnHidden(QuoteDock::ColHigh, true);
        everyRegion("a column hidden");
        table->setColumnHidden(QuoteDock::ColHigh, false);
        table->setColumnHidden(QuoteDock::ColPreClose, false);
        everyRegion("a hidden column shown");
        QScrollBar* bar = table->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Down a row at a time to the end, and back.
        for (int value = 0; value <= bar->maximum(); ++value) {
            bar->setValue(value);
            QApplication::processEvents();
            COMPARE_PAINTS(table, table->viewport()->rect(), "scrolled down");
        }
        for (int value = bar->maximum(); value >= 0; value -= 3) {
            bar->setValue(value);
            QApplication::processEvents();
            everyRegion("scrolled up");
        }
    }

    // Every font size from 9 to 20 px, plain, bold and italic, through the
    // tables' style sheets.
    void fonts_data() { FontRows::add(); }

    void fonts()
    {
        QuoteTable* table = showBoard(6, 720, 220, true);
        QVERIFY(table);
        const QFont font = FontRows::fetched(table->font());
        const QString fontRule = QStringLiteral("\nfont-size: %1px; font-weight: %2; font-style: %3;")
                                     .arg(font.pixelSize())
                                     .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"))
                                     .arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
        table->setStyleSheet(table->styleSheet() + fontRule);
        table->resizeRowsToContents();
        QCOMPARE(table->font().pixelSize(), font.pixelSize());
        COMPARE_PAINTS(table, table->viewport()->rect(), "whole board");
        QRegion row;
        for (int column : {QuoteDock::ColName, QuoteDock::ColLast, QuoteDock::ColChange})
            row += table->visualRect(table->model()->index(1, column));
        COMPARE_PAINTS(table, row, "a row's cells");

        QuoteDock book(1, nullptr);
        connect(&book, &QuoteDock::signal_GetCurMpCode, m_dock.get(), &QuoteDock::slot_GetCurMpCode);
        book.resize(300, 260);
        book.show();
        QVERIFY(QTest::qWaitForWindowExposed(&book));
        m_main->applyQuote(quoteOf(kCopper, 255050.0f, 255000.0f));
        QuoteTable* levels = tableOf(book.orderBookTable());
        QTRY_COMPARE(levels->rowCount(), 6);
        levels->setStyleSheet(levels->styleSheet() + fontRule);
        COMPARE_PAINTS(levels, levels->viewport()->rect(), "whole book");
    }

    // The order book and the sales list (whose rows hold detail buttons),
    // each cell and the whole, as levels change.
    void books_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("order book") << 1;
        QTest::newRow("sales") << 2;
    }

    void books()
    {
        QFETCH(int, type);
        g_merpMap.insert(kCopper, commodity(kCopper, QStringLiteral("铜5吨"), 50));
        QuoteDock board(QuoteDock::QuoteBoard, nullptr);
        QuoteDock dock(type, nullptr);
        connect(&dock, &QuoteDock::signal_GetCurMpCode, &board, &QuoteDock::slot_GetCurMpCode);
        dock.resize(320, 260);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QuoteTable* table = tableOf(dock.orderBookTable());
        for (int round = 0; round < 5; ++round) {
            m_main->applyQuote(quoteOf(kCopper, 255000.0f + 50 * (round % 2 ? -round : round), 255000.0f));
            QTRY_VERIFY(table->rowCount() > 0);
            QApplication::processEvents();
            COMPARE_PAINTS(table, table->viewport()->rect(), "whole book");
            for (const QRect& cell : cellsInView(table))
                COMPARE_PAINTS(table, cell, "a book cell");
        }
        for (int height = 260; height >= 120; height -= 23) {
            dock.resize(320 - (260 - height) / 2, height);
            QApplication::processEvents();
            COMPARE_PAINTS(table, table->viewport()->rect(), "book shrinking");
        }
    }

    // What the own paint leaves to the table view is painted as the view
    // paints it: right to left, a span, no grid or a dashed one, a scaled
    // painter, a device pixel ratio of 2.
    void fallbacks_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"right to left", "span", "no grid", "dashed grid", "scaled", "ratio 2"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void fallbacks()
    {
        QFETCH(QString, change);
        QuoteTable* table = showBoard(2, 600, 140, false);
        QVERIFY(table);
        QWidget* viewport = table->viewport();
        if (change == QLatin1String("right to left"))
            table->setLayoutDirection(Qt::RightToLeft);
        else if (change == QLatin1String("span"))
            table->setSpan(0, QuoteDock::ColLast, 1, 2);
        else if (change == QLatin1String("no grid"))
            table->setShowGrid(false);
        else if (change == QLatin1String("dashed grid"))
            table->setGridStyle(Qt::DashLine);
        QApplication::processEvents();

        QImage base;
        QImage mine;
        bool own = true;
        if (change == QLatin1String("scaled") || change == QLatin1String("ratio 2")) {
            const qreal ratio = change == QLatin1String("ratio 2") ? 2.0 : 1.0;
            for (bool ownPaint : {false, true}) {
                QImage image = groundImage(viewport->size() * (ratio == 1.0 ? 2 : 1), ratio);
                {
                    QPainter painter(&image);
                    if (ratio == 1.0)
                        painter.scale(2, 2);
                    table->setOwnPaint(ownPaint);
                    viewport->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
                    table->setOwnPaint(true);
                }
                (ownPaint ? mine : base) = image;
                own = table->lastPaintWasOwn();
            }
        } else {
            base = painted(table, false, viewport->rect());
            mine = painted(table, true, viewport->rect(), &own);
        }
        QVERIFY(!own);
        QVERIFY(base == mine);
        // Painted: the cells' ground and the grid, not the image's.
        QVERIFY(mine.pixel(mine.width() / 4, 5) != kGround);
    }

    // Tables destroyed with their dock, as the client closes one: the
    // board, and the sales list, whose rows hold buttons (cell widgets).
    void destroyedWithTheirDock_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("board") << int(QuoteDock::QuoteBoard);
        QTest::newRow("sales") << 2;
    }

    void destroyedWithTheirDock()
    {
        QFETCH(int, type);
        g_merpMap.insert(kCopper, commodity(kCopper, QStringLiteral("铜5吨"), 50));
        QuoteDock board(QuoteDock::QuoteBoard, nullptr);
        auto* dock = new QuoteDock(type, nullptr);
        connect(dock, &QuoteDock::signal_GetCurMpCode, &board, &QuoteDock::slot_GetCurMpCode);
        dock->resize(400, 200);
        dock->show();
        QVERIFY(QTest::qWaitForWindowExposed(dock));
        m_main->applyQuote(quoteOf(kCopper, 255000.0f, 255000.0f));
        endPass();
        QuoteTable* shown = tableOf(type == QuoteDock::QuoteBoard ? dock->boardTable() : dock->orderBookTable());
        QTRY_VERIFY(shown->rowCount() > 0);
        QTRY_VERIFY(!shown->viewport()->findChildren<QWidget*>().isEmpty());
        QApplication::processEvents();
        TeardownWatch watch(dock);
        delete dock;
        QVERIFY2(watch.fault().isEmpty(), qPrintable(watch.fault()));
    }

    // A cell holding a widget (a row's button) beside its icon: its
    // delegate paints as in the table view, the icon too, which lies
    // outside the widget; the cell alone, in small steps across it, and
    // the whole viewport.
    void iconBesideACellWidget()
    {
        QuoteTable* table = showBoard(3, 700, 160, false);
        QVERIFY(table);
        const QModelIndex index = table->model()->index(1, QuoteDock::ColChart);
        QWidget* button = table->indexWidget(index);
        QVERIFY(button);
        QPixmap square(12, 12);
        square.fill(QColor(0x20, 0xc0, 0x40));
        // Set up as the board's cells are.
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setIcon(QIcon(square));
        table->setItem(1, QuoteDock::ColChart, item);
        // Laid out anew (here as the dock is resized), the button makes room for the icon.
        m_dock->resize(m_dock->width() + 20, m_dock->height());
        QApplication::processEvents();
        table->scrollTo(index);
        QApplication::processEvents();
        const QRect cell = table->visualRect(index);
        QVERIFY(cell.intersects(table->viewport()->rect()));
        // The button stands beside the icon.
        QVERIFY(button->geometry().left() > cell.left() + square.width());
        COMPARE_PAINTS(table, cell, "the button's cell");
        for (int x = cell.left() - 3; x < cell.left() + 20; x += 2)
            COMPARE_PAINTS(table, QRect(x, cell.top() + 2, 5, 9), "a rectangle over the icon");
        COMPARE_PAINTS(table, table->viewport()->rect(), "whole viewport");
    }

    // A span over moved rows or columns (and one hidden among them): the
    // table view paints the span over as many sections from its first one
    // on, whichever cells stand there. Rectangles in small steps over the
    // span and around it, each painted both ways; without the span the
    // paints are the table's own again.
    void spanOverMovedSections_data()
    {
        QTest::addColumn<bool>("columns");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("columns moved") << true << false;
        QTest::newRow("columns moved, one hidden") << true << true;
        QTest::newRow("rows moved") << false << false;
        QTest::newRow("rows moved, one hidden") << false << true;
    }

    void spanOverMovedSections()
    {
        QFETCH(bool, columns);
        QFETCH(bool, hidden);
        QuoteTable* table = showBoard(8, 700, 240, false);
        QVERIFY(table);
        const int firstRow = 1;
        const int firstColumn = QuoteDock::ColHigh;
        table->setSpan(firstRow, firstColumn, 3, 3);
        // A section of the span moved last: the one after the span takes its place.
        QHeaderView* header = columns ? table->horizontalHeader() : table->verticalHeader();
        const int first = columns ? firstColumn : firstRow;
        header->moveSection(header->visualIndex(first + 1), header->count() - 1);
        if (hidden)
            header->hideSection(first + 2);
        QApplication::processEvents();
        const QRect span = table->visualRect(table->model()->index(firstRow, firstColumn));
        const QRect shown = table->viewport()->rect();
        const QRect around = span.adjusted(-15, -9, 15, 9) & shown;
        for (int y = around.top(); y < around.bottom(); y += 4) {
            for (int x = around.left(); x < around.right(); x += 6)
                COMPARE_TO_VIEW(table, QRect(x, y, 9, 5) & shown, "a rectangle over the span");
        }
        COMPARE_TO_VIEW(table, shown, "whole viewport");
        table->clearSpans();
        COMPARE_PAINTS(table, shown, "whole viewport without the span");
    }

    // Any span leaves the paint to the table view, even of a region apart
    // from it: spans of each shape from every cell of the board, reaching
    // past its last row or column from there.
    void everySpanLeavesThePaintToTheView()
    {
        QuoteTable* table = showBoard(4, 700, 160, false);
        QVERIFY(table);
        const QRect shown = table->viewport()->rect();
        for (const QSize& shape : {QSize(2, 1), QSize(1, 2), QSize(2, 2)}) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    table->setSpan(row, column, shape.height(), shape.width());
                    const QRegion apart = QRegion(shown) - table->visualRect(table->model()->index(row, column));
                    bool own = true;
                    const QImage base = painted(table, false, apart);
                    const QImage mine = painted(table, true, apart, &own);
                    const QString where = QStringLiteral("span %1x%2 from %3,%4")
                                              .arg(shape.width())
                                              .arg(shape.height())
                                              .arg(row)
                                              .arg(column);
                    QVERIFY2(!own, qPrintable(where));
                    QVERIFY2(base == mine, qPrintable(where));
                    table->clearSpans();
                }
            }
        }
    }

private:
    QStringList boardCodes(int rows) const { return codesAfter(kCopper, rows); }

    // A board of `rows` rows, shown `width` by `height`, its rows quoted
    // (six-digit prices or four), rising and falling; its table.
    QuoteTable* showBoard(int rows, int width, int height, bool six)
    {
        const QStringList codes = boardCodes(rows);
        for (int i = 0; i < codes.size(); ++i)
            g_merpMap.insert(codes.at(i), commodity(codes.at(i), i == 0 ? QStringLiteral("铜5吨")
                                                                        : QStringLiteral("白银%1千克").arg(i)));
        m_dock = std::make_unique<QuoteDock>(QuoteDock::QuoteBoard, nullptr);
        m_dock->resize(width, height);
        m_dock->show();
        if (!QTest::qWaitForWindowExposed(m_dock.get()))
            return nullptr;
        const float base = six ? 255000.0f : 4000.0f;
        for (int i = 0; i < codes.size(); ++i) {
            m_main->applyQuote(quoteOf(codes.at(i), base, base));
            m_main->applyQuote(quoteOf(codes.at(i), base + (i % 3 - 1) * (six ? 50.0f : 0.5f) * (i + 1), base));
        }
        endPass();
        QApplication::processEvents();
        QuoteTable* table = tableOf(m_dock->boardTable());
        if (!table || table->rowCount() != rows)
            return nullptr;
        return table;
    }

    ClientTestHome m_home;
    ModalAnswerer* m_answerer = nullptr;
    QOrvoClient_MainWindow* m_main = nullptr;
    std::unique_ptr<QuoteDock> m_dock;
};

QTEST_MAIN(TestQuoteTable)
#include "tst_quotetable.moc"
