// --power: the balls a chi-square test at 5 % needs to tell one distribution
// of the bins from another with 80 % power, from the two distributions
// alone: the test's statistic for n balls drawn from `drawn`, tested
// against `tested`, is nearly noncentral chi-square with the noncentrality
// n w2, w2 = sum over the bins (drawn - tested)^2 / tested (Cohen's w
// squared); n is the noncentrality that gives 80 % over w2.
#pragma once

#include "board.h"
#include "boardshares.h"
#include "options.h"

#include <string>
#include <vector>

constexpr double PowerLevel = 0.05;
constexpr double PowerWanted = 0.8;

struct PowerNeed {
    bool known = false;   // the distributions differ only where `tested` fills the bins
    bool never = false;   // the same distribution: no number of balls tells them apart
    bool anyBall = false; // `drawn` fills a bin `tested` never does: one ball there tells
    double w2 = 0.0;
    int dof = 0;
    double noncentrality = 0.0;
    double balls = 0.0; // rounded up
};

PowerNeed powerNeed(const double drawn[BinCount], const double tested[BinCount]);

// P(X > c) for X noncentral chi-square with dof degrees of freedom and
// noncentrality lambda (a Poisson mixture of central tails).
double noncentralChiSquareTail(double c, int dof, double lambda);

// The rows of --power: this board at the options' frame times against the
// ideal, against this board at each --against list (by default the frame
// times 1 ms either side of a single one), and against the other generator.
struct PowerRow {
    std::string other;           // "the ideal board", "16,17 ms", "generator crt"
    std::vector<uint32_t> times; // the other's frame times (empty for the ideal)
    BoardShares otherBoard;
    PowerNeed
        need; // this board's balls tested against the other (a class asking "is it the ideal?")
    PowerNeed back; // the other's balls tested against this board (a run at other settings)
};
struct PowerTable {
    BoardShares board;
    std::vector<PowerRow> rows;
};
PowerTable powerTable(const RunOptions& options);

std::string powerText(const RunOptions& options, const PowerTable& table);
std::string powerCsv(const RunOptions& options, const PowerTable& table);
std::string powerJson(const RunOptions& options, const PowerTable& table);
