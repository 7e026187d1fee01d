#pragma once

#include <vector>

#include <QString>

#include "formats/math/mathvalue.h"

using MathArgs = std::vector<MathValue>;
using MathFunctionImpl = MathValue (*)(const MathArgs &args, MathBudget &budget);

// A function that equations may call.
struct MathFunction
{
    const char *name;
    MathFunctionImpl impl;
};

// The function of that name; none for names outside the list.
const MathFunction *findMathFunction(const QString &name);
