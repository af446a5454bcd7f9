#include "cross/cross.h"
#include "survey/csv_tables.h"

int main(int argc, char** argv) {
    static const platform::OptionTable own = {};
    return survey::runModule(argc, argv, own, [](platform::Console& con, const survey::ModuleRun& run) {
        return cross::runCross(con, run.outputs());
    });
}
