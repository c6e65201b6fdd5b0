/*
 * Lets tests create any drawing tool by number and put its nodes at exact points without mouse
 * events. A tool comes from makeTool(), and placeLine() or placeChannel() then shifts its nodes by
 * the offset still missing.
 */
#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsChannel.h"
#include "TEVCLIENT_AnalysisAlgorithmsFans.h"
#include "TEVCLIENT_AnalysisAlgorithmsFibonacci.h"
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"
#include "TEVCLIENT_AnalysisAlgorithmsShapes.h"
#include "TEVCLIENT_Node.h"

// A new tool of a type id 0..11 at a point, as the pool's prototypes make them.
inline TEVCLIENT_AnalysisAlgorithmsBase* makeTool(int id, const QPoint& at = QPoint(0, 0))
{
    switch (id) {
    case 0: return new TEVCLIENT_AnalysisAlgorithmsLine(nullptr, at);
    case 1: return new TEVCLIENT_AnalysisAlgorithmsLine2(nullptr, at);
    case 2: return new TEVCLIENT_AnalysisAlgorithmsFibonacciArcs(nullptr, at);
    case 3: return new TEVCLIENT_AnalysisAlgorithmsFibonacciLines(nullptr, at);
    case 4: return new TEVCLIENT_AnalysisAlgorithmsGannLine(nullptr, at);
    case 5: return new TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines(nullptr, at);
    case 6: return new TEVCLIENT_AnalysisAlgorithmsHilexs(nullptr, at);
    case 7: return new TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines(nullptr, at);
    case 8: return new TEVCLIENT_AnalysisAlgorithmsCycleLines(nullptr, at);
    case 9: return new TEVCLIENT_AnalysisAlgorithmsRectangle(nullptr, at);
    case 10: return new TEVCLIENT_AnalysisAlgorithmsEllipse(nullptr, at);
    case 11: return new TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines(nullptr, at);
    // An id outside 0 to 11 gives null, so callers that loop over ids must stay within that range.
    default: return nullptr;
    }
}

// Moves a two-point tool's nodes to the given points (and re-anchors them).
inline void placeLine(TEVCLIENT_AnalysisAlgorithmsLine* line, const QPoint& start, const QPoint& end)
{
    // Both nodes are grabbed before either moves. On return the end node is released and the start
    // node is still grabbed, whatever their state was before.
    line->startNode()->setGrabbed(true);
    line->endNode()->setGrabbed(true);
    // moveBy() takes an offset, so the target is reduced by the current position: from (10, 10) to
    // (30, 40) it is (20, 30).
    line->endNode()->moveBy(end - line->endNode()->point());
    line->endNode()->setGrabbed(false);
    line->startNode()->moveBy(start - line->startNode()->point());
}

// Moves a channel's three nodes to the given points.
inline void placeChannel(TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines* channel, const QPoint& p1,
                         const QPoint& p2, const QPoint& p3)
{
    TEVCLIENT_Node* nodes[] = {channel->firstNode(), channel->secondNode(), channel->thirdNode()};
    const QPoint points[] = {p1, p2, p3};
    for (int i = 0; i < 3; ++i) {
        // Remembered per node and put back after the move, so unlike placeLine() this leaves the
        // grab states as they were.
        const bool grabbed = nodes[i]->isGrabbed();
        nodes[i]->setGrabbed(true);
        nodes[i]->moveBy(points[i] - nodes[i]->point());
        nodes[i]->setGrabbed(grabbed);
    }
}
