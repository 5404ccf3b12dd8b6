#include "smallsample.h"

#include "boardcache.h"
#include "fit.h"
#include "splitmix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>
#include <utility>

namespace {

// Statistics this close count as equal: the same counts in another order
// can round apart.
constexpr double Tie = 1e-12;

// The bins the shares fill, smallest share first, and each one's share of
// what it and the bins after it hold: the multinomial as a chain of
// binomials, the largest bin taking what is left (the narrow binomials come
// first, so few wide ones are ever tabled).
struct Chain {
    int bins[BinCount];
    double conditional[BinCount];
    int count = 0;
    Chain(const double share[BinCount]) {
        for (int k = 0; k < BinCount; ++k) {
            if (share[k] > 0.0) {
                bins[count++] = k;
            }
        }
        std::stable_sort(bins, bins + count, [&](int a, int b) { return share[a] < share[b]; });
        for (int level = 0; level < count; ++level) {
            double left = 0.0;
            for (int after = level; after < count; ++after) {
                left += share[bins[after]];
            }
            conditional[level] = left > 0.0 ? std::min(1.0, share[bins[level]] / left) : 1.0;
        }
    }
};

// Binomial(m, q) cumulative probabilities from `low` on, from the mode out
// by the ratio of neighbours (no logarithm, no power): the tails end where
// a term falls under 1e-18 of the mode's (a draw has 53 bits).
struct BinomialTable {
    int64_t low = 0;
    std::vector<double> pmf; // from `low` on, adding up to 1
    std::vector<double> cumulative;
    std::vector<uint32_t> guide; // guide[j]: the first entry past j / guide.size()

