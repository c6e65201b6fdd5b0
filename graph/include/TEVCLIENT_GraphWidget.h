#pragma once

#include "ChartPointer.h"
#include "TEVCLIENT_ChartSettings.h"
#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>

class ChartGridLayer;
struct ChartDrawnScene;
struct ChartSceneKey;
class ChartLabelInk;
class ChartTextCache;
namespace ChartStrokes {
struct ChartColumns;
class ColumnBatch;
}
struct ChartGridLook;
class QAction;
class QImage;
class QMenu;
class QPainter;
namespace ChartStatusText {
struct Line;
}
namespace ChartTextLine {
struct Piece;
}
class TEVCLIENT_AnalysisAlgorithmsPool;
class TEVCLIENT_DataAtom;
class TEVCLIENT_FenshiHelper;
class TEVCLIENT_IndicantInterface;
class TEVCLIENT_IndicantList;
class TEVCLIENT_SpliterHelper;
class TEVCLIENT_GraphWidget;

// Moves a chart by 10 pixels every 100 ms while a scroll key or a tool bar
// scroll button is held.
class TEVCLIENT_EXPORT _KeyScrollHelper : public QObject
{
    Q_OBJECT
public:
    explicit _KeyScrollHelper(TEVCLIENT_GraphWidget* chart);
    // Stores the direction; starts the timer with one step at once unless it runs.
    void start(int direction);
    void stop() { m_timer.stop(); }
    bool isRunning() const { return m_timer.isActive(); }
    int direction() const { return m_direction; }

public slots:
    void slot_Timeout();

private:
    QTimer m_timer;
    TEVCLIENT_GraphWidget* m_chart;
    int m_direction = 0;
};

// The chart window of one commodity. The data manager creates it (at most
// one per commodity) and the client's chart area shows it in a sub-window.
// Nearly all of its state lives in the 52-byte settings block, which the
// chart keeps per commodity in "W<code>Settings.dat".
class TEVCLIENT_EXPORT TEVCLIENT_GraphWidget : public QWidget
{
    Q_OBJECT
public:
    enum GRAPH_TYPE { GRAPH_CANDLE = 0, GRAPH_BAMBOO = 1, GRAPH_LINE = 2 };
    // Panes of the splitter.
    enum Pane { PricePane = 0, VolumePane = 1, IndicatorPane = 2, PaneCount = 3 };
    typedef TEVCLIENT_ChartSettings::Param Param;

    explicit TEVCLIENT_GraphWidget(QWidget* parent = nullptr);
    // The least height a chart takes (its minimum height): its price pane
    // and time axis always fit; lower panes fold away in charts too low for
    // them. Windows that hold a chart keep at least this much room for it.
    static int minimumChartHeight();
    // Saves the settings and forgets the chart in its product entry when it
    // goes without a close event; deletes what it owns.
    ~TEVCLIENT_GraphWidget() override;

    void setProductCode(const QString& code) { m_code = code; }
    const QString& productCode() const { return m_code; }

    // --- Settings file and settings block -----------------------------------
    // true writes "W<code>Settings.dat", false reads it or applies the defaults.
    void serialize(bool save);
    // The settings file of this chart; empty for a code that cannot name a
    // file of its own (a path separator or "..").
    QString settingsFilePath() const;
    const TEVCLIENT_ChartSettings& settings() const { return m_settings; }
    quint32 settingsWord() const { return m_settings.word(); }
    // Indicator parameters in the settings block.
    int getParam(Param p) const { return m_settings.param(p); }
    void setParam(Param p, int value) { m_settings.setParam(p, value); }

    // --- Period, graph type, size -------------------------------------------
    // Shows the period 0..9 (others are ignored): swaps the old cache out,
    // opens the new one and asks for its history.
    void setTimeType(int type);
    int getTimeType() const { return m_settings.timeType(); }
    int getGraphType() const { return m_settings.graphType(); }
    void setGraphType(GRAPH_TYPE type);
    int sizeIndex() const { return m_settings.sizeIndex(); }
    // Pixels between candle centres, candle half width and pen width of the
    // size index (the intraday chart always uses the smallest size).
    int getSpace() const;
    int getHalfWidth() const;
    int getLineWidth() const;
    // True when the size index moved by step stays within 0..5.
    bool canChangeSize(int step) const;
    // Moves the size index by step when it stays within 0..5, then re-checks the anchor.
    void changeSize(int step);

