#pragma once

// The counter members of TEVCLIENT_AnalysisAlgorithmsCounted. Included only
// by the library's tool sources, each of which instantiates the template for
// its own classes.

#include "TEVCLIENT_AnalysisAlgorithmsCounted.h"

template <class Self, class Base>
int TEVCLIENT_AnalysisAlgorithmsCounted<Self, Base>::s_counter = 0;

template <class Self, class Base>
int TEVCLIENT_AnalysisAlgorithmsCounted<Self, Base>::newSerialNo()
{
    this->property.serialNo = s_counter;
    return ++s_counter;
}

template <class Self, class Base>
int TEVCLIENT_AnalysisAlgorithmsCounted<Self, Base>::getSerialCount()
{
    return s_counter;
}