    // The first entry whose cumulative probability is above u.
    int64_t draw(double u) const {
        size_t i = guide[size_t(u * double(guide.size()))];
        while (i > 0 && u < cumulative[i - 1]) {
            --i;
        }
        while (i + 1 < cumulative.size() && !(u < cumulative[i])) {
            ++i;
        }
        return low + int64_t(i);
    }
};

// The cumulative probabilities and the guide, from the pmf.
void finishTable(BinomialTable& t) {
    double running = 0.0;
    t.cumulative.resize(t.pmf.size());
    for (size_t i = 0; i < t.pmf.size(); ++i) {
        running += t.pmf[i];
        t.cumulative[i] = running;
    }
    t.cumulative.back() = 1.0;
    t.guide.resize(t.cumulative.size());
    const double step = 1.0 / double(t.guide.size());
    size_t i = 0;
    for (size_t j = 0; j < t.guide.size(); ++j) {
        while (i + 1 < t.cumulative.size() && !(double(j) * step < t.cumulative[i])) {
            ++i;
        }
        t.guide[j] = uint32_t(i);
    }
}

// Binomial(m, q) from the mode out by the ratio of neighbours (no
// logarithm, no power): the tails end where a term falls under 1e-18 of
// the mode's (a draw has 53 bits).
BinomialTable binomialTable(int64_t m, double q) {
    BinomialTable t;
    if (!(q > 0.0) || !(q < 1.0) || m == 0) {
        t.low = q >= 1.0 ? m : 0;
        t.pmf = {1.0};
        finishTable(t);
        return t;
    }
    const double odds = q / (1.0 - q);
    const int64_t mode = std::min(m, int64_t(double(m + 1) * q));
    std::vector<double> up{1.0}, down;
    for (int64_t x = mode; x < m; ++x) {
        const double next = up.back() * double(m - x) / double(x + 1) * odds;
        if (next < 1e-18) {
            break;
        }
        up.push_back(next);
    }
    double term = 1.0;
    for (int64_t x = mode; x > 0; --x) {
        term = term * double(x) / double(m - x + 1) / odds;
        if (term < 1e-18) {
            break;
        }
        down.push_back(term);
    }
    t.low = mode - int64_t(down.size());
    t.pmf.assign(down.rbegin(), down.rend());
    t.pmf.insert(t.pmf.end(), up.begin(), up.end());
    double sum = 0.0;
    for (double v : t.pmf) {
        sum += v;
    }
    const double scale = 1.0 / sum;
    for (double& v : t.pmf) {
        v *= scale;
    }
    finishTable(t);
    return t;
}

// Binomial(m + 1, q) from Binomial(m, q): one more trial, P(x) = q P_m(x -
// 1) + (1 - q) P_m(x), with no division; the tails trimmed as above.
BinomialTable nextTable(const BinomialTable& from, double q) {
    BinomialTable t;
    const size_t size = from.pmf.size();
    std::vector<double> pmf(size + 1);
    double largest = 0.0;
    for (size_t i = 0; i <= size; ++i) {
        pmf[i] = (i > 0 ? q * from.pmf[i - 1] : 0.0) + (i < size ? (1.0 - q) * from.pmf[i] : 0.0);
        largest = std::max(largest, pmf[i]);
    }
    size_t first = 0, last = size;
    while (first < last && pmf[first] < 1e-18 * largest) {
        ++first;
    }
    while (last > first && pmf[last] < 1e-18 * largest) {
        --last;
    }
    t.low = from.low + int64_t(first);
    t.pmf.assign(pmf.begin() + long(first), pmf.begin() + long(last) + 1);
    finishTable(t);
    return t;
}

uint64_t waysOf(int64_t n, int bins) {
    // C(n + bins - 1, bins - 1), stopped once past the limit.
    double ways = 1.0;
    for (int i = 1; i < bins; ++i) {
        ways = ways * double(n + i) / double(i);
        if (ways > 1e15) {
            break;
        }
    }
    return ways > 1e15 ? std::numeric_limits<uint64_t>::max() : uint64_t(ways + 0.5);
}

// X2 of `count` samples of n balls drawn along the chain from the fixed
// seed, in the order drawn; each binomial from a table built the first time
// its level and balls left come up (so the first draws are the same however
// many follow).
std::vector<double> monteCarloStatistics(int64_t n, const double share[BinCount], uint64_t count) {
    const Chain chain(share);
    int64_t counts[BinCount] = {};
    std::vector<double> statistics;
    SplitMix64 draws{MonteCarloSeed};
    // Found by the balls left: straight from an index where n is not large.
    std::vector<std::unordered_map<int64_t, BinomialTable>> tables(size_t(chain.count));
    const bool indexed = n <= 200000;
    std::vector<std::vector<const BinomialTable*>> index(size_t(chain.count));
    for (auto& level : index) {
        level.assign(indexed ? size_t(n) + 1 : 0, nullptr);
    }
    statistics.reserve(count);
    for (uint64_t d = 0; d < count; ++d) {
        int64_t left = n;
        for (int level = 0; level < chain.count; ++level) {
            const int k = chain.bins[level];
            if (level == chain.count - 1) {
                counts[k] = left;
                break;
            }
            const BinomialTable* table = indexed ? index[size_t(level)][size_t(left)] : nullptr;
            if (table == nullptr) {
                auto& built = tables[size_t(level)];
                auto found = built.find(left);
                if (found == built.end()) {
                    // From the table of one ball fewer where there is one.
                    const auto fewer = built.find(left - 1);
                    const double q = chain.conditional[level];
                    found = built
                                .emplace(left, fewer != built.end() && q > 0.0 && q < 1.0
                                                   ? nextTable(fewer->second, q)
                                                   : binomialTable(left, q))
                                .first;
                }
                table = &found->second;
                if (indexed) {
                    index[size_t(level)][size_t(left)] = table;
                }
            }
            counts[k] = std::min(table->draw(draws.uniform()), left);
            left -= counts[k];
        }
        statistics.push_back(pearsonChi2(counts, n, share));
    }
    return statistics;
}

std::string bitsOf(double value) {
    uint64_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    char text[17];
    for (int i = 15; i >= 0; --i, raw >>= 4) {
        text[i] = "0123456789abcdef"[raw & 15u];
    }
    text[16] = '\0';
    return text;
}

bool doubleOf(const char* text, double& value) {
    // Each character's digit, 16 for one that is none.
    static const struct Digits {
        uint8_t of[256];
        Digits() {
            for (int c = 0; c < 256; ++c) {
                of[c] = c >= '0' && c <= '9'   ? uint8_t(c - '0')
                        : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10)
                                               : 16;
            }
        }
    } digits;
    uint64_t raw = 0;
    unsigned bad = 0;
    for (int i = 0; i < 16; ++i) {
        const uint8_t digit = digits.of[static_cast<unsigned char>(text[i])];
        bad |= digit & 16u;
        raw = raw << 4 | uint64_t(digit & 15u);
    }
    if (bad != 0) {
        return false;
    }
    std::memcpy(&value, &raw, sizeof value);
    return std::isfinite(value) && value >= 0.0;
}

