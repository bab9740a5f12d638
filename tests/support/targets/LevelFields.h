/*
 * Builds a LevelFile whose fields hold distinct numbers, for tests that write a level and read it
 * back. Only the type comes from the caller; the rest is the same on every call, so two results
 * can be compared.
 */
#pragma once
#include "core/LevelFile.h"

// Every field of every section gets its own value, so a field written in the wrong place shows.
inline LevelFile everyField(int type)
{
    LevelFile f;
    f._type = type;
    f._star2 = 11;
    f._star3 = 22;
    f._windMin = 0.25f;
    f._windMax = 1.75f;
    // The 30 whole numbers run from 30 to 59, clear of the 11 and 22 above.
    int i = 30;
    for (int* p : {&f._limit, &f._missionValue, &f._fruitB, &f._fruitM, &f._fruitS, &f._rTargetBigTarget, &f._htargetBig,
                   &f._parasuitBig, &f._parasuitMiddle, &f._parasuitSmall, &f._parasuitLong, &f._parasuitShort,
                   &f._parasuitDurationAreaA, &f._parasuitDurationAreaB, &f._parasuitCountAreaA, &f._parasuitCountAreaB,
                   &f._parasuitCountA, &f._parasuitCountB, &f._parasuitCountC, &f._drumBig, &f._drumSmall,
                   &f._drumDoubleSide, &f._drumSingleSide, &f._drumDurationAreaA, &f._drumDurationAreaB,
                   &f._drumCountAreaA, &f._drumCountAreaB, &f._drumCountA, &f._drumCountB, &f._drumCountC})
        *p = i++;
    // Steps of 0.375 are exact in binary: 0.875, 1.25 and so on up to 5.0, never meeting the two
    // wind values.
    float x = 0.5f;
    for (float* p : {&f._parasuitDurationA, &f._parasuitDurationB, &f._parasuitDurationC, &f._parasuitGravityMin,
                     &f._parasuitGravityMax, &f._parasuitGravityTic, &f._drumDurationA, &f._drumDurationB,
                     &f._drumDurationC, &f._drumGravityMin, &f._drumGravityMax, &f._drumGravityTic})
        *p = (x += 0.375f);
    return f;
}