    // --- Scrolling ----------------------------------------------------------
    // Pins the view to the oldest visible candle and moves it every 100 ms
    // (direction -1 toward older candles, +1 toward newer ones).
    void startKeyScroll(int direction);
    void stopKeyScroll();
    // Drops the anchor when the newest candle is back in view, then repaints.
    void tryResetAnchor();
    _KeyScrollHelper* keyScroller() const { return m_keyScroller; }
    // The pane (0..2) a point lies in by the splitter's boundaries, -1 for none.
    int paneAt(const QPoint& point) const;
    // The shown pane (0..2) whose rectangle holds a point, -1 for none: the
    // time axis, the price axis and the room around the panes are in none.
    int plotPaneAt(const QPoint& point) const;
    // The one candle (intraday: point) whose values the panels, legends,
    // information line and cross-hair show for a pointer at `cursor`: the
    // candle under it while it is over a drawn candle in a pane, otherwise
    // the newest candle whose column is drawn; none when no candle is drawn.
    QSharedPointer<tAtom> atomForValues(const QPoint& cursor);
    // The text of the cross-hair's value box for a pointer at `cursor`: the
    // price, volume or indicator value of its row in the pane it is over
    // (never below 0 for a window of prices none of which is); null off the
    // panes.
    QString crossHairValue(const QPoint& cursor) const;

    // --- Context menu -------------------------------------------------------
    // Runs a built context menu at a global position and returns the chosen
    // action; the default runs it modally. Tests replace it to check the menu.
    typedef std::function<QAction*(QMenu& menu, const QPoint& globalPos)> MenuRunner;
    void setMenuRunner(const MenuRunner& runner) { m_menuRunner = runner; }
    // The intraday axis of period 9.
    TEVCLIENT_FenshiHelper* fenshiHelper() const { return m_fenshi; }

    // --- Switches -----------------------------------------------------------
    void showGrid(bool show);
    void showCross(bool show);
    void showCurPriceLine(bool show);
    void setExactConverterFlag(bool on);

    // --- Repainting and data ------------------------------------------------
    // Marks the image invalid (when asked) and repaints the whole chart in
    // the next frame: at once after a quiet spell, else 50 ms after the
    // frame before.
    void needUpdate(bool invalidate);
    // A live price changed the newest candle of the shown period or began a
    // new one. The next frame (as for needUpdate) draws again what that
    // changed and repaints only that: the newest candles' columns, the
    // current-price box and line and the texts around the panes; the whole
    // picture when the window or a scale moved.
    void newestCandleChanged();
    // A frame at once, 50 ms after the one before or not: a floating panel's
    // coalesced text is due, and shows in it.
    void frameNow();
    // The end of a turn of the event loop that brought live prices (the data
    // manager's quoteFrameMs apart while they flow): a frame waiting on the
    // timer that is asked for at once or falls due before the middle of the
    // next hand-off interval is drawn now, with the prices, instead of
    // painting again after them or waking the thread on its own; so is a
    // frame for a floating panel whose coalescing ends before the next turn.
    void quoteTurn();
    // Sends the history request of the current period when one is due.
    void tryGetData();
    // Marks a drag or key scroll in progress (settings bits 0x20 and 0x40);
    // while one is, the chart asks for older pages of history.
    void setScrollingFlags(bool dragging, bool keyScrolling);
    // Drops the scroll anchor: the chart follows the newest candle again.
    void resetAnchor();
    // Pins the view to a candle (its time, its centre x, the direction of the move).
    void setScrollAnchor(const QSharedPointer<tScrollAnchor>& anchor) { m_anchor = anchor; }
    // The visible window of candles from the current cache: window around
    // the scroll anchor, high/low scan, price and volume scales, and the
    // request for older history when a scroll reached the oldest candle.
    void updateOnScreenData();
    // Rebuilds the off-screen image of the chart (grids, axes, candles,
    // volume bars, indicators, drawing tools).
    void updateBuffer();
    // The off-screen image; null before the first rebuild.
    const QImage* offscreenImage() const { return m_image; }

