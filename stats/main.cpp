#include "stats/stats.h"
#include "survey/csv_tables.h"

int main(int argc, char** argv) {
    static const platform::OptionTable own = {};
    return survey::runModule(argc, argv, own, [](platform::Console& con, const survey::ModuleRun& run) {
        return stats::runStats(con, run.outputs());
    });
}
