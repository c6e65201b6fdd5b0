// Writes gathered by a table's repaint batch agree with the same writes on a
// plain table, cell by cell: the same model reports and item signals, the
// same item data, one repaint of the same region, the same pixels. Every
// set of a row's cells in every row, with all columns shown, with one
// hidden, with the view scrolled, within a batch and outside one.
#include "BoardTestSupport.h"
#include "CellRepaints.h"
#include "ClientLook.h"
#include "OpaqueViewport.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRows = 4;
constexpr int kColumns = 6;

// The board's look: its style sheet, an opaque viewport, rows of 26 px.
const QString kBoardSheet = QStringLiteral("background-color : #000000; color: white; gridline-color: gray;");

struct Table
{
    std::unique_ptr<QTableWidget> view;
    PaintRecorder paints;
    std::unique_ptr<QSignalSpy> itemChanges;
    std::unique_ptr<QSignalSpy> modelChanges;
};

void setUp(Table* t, int x)
{
    t->view = std::make_unique<QTableWidget>(kRows, kColumns);
    QTableWidget* view = t->view.get();
    view->setStyleSheet(ClientLook::styleSheet() + QStringLiteral("QTableWidget {") + kBoardSheet
                        + QStringLiteral("}"));
    view->verticalHeader()->hide();
    for (int row = 0; row < kRows; ++row) {
        view->setRowHeight(row, 26);
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(QStringLiteral("%1.%2").arg(row).arg(column));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            view->setItem(row, column, item);
        }
    }
    OpaqueViewport::install(view);
    // Three rows and a half in view, so that the last is cut.
    view->resize(360, view->horizontalHeader()->sizeHint().height() + 3 * 26 + 13 + 2 * view->frameWidth());
    view->move(x, 0);
    view->viewport()->installEventFilter(&t->paints);
    t->itemChanges = std::make_unique<QSignalSpy>(view, &QTableWidget::cellChanged);
    t->modelChanges = std::make_unique<QSignalSpy>(view->model(), &QAbstractItemModel::dataChanged);
}

// A plain table and, beside it, one whose writes its repaint batch gathers.
CellRepaints* setUpPair(Table* plain, Table* batched)
{
    setUp(plain, 0);
    setUp(batched, 400);
    return new CellRepaints(batched->view.get());
}

// The views' layouts done (a zero timer) and painted.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

QImage onScreen(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

}