    // --- Geometry -----------------------------------------------------------
    // Rectangle of pane 0..2, recomputed from the splitter when asked.
    QRect& getRect(int pane, bool recompute);
    QRect getBottomRect();
    // Price pane row of a value; false without a price scale.
    bool getYPosFromValue(double value, int& y) const;
    // Price of a price pane row; always true.
    bool getYValueFromPos(int y, double& value) const;
    bool getTimeFromXPos(int x, QDateTime& time);
    bool getXPosFromTime(const QDateTime& time, int& x);
    QSharedPointer<tAtom> getAtomFromXPos(int x, int* centreX = nullptr);
    // Translates the painter by the exact-scroll offset while scrolling.
    void setPainterTransForExactScroll(QPainter& painter, bool recompute);
    // Length in seconds of a candle of the time type (the intraday chart's
    // points are a minute apart); 0 outside 0..9.
    static int periodSeconds(int timeType);
    // Volume scale of the volume pane, and the visible candles with the
    // highest high and the lowest low.
    double volumeTopValue() const { return m_volumeTop; }
    double volumeUnitsPerPixel() const { return m_volumeUnit; }
    int highestIndex() const { return m_highestIndex; }
    int lowestIndex() const { return m_lowestIndex; }
    int exactScrollOffset() const { return m_exactOffset; }

    // --- Indicators ---------------------------------------------------------
    void setIndicantVisible(const QString& name, bool visible);
    void setIndicantVisible(TEVCLIENT_IndicantInterface* indicator, bool visible);
    bool getIndicantVisible(const QString& name) const;
    void getIndicantNames(QStringList& names) const;
    void setFlowingWidgetVisible(TEVCLIENT_IndicantInterface* indicator, bool visible);
    // Places the panel host on the price pane with the panels it has room for.
    void updateFlowingWidget();
    TEVCLIENT_IndicantInterface* getIndicantFromPos(int x, int y);
    // Runs the settings dialog of the first indicator of that name that has
    // one; on acceptance saves the settings and colours and repaints all charts.
    void startIndicantSetting(const QString& name);

    // --- Drawing tools ------------------------------------------------------
    // The current period's tool pool adds its menu / arms a tool type.
    void addContentMenu(QMenu& menu);
    void registerAAnalysisAlgorithm(int type);
    // The tool pool of a period; null outside 0..9.
    TEVCLIENT_AnalysisAlgorithmsPool* analysisPool(int timeType) const;
    // Replaces the pool of a period (the chart owns it; the old one is deleted).
    void setAnalysisPool(int timeType, TEVCLIENT_AnalysisAlgorithmsPool* pool);

    // --- What indicators and tools read -------------------------------------
    TEVCLIENT_DataAtom* currentCache() const { return m_cache; }
    const QVector<QSharedPointer<tAtom>>& visibleAtoms() const { return m_visible; }
    const QVector<QSharedPointer<tAtom>>& warmUpAtoms() const { return m_warmUp; }
    QSharedPointer<tScrollAnchor> anchor() const { return m_anchor; }
    // x of the centre of the first visible candle.
    quint16 firstCandleX() const { return m_firstX; }
    // The part of the off-screen image being drawn, in widget pixels: the
    // whole image for a rebuild; what is drawn wholly outside it leaves no
    // pixel.
    const QRect& partBeingDrawn() const { return m_scenePart; }
    double priceTopValue() const { return m_priceTop; }
    double priceUnitsPerPixel() const { return m_priceUnit; }
    // The indicator pane's scale, written by the indicators' range step.
    double subChartTopValue() const { return m_subTop; }
    double subChartUnitsPerPixel() const { return m_subUnit; }
    void setSubChartScale(double topValue, double unitsPerPixel);
    TEVCLIENT_IndicantInterface* rememberedSubChartIndicant() const { return m_rememberedSub; }
    void setRememberedSubChartIndicant(TEVCLIENT_IndicantInterface* indicator) { m_rememberedSub = indicator; }
    QSharedPointer<tAtom> hoveredAtom() const { return m_hovered; }
    // The texts drawn over the image at each paint (the information line,
    // the panes' titles and legends, the cross-hair's boxes), kept measured
    // and laid out.
    ChartTextCache* overlayTexts();
    TEVCLIENT_IndicantList* indicantList() const { return m_indicants; }
    QWidget* panelHost() const { return m_panelHost; }
    TEVCLIENT_SpliterHelper* splitter() const { return m_splitter; }