constexpr const char* NullMagic = "pegdrop null sample 1\n";
constexpr uint64_t NullChecked = 16; // draws made again on reading

std::string nullKey(int64_t n, const double share[BinCount]) {
    std::string key = std::string("version ") + PEGDROP_VERSION + "\nballs " + std::to_string(n) +
                      " draws " + std::to_string(MonteCarloDraws) + " seed " +
                      std::to_string(MonteCarloSeed) + "\nshares";
    for (int k = 0; k < BinCount; ++k) {
        key += " " + bitsOf(share[k]);
    }
    return key + "\n";
}

// The statistics kept for this key, whole, in the layout written, and the
// first of them as this build draws them; false otherwise.
bool readKeptNull(const std::string& folder, const std::string& key, int64_t n,
                  const double share[BinCount], std::vector<double>& statistics) {
    std::string body, why;
    if (!readSealedFile(folder, sealedFileName("null", key), body, why)) {
        return false;
    }
    const std::string head = std::string(NullMagic) + key;
    if (body.compare(0, head.size(), head) != 0 ||
        body.size() != head.size() + MonteCarloDraws * 17) {
        return false;
    }
    std::vector<double> read(MonteCarloDraws);
    for (uint64_t d = 0; d < MonteCarloDraws; ++d) {
        const char* at = body.data() + head.size() + d * 17;
        if (!doubleOf(at, read[d]) || at[16] != (d % 16 == 15 ? '\n' : ' ')) {
            return false;
        }
    }
    const std::vector<double> first = monteCarloStatistics(n, share, NullChecked);
    if (std::memcmp(first.data(), read.data(), NullChecked * sizeof(double)) != 0) {
        return false;
    }
    statistics = std::move(read);
    return true;
}

void writeKeptNull(const std::string& folder, const std::string& key,
                   const std::vector<double>& statistics) {
    std::string body = std::string(NullMagic) + key;
    body.reserve(body.size() + statistics.size() * 17);
    for (size_t d = 0; d < statistics.size(); ++d) {
        body += bitsOf(statistics[d]) + (d % 16 == 15 ? "\n" : " ");
    }
    writeSealedFile(folder, sealedFileName("null", key), body);
}

} // namespace

double pearsonChi2(const int64_t counts[BinCount], int64_t n, const double share[BinCount]) {
    double chi2 = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        const double expected = double(n) * share[k];
        if (!(expected > 0.0)) {
            if (counts[k] > 0) {
                return std::numeric_limits<double>::infinity();
            }
            continue;
        }
        const double gap = double(counts[k]) - expected;
        chi2 += gap * gap / expected;
    }
    return chi2;
}

bool expectedCountsSmall(int64_t n, const double share[BinCount]) {
    int filled = 0, under5 = 0;
    for (int k = 0; k < BinCount; ++k) {
        const double expected = double(n) * share[k];
        if (expected > 0.0) {
            ++filled;
            under5 += expected < 5.0;
            if (expected < 1.0) {
                return true;
            }
        }
    }
    return 5 * under5 > filled;
}

ChiSquareNull::ChiSquareNull(int64_t n, const double share[BinCount], bool enumerate) : n_(n) {
    std::memcpy(share_, share, sizeof share_);
    const Chain chain(share);
    if (n <= 0 || chain.count < 2) {
        return;
    }
    int64_t counts[BinCount] = {};
    exact_ = enumerate && waysOf(n, chain.count) <= MaxEnumeratedWays;
    if (exact_) {
        // Every way, with its probability, level by level along the chain.
        std::vector<std::pair<double, double>> ways;
        std::vector<std::vector<double>> pmfs(size_t(chain.count));
        auto walk = [&](auto&& self, int level, int64_t left, double probability) -> void {
            const int k = chain.bins[level];
            if (level == chain.count - 1) {
                counts[k] = left;
                ways.emplace_back(pearsonChi2(counts, n_, share_), probability);
                return;
            }
            // Binomial(left, q) by its recurrence from 0 (n is small here).
            const double q = chain.conditional[level];
            double term = 1.0;
            for (int64_t i = 0; i < left; ++i) {
                term *= 1.0 - q;
            }
            for (int64_t x = 0; x <= left; ++x) {
                counts[k] = x;
                if (term > 0.0) {
                    self(self, level + 1, left - x, probability * term);
                }
                term = x < left ? term * double(left - x) / double(x + 1) * q / (1.0 - q) : term;
            }
            counts[k] = 0;
        };
        walk(walk, 0, n, 1.0);
        ways_ = std::move(ways);
        return;
    }
    // Kept between runs where it was drawn before, the first draws checked.
    const std::string folder = boardCacheFolder();
    const std::string key = nullKey(n, share);
    if (readKeptNull(folder, key, n, share, stat_)) {
        return;
    }
    stat_ = monteCarloStatistics(n, share, MonteCarloDraws);
    writeKeptNull(folder, key, stat_);
}