class TestCellRepaints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ClientLook::apply(*static_cast<QApplication*>(QCoreApplication::instance())); }

    void agreesWithPlainWrites_data()
    {
        QTest::addColumn<int>("hiddenColumn");
        QTest::addColumn<int>("scrolledRows");
        QTest::addColumn<bool>("inBatch");
        QTest::newRow("every column") << -1 << 0 << true;
        QTest::newRow("a column hidden") << 2 << 0 << true;
        QTest::newRow("scrolled down") << -1 << 1 << true;
        QTest::newRow("outside a batch") << -1 << 0 << false;
        QTest::newRow("outside a batch, a column hidden") << 3 << 1 << false;
    }

    void agreesWithPlainWrites()
    {
        QFETCH(int, hiddenColumn);
        QFETCH(int, scrolledRows);
        QFETCH(bool, inBatch);
        Table plain;
        Table batched;
        CellRepaints* repaints = setUpPair(&plain, &batched);
        for (Table* t : {&plain, &batched}) {
            if (hiddenColumn >= 0)
                t->view->setColumnHidden(hiddenColumn, true);
            t->view->show();
            QVERIFY(QTest::qWaitForWindowExposed(t->view.get()));
            t->view->verticalScrollBar()->setValue(scrolledRows);
            settle();
        }
        int written = 0;
        int repainted = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int cells = 1; cells < (1 << kColumns); ++cells) {
                for (Table* t : {&plain, &batched}) {
                    t->paints.reset();
                    t->itemChanges->clear();
                    t->modelChanges->clear();
                }
                ++written;
                const auto write = [row, cells, written](QTableWidget* view) {
                    for (int column = 0; column < kColumns; ++column) {
                        if (cells & (1 << column))
                            view->item(row, column)->setText(QString::number(written * 10 + column));
                    }
                    // A role without a change writes nothing.
                    view->item(row, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                };
                write(plain.view.get());
                if (inBatch) {
                    const CellRepaints::Batch batch(repaints);
                    write(batched.view.get());
                    // Nothing is repainted before the batch ends.
                    QCoreApplication::sendPostedEvents();
                    QCOMPARE(batched.paints.paints, 0);
                } else {
                    write(batched.view.get());
                }
                QCoreApplication::sendPostedEvents();
                const QString at = QStringLiteral("row %1, cells %2").arg(row).arg(cells, 0, 2);
                QVERIFY2(batched.paints.paints <= 1, qPrintable(at));
                QVERIFY2(batched.paints.region == plain.paints.region, qPrintable(at));
                QCOMPARE(batched.paints.paints > 0, plain.paints.paints > 0);
                repainted += batched.paints.paints;
                // The table widget's cell signals and the model's reports, cell by cell.
                QVERIFY2(*batched.itemChanges == *plain.itemChanges, qPrintable(at));
                QCOMPARE(batched.modelChanges->count(), plain.modelChanges->count());
                for (int i = 0; i < plain.modelChanges->count(); ++i) {
                    for (int arg : {0, 1}) {
                        const auto p = plain.modelChanges->at(i).at(arg).value<QModelIndex>();
                        const auto b = batched.modelChanges->at(i).at(arg).value<QModelIndex>();
                        QCOMPARE(b.row(), p.row());
                        QCOMPARE(b.column(), p.column());
                    }
                }
                for (int column = 0; column < kColumns; ++column) {
                    const auto dataOf = [row, column](const Table& t) {
                        return t.view->model()->itemData(t.view->model()->index(row, column));
                    };
                    QCOMPARE(dataOf(batched), dataOf(plain));
                }
                QVERIFY2(onScreen(batched.view.get()) == onScreen(plain.view.get()), qPrintable(at));
            }
        }
        // The sweep wrote cells in view.
        QVERIFY(repainted > 0);
    }

    // Cells of several rows in one batch (nested): one repaint, of their union.
    void severalRowsInOneBatch()
    {
        Table plain;
        Table batched;
        CellRepaints* repaints = setUpPair(&plain, &batched);
        for (Table* t : {&plain, &batched}) {
            t->view->show();
            QVERIFY(QTest::qWaitForWindowExposed(t->view.get()));
            settle();
            t->paints.reset();
        }
        const auto write = [](QTableWidget* view) {
            view->item(0, 1)->setText(QStringLiteral("a"));
            view->item(1, 3)->setText(QStringLiteral("b"));
            view->item(2, 1)->setText(QStringLiteral("c"));
            view->item(2, 2)->setText(QStringLiteral("d"));
        };
        write(plain.view.get());
        {
            const CellRepaints::Batch batch(repaints);
            const CellRepaints::Batch nested(repaints);
            write(batched.view.get());
        }
        QCoreApplication::sendPostedEvents();
        // The plain table's cells may go as their bounding rectangle; the
        // batch repaints the cells alone, which the plain repaint covers.
        QCOMPARE(batched.paints.paints, 1);
        QRegion cells;
        for (const QPoint& cell : {QPoint(1, 0), QPoint(3, 1), QPoint(1, 2), QPoint(2, 2)})
            cells += batched.view->visualRect(batched.view->model()->index(cell.y(), cell.x()));
        QCOMPARE(batched.paints.region, cells & batched.view->viewport()->rect());
        QVERIFY((batched.paints.region - plain.paints.region).isEmpty());
        QVERIFY(onScreen(batched.view.get()) == onScreen(plain.view.get()));
    }
};

QTEST_MAIN(TestCellRepaints)
#include "tst_cellrepaints.moc"