    // The waiting timer repaints the chart's waiting texts while the link is down.
    void startWaitingTimer(int ms) { m_waitTimer.start(ms); }
    void stopWaitingTimer() { m_waitTimer.stop(); }
    bool isWaiting() const { return m_waitTimer.isActive(); }
    bool repaintPending() const { return m_repaintTimer.isActive(); }
    // The 50 ms single-shot timer whose tick repaints the chart.
    const QTimer& repaintTimer() const { return m_repaintTimer; }
    // The data manager goes before the chart: its caches are gone.
    void detachFromCache() { m_cache = nullptr; }

signals:
    void signal_UnderMouseItemChanged(QSharedPointer<tAtom> current, QSharedPointer<tAtom> previous);

protected slots:
    void slot_NeedUpdate();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Ends a drag scroll: clears its bit and re-checks the anchor.
    void endDrag();
    // The hidden key sequence that switches the on-screen debug mode.
    void checkDebugSequence(QKeyEvent* event);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Painting: the scene into the off-screen image, the overlay over it
    // for the pointer at `mouse` (mouseInWidget, read once a paint).
    void drawForeground(QPainter& painter, const QPoint& mouse);
    // The pointer in widget coordinates, its place from the events mapped
    // through where the chart is now; off the chart (offChart) while the
    // pointer is not over it.
    QPoint mouseInWidget() const { return m_pointer.at(offChart()); }
    static QPoint offChart() { return QPoint(-1, -1); }
    void paintScene(QPaintEvent* event);
    void drawItems(QPainter& painter);
    void _drawCandle(QPainter& painter, int x, int yHigh, int yLow, int yOpen, int yClose, double openMinusClose);
    void _drawBamboo(QPainter& painter, int x, int yHigh, int yLow, int yOpen, int yClose, double openMinusClose);
    void _drawGrid(QPainter& painter, const QRect& rect, double top, double perPixel, bool plainNumbers);
    // An axis label right of the panes at baseline `y`, unless its ink meets
    // `box` (the current-price box, drawn after the labels, takes the place
    // of those it would touch); its ink is kept for the cross-hair's box.
    void drawAxisLabel(QPainter& painter, int y, const QString& text, const QRect& box);
    // The rectangle a time mark drawn from `baseline` may ink.
    QRect timeMarkInk(const QPainter& painter, const QPoint& baseline, const QString& text);
    // Whether the pane's grid is drawn (the chart is wide enough and the pane shown).
    bool gridPaneShown(int pane) const;
    void gridLook(ChartGridLook* look) const;
    void drawGrid0(QPainter& painter);
    void drawPriceBox(QPainter& painter);
    // Where the current-price box goes before it grows to its text; null when it is not drawn.
    QRect priceBoxArea() const;
    void drawGrid1(QPainter& painter);
    void drawGrid2(QPainter& painter);
    void drawBottomTime(QPainter& painter);
    void drawTransNum(QPainter& painter);
    void drawMaxOrMinValue(QPainter& painter, QPoint& point, double value);
    void drawDBGInfo(QPainter& painter);
    void drawTempInfo(QPainter& painter);
    void drawIndicants(QPainter& painter);
    void drawIndicantText(QPainter& painter);

private:
    friend class TEVCLIENT_FenshiHelper;  // reads the window's extremes and the volume scale
    // Centre x of the visible candle i.
    int candleX(int i) const { return m_firstX + i * getSpace(); }
    bool isScrolling() const;
    // Pens of one rebuild: candles and bars rising, falling and unchanged.
    struct CandlePens
    {
        QPen rising;
        QPen falling;
        QPen flat;
    };
    void prepareCandlePens();
    // The pen of a candle that rose (open minus close below 0), fell or
    // stayed, and the batch its one-pixel columns go to.
    const QPen& candlePen(double openMinusClose, ChartStrokes::ColumnBatch** columns) const;
    // The product text of the information line.
    QString productText() const;
    // The status text and its pen, as the link and the cache stand.
    ChartStatusText::Line statusLine() const;
    // The information line above the price pane with the status text at
    // its right, one line of captions and figures.
    void drawInfoLine(QPainter& painter, QVector<ChartTextLine::Piece> line);
    // The volume pane's title with the volume shown.
    void drawVolumeTitle(QPainter& painter, const QString& volume);
    // The rows between a shown pane and the shown pane above it (or the
    // widget's top), across the widget: where the pane's title or legend,
    // and above the price pane the information line, stand.
    QRect rowsAbove(int pane) const;
    // Rows of the price pane's scale, from the highest high to the lowest
    // low when no panel covers its top (the rectangle last computed).
    int priceScaleRows() const;
    // The exact-scroll offset of the current window (0 when not scrolling).
    int computeExactOffset() const;
    // Whether the visible candle (or intraday point) i, moved by the
    // exact-scroll `offset`, puts any column inside the price pane's frame,
    // where its drawing is clipped: the candles drawn are exactly the ones
    // the price scale counts.
    bool drawnInPricePane(int i, int offset) const;
    // One visible sub-chart indicator at most, with its pane shown.
    void showLoadedSubChart();
    // The geometry step, on every road to a size or to a change of what is
    // on: lays the panes and the floating panels out by the one layout
    // function of the chart's size and what is on, and places the panel
    // host on the price pane.
    void applyLayout();
    // Takes a dragged pane's height as the height it keeps.
    void takePaneWishes();
    // The one input of a lower pane's switch, on every road (the splitter,
    // the menu, a double click, the indicators): turns the pane on or off
    // and lays the chart out. On in a chart too low for it (or the
    // indicator pane on the intraday chart, which has none), it waits
    // folded; off, it stays off whatever the chart's size.
    void switchPane(int pane, bool on);
    // Whether a top-level indicator is on in the chart, as the menus tick
    // it: a sub-chart indicator only with the indicator pane on.
    bool indicantOn(const TEVCLIENT_IndicantInterface* indicator) const;

