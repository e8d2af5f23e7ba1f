/*
 * Gives each block kind a fixed integer id and sorts ids into groups by plain number tests. The
 * helpers compare against the first and last id of a run, so the numeric order of the enumerators
 * is part of their logic: a kind inserted into a run joins that group. They take any int, and an
 * id outside the tested runs falls through to the default answer.
 */
#pragma once
// Block kind ids. The value also names the kind's object template ("1100") and prefixes its
// pictures ("1100_3"). Exposed as BlockData::ID.

#include <cstdint>

enum BlockKind : int32_t {
    NO_BLOCK = 0,
    DEFULT = 1100,
    SET_KEY_01 = 1101,
    SET_LOCK_01 = 1102,
    SET_KEY_02 = 1103,
    SET_LOCK_02 = 1104,
    SET_KEY_03 = 1105,
    SET_LOCK_03 = 1106,
    SET_KEY_04 = 1107,
    SET_LOCK_04 = 1108,
    SET_KEY_05 = 1109,
    SET_LOCK_05 = 1110,
    OPEN_01 = 1111,
    OPEN_02 = 1112,
    OPEN_03 = 1113,
    OPEN_04 = 1114,
    OPEN_05 = 1115,
    OPEN_06 = 1116,
    OPEN_07 = 1117,
    OPEN_08 = 1118,
    OPEN_09 = 1119,
    EVEN = 1120,
    ODD = 1121,
    SET_01 = 1123,
    SET_02 = 1124,
    SET_03 = 1125,
    SET_04 = 1126,
    ON_OFF = 1127,
    OFF_ON = 1128,
    CHAIN = 1129,
    FIX = 1130,
    TARGET = 1131,
    // Only the two ends of this run have names; the ids 1133 to 1149 between them are still valid
    // values, because the enum has a fixed underlying type.
    TETRA_01 = 1132,
    TETRA_19 = 1150,
    HEAL_WIDTH = 1151,
    HEAL_HEIGHT = 1152,
    HEAL_CROSS = 1153,
    HEAL_AROUND = 1154,
    TRIANGLE_BOTTOM_LEFT = 1200,
    TRIANGLE_BOTTOM_RIGHT = 1201,
    TRIANGLE_TOP_RIGHT = 1202,
    TRIANGLE_TOP_LEFT = 1203,
    CIRCLE = 1204,
    BREAK_WIDTH = 1300,
    BREAK_HEIGHT = 1301,
    BREAK_CROSS = 1302,
    BREAK_AROUND = 1303,
    ROCKET = 1304,
    POISON = 1305,
    RAY_WIDTH = 1400,
    RAY_HEIGH = 1401,
    RAY_CROSS = 1402,
    CHANGE_DIRECTION = 1500,
    ADD_BALL_01 = 1501,
    ADD_BALL_02 = 1502,
    RUBY = 1600,
    BIG = 1700,
    MINI_FULL = 1800,
    MINI_E_BL = 1801,
    MINI_E_BR = 1802,
    MINI_E_TR = 1803,
    MINI_E_TL = 1804,
    MINI_T = 1805,
    MINI_B = 1806,
    MINI_L = 1807,
    MINI_R = 1808,
    MINI_BL = 1809,
    MINI_BR = 1810,
    MINI_TR = 1811,
    MINI_TL = 1812,
    ONE_WAY = 1900,
    ART = 1901,
};

/// Side of a kind's collision square in cells: 2 for SET_01..04, 4 for BIG, else 1.
constexpr int BlockKindSize(int id) {
    if (id >= SET_01 && id <= SET_04) return 2;
    if (id == BIG) return 4;
    return 1;
}

/// Weight of a map cell in the target-score count.
constexpr int BlockKindTargetWeight(int id) {
    if (id == NO_BLOCK) return 0;
    if (id >= RAY_WIDTH && id <= RAY_CROSS) return 0;
    if (id == CHANGE_DIRECTION || id == ADD_BALL_01 || id == ADD_BALL_02) return 0;
    // Mini kinds weigh as many quarters as they fill: 4, 3, then 2. The single-quarter kinds
    // MINI_BL to MINI_TL reach the final return and weigh 1.
    if (id == MINI_FULL) return 4;
    if (id >= MINI_E_BL && id <= MINI_E_TL) return 3;
    if (id >= MINI_T && id <= MINI_R) return 2;
    return 1;
}

// Key and lock ids alternate, so the range alone would also let locks in; parity separates them.
// 1103 is a key, 1104 the lock after it.
constexpr bool IsKeyKind(int id) {
    return id >= SET_KEY_01 && id <= SET_KEY_05 && (id % 2) == 1;
}
constexpr bool IsLockKind(int id) {
    return id >= SET_LOCK_01 && id <= SET_LOCK_05 && (id % 2) == 0;
}
constexpr bool IsMiniKind(int id) {
    return id >= MINI_FULL && id <= MINI_TL;
}
