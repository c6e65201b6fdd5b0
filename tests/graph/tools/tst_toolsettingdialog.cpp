// The drawing-tool settings dialog: its form, what it shows for a tool's
// record, what OK writes and Cancel leaves, colours it does not offer, reuse
// for several tools, and the keyboard it holds while shown.
#include "FakeToolCanvas.h"
#include "TEVCLIENT_AnalysisAlgorithmsSettingDialog.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "ToolFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
typedef TEVCLIENT_AnalysisAlgorithmsSettingDialog Dialog;
// Owns the tool that makeTool() returns, while the dialog is handed only a raw pointer to its
// record. Tests declare the tool before the dialog, so the dialog is destroyed first and its
// record outlives it.
typedef std::unique_ptr<TEVCLIENT_AnalysisAlgorithmsBase> ToolPtr;

// Exposes how many receivers the dialog's accepted() has.
class ProbeDialog : public Dialog
{
public:
    // QObject::receivers() is protected, so a subclass is needed to call it.
    int acceptedReceivers() const { return receivers(SIGNAL(accepted())); }
};

// Finds a child at any depth by object name and type, so a right name with the wrong widget type
// also counts as missing. A miss aborts the whole run through qFatal(), because QVERIFY cannot be
// used in a function that returns a value; callers can therefore use the result unchecked.
template <typename T>
T* field(QDialog* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no field %s", name);
    return widget;
}

// Finds the button by its standard role, not its label, so translated text does not matter.
// click() runs the connected slots before it returns, so a test can check the record on the next
// line.
void pressOk(QDialog* dialog)
{
    field<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

void pressCancel(QDialog* dialog)
{
    field<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
}
}

// Qt Test runs the private slots in the order declared, with initTestCase() first. Each test
// builds its own dialog and tools; only the canvas is shared.
class TestToolSettingDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void form();
    void showsTheRecord_data();
    void showsTheRecord();
    void okWritesTheRecord();
    void cancelChangesNothing();
    void unlistedValuesShowTheFirstEntry();
    void emptyTitleIsNamedAgain();
    void reuseKeepsOneConnection();
    void holdsTheKeyboardWhileShown();

private:
    // Made once before the first tool and kept until the test object is destroyed.
    std::unique_ptr<FakeToolCanvas> m_canvas;
};

void TestToolSettingDialog::initTestCase()
{
    m_canvas.reset(new FakeToolCanvas);
}

void TestToolSettingDialog::form()
{
    Dialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("TEVCLIENT_AnalysisAlgorithmsSettingDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    // Size, minimum and maximum are equal, so the dialog cannot be resized.
    QCOMPARE(dialog.size(), QSize(487, 235));
    QCOMPARE(dialog.minimumSize(), QSize(487, 235));
    QCOMPARE(dialog.maximumSize(), QSize(487, 235));
    auto* tabs = field<QTabWidget>(&dialog, "tabWidget");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("普通"));
    QCOMPARE(field<QLabel>(&dialog, "label")->text(), QStringLiteral("名称："));
    QCOMPARE(field<QLabel>(&dialog, "label_2")->text(), QStringLiteral("说明："));
    QCOMPARE(field<QLabel>(&dialog, "label_3")->text(), QStringLiteral("风格："));
    QCOMPARE(field<QLabel>(&dialog, "label_4")->text(), QStringLiteral("填充色："));
    // The dialog has not been shown, so isVisible() would be false for every child. isHidden() is
    // true only because the check box itself was hidden.
    QVERIFY(field<QCheckBox>(&dialog, "checkBox")->isHidden());
    QCOMPARE(field<QComboBox>(&dialog, "comboBox")->size(), QSize(128, 22));
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_2")->size(), QSize(75, 22));
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_3")->size(), QSize(75, 22));
    const QStringList names = QColor::colorNames();
    // The line and fill colour boxes both list Qt's named colours in Qt's order. The icon is
    // sampled near its middle to see that the swatch matches the name.
    for (const char* box : {"comboBox", "comboBox_5"}) {
        auto* colours = field<QComboBox>(&dialog, box);
        QCOMPARE(colours->count(), names.size());
        QCOMPARE(colours->itemText(0), names.first());
        QCOMPARE(colours->itemIcon(0).pixmap(12, 12).toImage().pixelColor(5, 5), QColor(names.first()));
    }
    QCOMPARE(dialog.colours().size(), names.size());
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_2")->count(), 5);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_3")->count(), 6);
    QVERIFY(!dialog.isModal());
}

// fillRow says whether the fill label and box are visible; fill is the colour selected in the box
// even when it is hidden. The channel row shows that the two are independent: its fill is blue,
// yet the row stays hidden.
void TestToolSettingDialog::showsTheRecord_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("fillRow");
    QTest::addColumn<QString>("fill");
    QTest::newRow("segment") << 0 << false << QStringLiteral("white");
    QTest::newRow("Gann line") << 4 << false << QStringLiteral("white");
    QTest::newRow("box") << 9 << true << QStringLiteral("blue");
    QTest::newRow("ellipse") << 10 << true << QStringLiteral("blue");
    QTest::newRow("channel") << 11 << false << QStringLiteral("blue");
}

