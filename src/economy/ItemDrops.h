// The two interchangeable drop sources of the wheel and the chests.
#pragma once

#include "economy/RailsDrop.h"
#include "economy/RandomItem.h"