SmallSampleP ChiSquareNull::p(const int64_t counts[BinCount]) const {
    SmallSampleP out;
    int64_t total = 0;
    for (int k = 0; k < BinCount; ++k) {
        total += counts[k];
    }
    const std::lock_guard<std::mutex> held(lock_);
    if ((stat_.empty() && ways_.empty()) || total != n_) {
        return out;
    }
    out.known = true;
    out.exact = exact_;
    const double chi2 = pearsonChi2(counts, n_, share_);
    const double from = chi2 - Tie * (chi2 > 1.0 ? chi2 : 1.0);
    if (exact_ && stat_.empty() && ++asked_ < 4) {
        // A few questions: one pass each, the ways as they came.
        double above = 0.0;
        for (const auto& way : ways_) {
            above += way.first >= from ? way.second : 0.0;
        }
        out.p = std::min(1.0, above);
        return out;
    }
    if (exact_ && stat_.empty()) {
        // Many: sorted once, each then a search.
        std::sort(ways_.begin(), ways_.end());
        stat_.resize(ways_.size());
        tail_.resize(ways_.size());
        double above = 0.0;
        for (size_t i = ways_.size(); i-- > 0;) {
            above += ways_[i].second;
            stat_[i] = ways_[i].first;
            tail_[i] = above;
        }
    }
    if (!exact_ && !sorted_ && ++asked_ < 4) {
        uint64_t above = 0;
        for (double stat : stat_) {
            above += stat >= from;
        }
        return monteCarlo(out, above);
    }
    if (!exact_ && !sorted_) {
        std::sort(stat_.begin(), stat_.end());
        sorted_ = true;
    }
    const size_t first = size_t(std::lower_bound(stat_.begin(), stat_.end(), from) - stat_.begin());
    if (exact_) {
        out.p = first < tail_.size() ? std::min(1.0, tail_[first]) : 0.0;
        return out;
    }
    return monteCarlo(out, stat_.size() - first);
}

SmallSampleP ChiSquareNull::monteCarlo(SmallSampleP out, uint64_t above) const {
    // The sample's own p: the counts themselves count as one draw more.
    const double d = double(stat_.size());
    out.p = (1.0 + double(above)) / (d + 1.0);
    out.draws = MonteCarloDraws;
    out.seed = MonteCarloSeed;
    out.error = std::sqrt(out.p * (1.0 - out.p) / d);
    return out;
}

SmallSampleP smallSampleP(const int64_t counts[BinCount], const double share[BinCount]) {
    int64_t n = 0;
    for (int k = 0; k < BinCount; ++k) {
        n += counts[k];
    }
    static std::mutex lock;
    static std::map<std::pair<int64_t, std::vector<double>>, std::shared_ptr<ChiSquareNull>> known;
    const auto key = std::make_pair(n, std::vector<double>(share, share + BinCount));
    std::shared_ptr<ChiSquareNull> null;
    {
        const std::lock_guard<std::mutex> held(lock);
        auto& slot = known[key];
        if (!slot) {
            slot = std::make_shared<ChiSquareNull>(n, share);
        }
        null = slot;
    }
    return null->p(counts);
}

VerdictP verdictP(const int64_t counts[BinCount], const double share[BinCount]) {
    VerdictP v;
    const Fit fit = fitCounts(counts, share);
    if (!fit.known || fit.dof < 1) {
        return v;
    }
    v.known = true;
    int64_t n = 0;
    for (int k = 0; k < BinCount; ++k) {
        n += counts[k];
    }
    v.small = expectedCountsSmall(n, share);
    if (v.small) {
        v.smallP = smallSampleP(counts, share);
        v.p = v.smallP.p;
    } else {
        v.p = fit.p;
    }
    return v;
}