void TestToolSettingDialog::showsTheRecord()
{
    QFETCH(int, id);
    QFETCH(bool, fillRow);
    QFETCH(QString, fill);
    ToolPtr tool(makeTool(id));
    tool->getProperty()->remark = QStringLiteral("看涨");
    Dialog dialog;
    dialog.loadProperty(tool->getProperty());
    // isVisible() on the fill row is only meaningful once the dialog itself is shown.
    dialog.show();
    // The serial number is read from the record, so the expected title does not assume how tools
    // are numbered.
    const QString title = tool->getName() + QString::number(tool->getProperty()->serialNo);
    QCOMPARE(field<QLineEdit>(&dialog, "lineEdit")->text(), title);
    QCOMPARE(field<QLineEdit>(&dialog, "lineEdit_2")->text(), QStringLiteral("看涨"));
    QCOMPARE(field<QComboBox>(&dialog, "comboBox")->currentText(), QStringLiteral("red"));
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_2")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_3")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_5")->currentText(), fill);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_5")->isVisible(), fillRow);
    QCOMPARE(field<QLabel>(&dialog, "label_4")->isVisible(), fillRow);
    // Showing the title fixed it in the record, even when cancelled.
    pressCancel(&dialog);
    QCOMPARE(tool->getProperty()->title, title);
}

void TestToolSettingDialog::okWritesTheRecord()
{
    TEVCLIENT_GraphWidget chart;
    // Lets the new chart's first repaint finish. Otherwise the repaintPending() check after OK
    // could pass without the dialog having asked for anything.
    QTRY_VERIFY(!chart.repaintPending());
    ToolPtr tool(makeTool(4));
    Dialog dialog;
    dialog.setChart(&chart);
    dialog.loadProperty(tool->getProperty());
    dialog.show();
    field<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("主趋势"));
    field<QLineEdit>(&dialog, "lineEdit_2")->setText(QStringLiteral("周线"));
    field<QComboBox>(&dialog, "comboBox")->setCurrentText(QStringLiteral("green"));
    field<QComboBox>(&dialog, "comboBox_2")->setCurrentIndex(2);
    field<QComboBox>(&dialog, "comboBox_3")->setCurrentIndex(3);
    // The hidden fill box still counts.
    field<QComboBox>(&dialog, "comboBox_5")->setCurrentText(QStringLiteral("yellow"));
    pressOk(&dialog);
    const TEVCLIENT_AnalysisAlgorithmsProperty* record = tool->getProperty();
    QCOMPARE(record->title, QStringLiteral("主趋势"));
    QCOMPARE(record->remark, QStringLiteral("周线"));
    // The name "green" is the darker 0,128,0 and differs from Qt::green, so the expected colour is
    // built from the name too.
    QCOMPARE(record->pen.color(), QColor(QStringLiteral("green")));
    // Style index 2 is stored as DotLine, and width index 3 as a width of 3.
    QCOMPARE(record->pen.style(), Qt::DotLine);
    QCOMPARE(record->pen.width(), 3);
    QCOMPARE(record->brush.color(), QColor(QStringLiteral("yellow")));
    // The colours the pen and brush were made with stay.
    QCOMPARE(record->lineColor, QColor(Qt::red));
    QCOMPARE(record->fillColor, QColor(Qt::white));
    // No events are processed after OK, so the requested repaint is still waiting here.
    QVERIFY(chart.repaintPending());
    QVERIFY(!dialog.isVisible());
}

void TestToolSettingDialog::cancelChangesNothing()
{
    ToolPtr tool(makeTool(9));
    // Called for its effect on the record: the title is settled before the copy is taken. Loading
    // names an untitled tool, so a copy with an empty title would differ from the record even
    // after a correct cancel.
    tool->getDescription();
    const TEVCLIENT_AnalysisAlgorithmsProperty before(*tool->getProperty());
    Dialog dialog;
    dialog.loadProperty(tool->getProperty());
    dialog.show();
    field<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("x"));
    field<QComboBox>(&dialog, "comboBox")->setCurrentText(QStringLiteral("green"));
    field<QComboBox>(&dialog, "comboBox_3")->setCurrentIndex(5);
    pressCancel(&dialog);
    const TEVCLIENT_AnalysisAlgorithmsProperty* record = tool->getProperty();
    QCOMPARE(record->title, before.title);
    QCOMPARE(record->pen, before.pen);
    QCOMPARE(record->brush, before.brush);
    // Closing the window is a cancel too.
    dialog.show();
    field<QLineEdit>(&dialog, "lineEdit")->setText(QStringLiteral("y"));
    dialog.close();
    QCOMPARE(record->title, before.title);
}

