// The ball catalogue CSV.

#include "fuzz/FuzzTarget.h"
#include "stage/data/DataManager.h"

BV_FUZZ_TARGET(ball_table) {
    fuzz::QuietLog();
    for (const auto& [id, ball] : DataManager::ParseBallTable(std::string(input))) {
        FUZZ_CHECK(id == ball.id);
        // A radius that is NaN fails the comparison too, so it aborts just as zero does.
        FUZZ_CHECK(ball.radius > 0.f && ball.pixel > 0);
    }
}
