#include "GraphAes.h"
