#include "design.h"

#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/equation.h"
#include "level/level_design.h"
#include "level/level_rules.h"
#include "level/levels_file.h"

namespace levelcheck {
namespace {

// The draws that made the shipped file: the standard library's Mersenne twister
// and its distributions. Their sequence is what `--design 1` reproduces on this
// tool chain; the game itself never depends on it.
class TwisterDraws : public level::DesignDraws {
public:
    explicit TwisterDraws(unsigned seed) : rng_(seed) {}
    int uniform(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int weighted(std::span<const int> weights) override {
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        return pick(rng_);
    }

private:
    std::mt19937 rng_;
};

class Designer {
public:
    explicit Designer(unsigned seed) : draws_(seed) {}

    bool design(int n, level::LevelData* out) {
        const level::DesignTier& t = level::designTier(n);
        const int ops = level::designedOperators(n);
        for (int tries = 0; tries < 200000; ++tries) {
            level::LevelData d;
            if (!level::proposeEquation(draws_, t, n, ops, &d.equation)) continue;
            d.lines = level::proposeLines(draws_, t, ops);
            d.time = level::designedTime(n);
            d.narration = false;
            if (!level::tasteful(n, d)) continue;
            level::LevelCheck c = level::checkLevel(n, d);
            if (!c.faults.empty() || !fitsNeighbours(n, d, c)) continue;
            *out = d;
            return true;
        }
        return false;
    }

private:
    // What depends on the levels around it: each early level asks for something
    // other than the one before it, with at most 2 solutions, and no equation
    // comes twice.
    bool fitsNeighbours(int n, const level::LevelData& d, const level::LevelCheck& c) {
        board::Equation e = board::parseEquation(d.equation);
        std::set<std::string> kinds(e.ops.begin(), e.ops.end());
        int limit = level::designedSolutionLimit(n);
        if (limit > 0 && c.solutions > limit) return false;
        if (n >= 2 && n <= 10 && kinds == lastKinds_) return false;
        if (!used_.insert(d.equation).second) return false;
        lastKinds_ = kinds;
        return true;
    }

    TwisterDraws draws_;
    std::set<std::string> used_;
    std::set<std::string> lastKinds_{"+"};
};

}  // namespace

bool designLevels(unsigned seed, std::ostream& out) {
    Designer designer(seed);
    std::vector<level::LevelData> levels;
    // Level 1 teaches the tap: one tile, and the narration explains it.
    levels.push_back(level::LevelData{"3+2", {1}, 60, true});
    for (int n = 2; n <= level::kMaxLevels; ++n) {
        level::LevelData d;
        if (!designer.design(n, &d)) {
            std::cerr << "levelcheck: no candidate found for level " << n << "\n";
            return false;
        }
        levels.push_back(d);
    }
    out << "{\"levels\": [\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        out << "  " << level::levelEntryText(levels[i]) << (i + 1 < levels.size() ? "," : "") << "\n";
    }
    out << "]}\n";
    return true;
}

}  // namespace levelcheck