    // Sets a "hidden" bit; true when it changed (and the image was invalidated).
    bool setHiddenBit(quint32 bit, bool show);
    void setHovered(const QSharedPointer<tAtom>& atom);
    // Makes atomForValues(cursor) the hovered candle, telling the panels
    // when it changed.
    void followPointer(const QPoint& cursor);
    // Whether any column from first to last lies inside the panes' frames,
    // to which candles, volume bars and lines are clipped.
    bool columnsDrawn(int first, int last) const;
    bool columnDrawn(int x) const { return columnsDrawn(x, x); }
    // The visible index of the candle under a pointer over a drawn candle
    // in a pane; -1 elsewhere.
    int drawnIndexAt(const QPoint& cursor);
    // The visible index of the newest candle whose column is drawn; -1 for none.
    int newestDrawnIndex() const;
    // The repaint timer's tick: the floating panels' due texts, then one repaint.
    void repaintTick();
    // A frame, whole, when the pointer is no longer where the overlay on
    // the screen has it.
    void pointerMayHaveMoved();
    // Starts the repaint timer for the next frame unless it runs.
    void startFrame();
    // Milliseconds since the last frame began (a whole repaint interval
    // before the first).
    qint64 sinceFrame() const;
    // Works out the scene for the chart as it stands: pane rectangles, the
    // window of candles, scales, indicators and the hovered candle; false
    // when the cache holds no candles.
    // `newestOnly`: a live quote changed the newest candle alone since the
    // last update, and the indicators compute what that candle moves.
    bool updateSceneData(bool newestOnly = false);
    // Draws the scene into `area` of the off-screen image (the whole image
    // when null), everything else in the image as it was; with `keepLabels`
    // the axis labels' ink is kept afresh (once per drawing of the image).
    void drawScene(const QRect& area, bool hasData, bool keepLabels = true);
    // The key of the scene as it stands.
    void sceneKey(ChartSceneKey* key) const;
    // Keeps what the image shows after a drawing of the scene.
    void recordDrawnScene(bool whole);
    // After a quote: works out the scene, and when only the newest candles
    // and the panes' scales moved in it marks the image's parts they changed
    // and adds what to repaint to `region`; false when the whole chart must
    // be drawn again.
    bool takeNewestChange(QRegion* region);
    // The parts of the image that a quote changed, the scene's key being
    // `key`: per band of rows of a shown pane, the whole band when its
    // scale moved, else from where its candles, values and (in the price
    // pane) the price box drawn now or last begin, to the pane's right
    // frame, and in the price pane the box's rows right of it.
    QVector<QRect> newestChangeParts(const ChartSceneKey& key) const;
    // Adds the rows of `band` about the current-price box, as drawn now and
    // as the image has it, right of the price pane's frame.
    void addPriceBoxRows(const QRect& band, QVector<QRect>* parts) const;
    // How many candles before the first changed one the values drawn in a
    // pane can move by a quote: the most any indicator shown there tells.
    int paneReach(int pane) const;
    // Where a pane's part starts for changed visible candles from `changed`
    // and values `reach` candles before them, with the price box or not;
    // among the candles it starts at a candle's centre.
    int changedFrom(int changed, int reach, bool priceBox) const;
    // Where the drawing of the image's part from `left` starts: just right
    // of the centre of the candle before, where candles are.
    int partDrawnFrom(int left) const;
    // The row of the current-price line and the box of the current price as
    // drawn now; -1 and a null box when they are not.
    int priceLineRow() const;
    QRect priceBoxRect(QString* text) const;
    // The current-price line's pixels as drawn now; null when it is not.
    QRect priceLineRect() const;
    // A chart shown again: the scene and the panels' texts now, for its first frame.
    void showingAgain();
    // Whether any of the chart is on the screen now.
    bool seenNow() const;
    void saveSettings();
    void loadSettings();