void TestToolSettingDialog::unlistedValuesShowTheFirstEntry()
{
    ToolPtr tool(makeTool(10));
    TEVCLIENT_AnalysisAlgorithmsProperty* record = tool->getProperty();
    // None of these has an entry: no named colour is 1,2,3, width 9 is past the six widths, and a
    // custom dash is not among the five styles.
    record->pen = QPen(QColor(1, 2, 3), 9, Qt::CustomDashLine);
    record->brush.setColor(QColor(250, 251, 252));
    Dialog dialog;
    dialog.loadProperty(record);
    const QString first = QColor::colorNames().first();
    QCOMPARE(field<QComboBox>(&dialog, "comboBox")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox")->currentText(), first);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_2")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_3")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(&dialog, "comboBox_5")->currentIndex(), 0);
    // OK stores what the boxes show.
    dialog.show();
    // Pressing OK without any edit therefore replaces the unlisted values: width 9 becomes 0 and
    // the custom dash becomes a solid line.
    pressOk(&dialog);
    QCOMPARE(record->pen.color(), QColor(first));
    QCOMPARE(record->pen.style(), Qt::SolidLine);
    QCOMPARE(record->pen.width(), 0);
    QCOMPARE(record->brush.color(), QColor(first));
}

void TestToolSettingDialog::emptyTitleIsNamedAgain()
{
    ToolPtr tool(makeTool(3));
    tool->getProperty()->title = QStringLiteral("旧名");
    Dialog dialog;
    dialog.loadProperty(tool->getProperty());
    dialog.show();
    field<QLineEdit>(&dialog, "lineEdit")->clear();
    pressOk(&dialog);
    // Asks through getDescription() instead of reading title, so the test holds whether the name
    // is made at OK or when next asked for.
    QCOMPARE(tool->getDescription(), QStringLiteral("黄金分割线") + QString::number(tool->getProperty()->serialNo));
}

void TestToolSettingDialog::reuseKeepsOneConnection()
{
    ToolPtr first(makeTool(0));
    ToolPtr second(makeTool(1));
    ProbeDialog dialog;
    // Six loads in all. A dialog that connected afresh on every load would end with six receivers,
    // and one OK would run the handler six times.
    for (int i = 0; i < 3; ++i) {
        dialog.loadProperty(first->getProperty());
        dialog.loadProperty(second->getProperty());
    }
    QCOMPARE(dialog.acceptedReceivers(), 1);
    dialog.show();
    field<QComboBox>(&dialog, "comboBox")->setCurrentText(QStringLiteral("blue"));
    pressOk(&dialog);
    // OK writes only to the record loaded last; the first tool keeps its red pen.
    QCOMPARE(second->getProperty()->pen.color(), QColor(Qt::blue));
    QCOMPARE(first->getProperty()->pen.color(), QColor(Qt::red));
}

void TestToolSettingDialog::holdsTheKeyboardWhileShown()
{
    // A focused chart holds the application's keys...
    QTemporaryDir dataHome;
    QVERIFY(dataHome.isValid());
    // Set before the manager is created, so a data path looked up from this variable falls in the
    // temporary directory.
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(7);
    std::unique_ptr<TEVCLIENT_GraphWidget> chart(manager->showWidget(QStringLiteral("AG"), 0));
    QVERIFY(chart);
    manager->setFocusWidget(chart.get());
    QVERIFY(manager->chartHasKeyboard());

    // ...until the dialog shows, so typing reaches the dialog's fields.
    ToolPtr tool(makeTool(0));
    Dialog dialog;
    dialog.loadProperty(tool->getProperty());
    // Loading a record leaves the keyboard with the chart; only showing the dialog takes it.
    QVERIFY(manager->chartHasKeyboard());
    dialog.show();
    // Typed keys need a focused field in an active window, so wait for activation before typing.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!manager->chartHasKeyboard());
    auto* title = field<QLineEdit>(&dialog, "lineEdit");
    title->setFocus();
    title->clear();
    QTest::keyClicks(title, QStringLiteral("abc"));
    QCOMPARE(title->text(), QStringLiteral("abc"));
    // Closed, it gives the keys back; shown again, it takes them again.
    pressCancel(&dialog);
    QVERIFY(manager->chartHasKeyboard());
    dialog.show();
    // Checked without waiting for activation, so the handover has to happen within show() itself.
    // The hide() below gives the keys back without OK or Cancel.
    QVERIFY(!manager->chartHasKeyboard());
    dialog.hide();
    QVERIFY(manager->chartHasKeyboard());

    // The chart goes before the manager that made it. Left to the end of the scope, it would be
    // destroyed after the manager.
    chart.reset();
    TEVCLIENT_DataManager::deleteGlobalDM();
}

// Creates the QApplication that widgets need before any slot runs. The moc output is included
// below because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestToolSettingDialog)
#include "tst_toolsettingdialog.moc"
