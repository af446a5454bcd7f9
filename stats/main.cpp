#include "stats/stats.h"
#include "survey/csv_tables.h"

// The module takes no arguments but --csv FILE and --weight NAME.
int main(int argc, char** argv) {
    return survey::runModule(argc, argv, [](platform::Console& con, const survey::ModuleOptions& o) {
        return stats::runStats(con, o.csv, o.weight);
    });
}