    TEVCLIENT_DataAtom* m_cache = nullptr;
    QTimer m_repaintTimer;
    TEVCLIENT_ChartSettings m_settings;
    QTimer m_debugTimer;
    QTimer m_waitTimer;
    QString m_code;
    QVector<QSharedPointer<tAtom>> m_visible;
    QVector<QSharedPointer<tAtom>> m_warmUp;
    quint16 m_firstX = 0;
    quint16 m_highestIndex = 0;
    quint16 m_lowestIndex = 0;
    // The visible candles drawn (drawnInPricePane), a run of them: from the
    // first up to, not including, the second.
    int m_drawnFrom = 0;
    int m_drawnTo = 0;
    double m_priceTop = 0.0;
    double m_priceUnit = 0.0;
    bool m_priceNonNegative = false;  // the window holds no price below 0
    double m_volumeTop = 0.0;
    double m_volumeUnit = 0.0;
    double m_subTop = 0.0;
    double m_subUnit = 0.0;
    int m_exactOffset = 0;
    QSharedPointer<tAtom> m_hovered;
    QSharedPointer<tScrollAnchor> m_anchor;
    TEVCLIENT_SpliterHelper* m_splitter = nullptr;
    QList<TEVCLIENT_AnalysisAlgorithmsPool*> m_pools;  // index = time type
    TEVCLIENT_IndicantList* m_indicants = nullptr;
    QImage* m_image = nullptr;
    ChartGridLayer* m_gridLayer = nullptr;
    ChartTextCache* m_texts = nullptr;  // the image's texts (axis labels, time marks, price box, high and low), laid out once
    ChartTextCache* m_overlayTexts = nullptr;  // the overlay's lines and cross-hair boxes, measured and laid out once
    ChartLabelInk* m_labelInk = nullptr;  // the axis labels' ink, for the boxes drawn over them
    ChartStrokes::ChartColumns* m_columns = nullptr;  // one-pixel columns of candles and volume bars
    bool m_gridLinesInLayer = false;  // this rebuild's frames and dashed lines came from the layer
    QRect m_scenePart;                // the image part being drawn (the whole image for a rebuild)
    bool m_keepingLabels = true;      // this drawing keeps the axis labels' ink
    QElapsedTimer m_frameClock;       // since the last frame began
    bool m_wholeFrame = false;        // the next frame repaints the whole chart
    bool m_newestChanged = false;     // a quote changed the newest candle since the last frame
    bool m_unseen = false;            // nothing of the chart was on the screen at the last frame
    QVector<QRect> m_imageStale;      // the image's parts to draw again at the next paint, each whole
    ChartDrawnScene* m_drawn = nullptr;
    QRect m_rects[PaneCount];
    QWidget* m_panelHost = nullptr;
    TEVCLIENT_IndicantInterface* m_rememberedSub = nullptr;
    QPoint m_lastMousePoint;
    // The pointer's place from the mouse events the chart and its window
    // receive.
    ChartPointer m_pointer{this};
    // Where the pointer was when the overlay on the screen was drawn whole.
    QPoint m_paintedPointer{-1, -1};
    _KeyScrollHelper* m_keyScroller = nullptr;
    MenuRunner m_menuRunner;
    TEVCLIENT_FenshiHelper* m_fenshi = nullptr;
    CandlePens m_pens;
    bool m_closed = false;  // the close event saved the settings and handed the chart back
    // The panes that are on (shown, or folded for lack of room) and the
    // heights the lower ones take when shown; the rows the last layout's
    // floating panels cover at the price pane's top.
    bool m_paneOn[PaneCount] = {true, false, false};
    int m_paneHeight[PaneCount] = {0, 0, 0};
    int m_panelCover = 0;
    bool m_layingOut = false;
    bool m_infoLineDrawn = false;  // this paint drew the information line with the status text
};
