#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsBase.h"

// Placed between a tool class `Self` and its base `Base`, so that the tool
// still is-a `Base`: supplies create(), which makes a new `Self`.
template <class Self, class Base>
class TEVCLIENT_AnalysisAlgorithmsMaker : public Base
{
public:
    using Base::Base;

    TEVCLIENT_AnalysisAlgorithmsInterface* create(TEVCLIENT_GraphWidget* chart, const QPoint& position) override
    {
        return new Self(chart, position);
    }
};

// As TEVCLIENT_AnalysisAlgorithmsMaker, and numbers the tools of `Self` from
// a counter of its own: newSerialNo() stores the counter in the property's
// serial number and returns the counter after the increment.
//
// The counter's members are defined in
// TEVCLIENT_AnalysisAlgorithmsCountedImpl.h and instantiated once per tool
// class inside the chart library, so that each class's counter lives in the
// library alone, whoever calls them.
template <class Self, class Base>
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsCounted : public TEVCLIENT_AnalysisAlgorithmsMaker<Self, Base>
{
public:
    using TEVCLIENT_AnalysisAlgorithmsMaker<Self, Base>::TEVCLIENT_AnalysisAlgorithmsMaker;

    int newSerialNo() override;
    int getSerialCount() override;

private:
    static int s_counter;
};
