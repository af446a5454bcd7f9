#include "survey/module_options.h"

namespace survey {

const platform::OptionTable& sharedModuleOptions() {
    static const platform::OptionTable rows = {
        {"csv", 0, "FILE", "append every table shown to FILE as CSV"},
        {"svg", 0, "FILE", "write each chart shown as SVG to FILE (the next numbered)"},
    };
    return rows;
}

platform::OptionTable moduleOptions(const platform::OptionTable& own) {
    return platform::joinTables({&sharedModuleOptions(), &own});
}

}  // namespace survey
