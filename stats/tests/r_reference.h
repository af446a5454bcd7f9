// The module's figures as R computes them, for the comparisons.
#pragma once

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/rscript.h"

namespace stats_testing {

inline std::string rVector(const std::vector<double>& v) {
    std::string s = "c(";
    char buf[40];
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.17g", v[i]);
        s += (i ? "," : "") + std::string(buf);
    }
    return s + ")";
}

// What R reports for a data set, in this order.
struct RFigures {
    // Per variable (x, then y): mean, median, population variance, sd
    // population, sd sample, standard error, skewness, kurtosis, Q1, Q3.
    std::vector<double> x, y;
    // r, its t, its p; intercept, slope; Welch's |t|, df and p with df rounded.
    double r = 0, t = 0, p = 0, a = 0, b = 0, welchT = 0, welchDf = 0, welchP = 0;
};

inline std::optional<RFigures> rFigures(const std::vector<double>& x, double mx, const std::vector<double>& y,
                                        double my) {
    std::ostringstream s;
    s << "X <- " << rVector(x) << "\nY <- " << rVector(y) << "\n"
      << "mx <- " << rVector({mx}) << "\nmy <- " << rVector({my}) << "\n"
      << R"(one <- function(v) {
  n <- length(v); m <- mean(v); s <- sd(v)
  c(m, median(v), var(v) * (n - 1) / n, sqrt(var(v) * (n - 1) / n), s, s / sqrt(n),
    mean((v - m)^3) / s^3, mean((v - m)^4) / s^4 - 3, quantile(v, c(0.25, 0.75), type = 6))
}
x <- X[X != mx]; y <- Y[Y != my]
ok <- X != mx & Y != my
ct <- cor.test(X[ok], Y[ok])
# lm on raw X of 10^8 plus small numbers loses digits in its QR step (or drops
# X as collinear with the intercept): fit on centred X, the same line.
px <- X[ok]; cx <- mean(px)
fit <- coef(lm(Y[ok] ~ I(px - cx)))
co <- c(fit[1] - fit[2] * cx, fit[2])
w <- t.test(x, y, var.equal = FALSE)
wt <- abs(unname(w$statistic)); wd <- unname(w$parameter)
out <- c(one(x), one(y), unname(ct$estimate), unname(ct$statistic), ct$p.value, unname(co),
         wt, wd, 2 * pt(-wt, floor(wd + 0.5)))
cat(sprintf('%.17g', out), sep = '\n')
)";
    auto r = testing_support::runR(s.str());
    if (!r || r->size() != 28) return std::nullopt;
    RFigures f;
    f.x.assign(r->begin(), r->begin() + 10);
    f.y.assign(r->begin() + 10, r->begin() + 20);
    const double* q = r->data() + 20;
    f.r = q[0], f.t = q[1], f.p = q[2], f.a = q[3], f.b = q[4], f.welchT = q[5], f.welchDf = q[6], f.welchP = q[7];
    return f;
}

}  // namespace stats_testing
